// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "keys/colon_keys.h"
#include "keys/user_id_rows.h"

namespace tarn {

// Feeds GnuPG colon listings, held as string literals, through ReadColonKeys and then UserIdRows,
// and compares the rows with hand-written ones. The ring listing is shared by the test of the
// three key sets and the test of typed matching, so a key added to it changes what both expect.
// The other tests of rows build small listings of their own, mostly one key with a single part
// varied. MailAddress, ColonUnescape, RowsMatching and the last-word functions are also called
// directly. PrintTo stays in the row type's own namespace because googletest finds it there by
// argument-dependent lookup when a comparison fails.
void PrintTo(const UserIdRow& row, std::ostream* out) {
    *out << "{" << row.name << " | " << row.address << " | " << row.keyId << " | " << row.shortKeyId
         << " | " << row.word << "}";
}

namespace {

// A ring of look-alikes as `gpg --with-colons --with-secret --list-keys` gives it: two Bobs, an
// uncertified key that claims Bob's address in another case, a key whose one user ID has no
// address, user IDs made to steer a command line or the terminal, and keys no box offers.
constexpr const char* kRing =
    "tru::1:1797229095:0:3:1:5\n"
    // The user's own key.
    "pub:u:255:22:AAAAAAAAA1CE0001:1797229000:::u:::scESC:::+::ed25519:::0:\n"
    "fpr:::::::::111111111111111111111111AAAAAAAAA1CE0001:\n"
    "uid:u::::1797229000::01::Alice <alice@example.org>::::::::::0:\n"
    "sub:u:255:18:1111111111111111:1797229000::::::e:::+::cv25519::\n"
    "fpr:::::::::2222222222222222222222221111111111111111:\n"
    "pub:f:255:22:B0B0B0B01B0B0001:1797229001:::-:::scESC:::::ed25519:::0:\n"
    "fpr:::::::::333333333333333333333333B0B0B0B01B0B0001:\n"
    "uid:f::::1797229001::02::Bob Jones <jbob@example.org>::::::::::0:\n"
    "pub:f:255:22:B0B0B0B02B0B0002:1797229002:::-:::scESC:::::ed25519:::0:\n"
    "fpr:::::::::444444444444444444444444B0B0B0B02B0B0002:\n"
    "uid:f::::1797229002::03::Bob <bob@example.org>::::::::::0:\n"
    "uid:f::::1797229002::04::Bob (home) <bob@home.example>::::::::::0:\n"
    "uid:r::::1797229002::05::Bob Old <bob@old.example>::::::::::0:\n"
    // The same address twice on one key, not one after the other, still names that key alone.
    "uid:f::::1797229002::1F::Robert <BOB@home.example>::::::::::0:\n"
    "pub:-:255:22:E7E7E7E7E7E70003:1797229003:::-:::scESC:::::ed25519:::0:\n"
    "fpr:::::::::555555555555555555555555E7E7E7E7E7E70003:\n"
    "uid:-::::1797229003::06::Bob <BOB@example.org>::::::::::0:\n"
    "uid:-::::1797229003::07::-cuBob Smith <bob@evil.example>::::::::::0:\n"
    "uid:-::::1797229003::08::+batch <plus@evil.example>::::::::::0:\n"
    "uid:-::::1797229003::09::Bob\\x9b2J <c1byte@evil.example>::::::::::0:\n"
    "uid:-::::1797229003::0A::Bob\xc2\x9b"
    "2J <c1@evil.example>::::::::::0:\n"
    "uid:-::::1797229003::0B::Bob \xe2\x80\xaegro.elpmaxe@bob <rlo@evil.example>::::::::::0:\n"
    "uid:-::::1797229003::0C::Bob\xe2\x81\xa6 <isolate@evil.example>::::::::::0:\n"
    "uid:-::::1797229003::0D::Bob \"Q\" <quote@evil.example>::::::::::0:\n"
    "uid:-::::1797229003::0E::Esc\\x1b[2J <esc@evil.example>::::::::::0:\n"
    "uid:-::::1797229003::0F::Del\\x7f <del@evil.example>::::::::::0:\n"
    "uid:-::::1797229003::10::Bob\xe2\x80\x8f <rlm@evil.example>::::::::::0:\n"
    "uid:-::::1797229003::11::Bob\xd8\x9c <alm@evil.example>::::::::::0:\n"
    "uid:-::::1797229003::12::Bob\xc0\xaf <overlong@evil.example>::::::::::0:\n"
    "uid:-::::1797229003::1C::Bob\xe0\x80\xaf <overlong3@evil.example>::::::::::0:\n"
    "uid:-::::1797229003::1D::Bob\xed\xa0\x80 <surrogate@evil.example>::::::::::0:\n"
    "pub:f:255:22:D0D0D0D0D0D00004:1797229004:::-:::scESC:::::ed25519:::0:\n"
    "fpr:::::::::666666666666666666666666D0D0D0D0D0D00004:\n"
    "uid:f::::1797229004::13::Dan Only::::::::::0:\n"
    "uid:f::::1797229004::14::dan@example.org::::::::::0:\n"
    "uid:f::::1797229004::15::Ålice Ünicode <ulice@example.org>::::::::::0:\n"
    // Keys one cannot write to; the expired one still claims Carol's address.
    "pub:e:255:22:EEEEEEEEEEEE0005:1600000000:::-:::escESC:::::ed25519:::0:\n"
    "fpr:::::::::777777777777777777777777EEEEEEEEEEEE0005:\n"
    "uid:e::::1600000000::16::Carol Gone <carol@example.org>::::::::::0:\n"
    "pub:f:255:22:CCCCCCCCCCCC0006:1797229006:::-:::scESC:::::ed25519:::0:\n"
    "fpr:::::::::888888888888888888888888CCCCCCCCCCCC0006:\n"
    "uid:f::::1797229006::17::Carol <carol@example.org>::::::::::0:\n"
    // An address "<...>" would not give back whole.
    "uid:f::::1797229006::1E::Carol Odd <carol odd@example.org>::::::::::0:\n"
    "pub:f:255:22:5555555555550007:1797229007:::-:::scSC:::::ed25519:::0:\n"
    "fpr:::::::::9999999999999999999999995555555555550007:\n"
    "uid:f::::1797229007::18::Signer <sign@example.org>::::::::::0:\n"
    "pub:f:255:22:D15AB1ED00000008:1797229008:::-:::escESCD:::::ed25519:::0:\n"
    "fpr:::::::::AAAAAAAAAAAAAAAAAAAAAAAAD15AB1ED00000008:\n"
    "uid:f::::1797229008::19::Disabled <off@example.org>::::::::::0:\n"
    "pub:r:255:22:DEADDEADDEAD0009:1600000000:::-:::escESC:::::ed25519:::0:\n"
    "fpr:::::::::BBBBBBBBBBBBBBBBBBBBBBBBDEADDEADDEAD0009:\n"
    "uid:r::::1600000000::1A::Revoked <old@example.org>::::::::::0:\n"
    // A key whose secret is on a card or elsewhere (a stub): one can write to it, but it is not
    // one of the user's own here.
    "pub:u:255:22:57AB57AB57AB0010:1797229010:::u:::scESC:::#::ed25519:::0:\n"
    "fpr:::::::::CCCCCCCCCCCCCCCCCCCCCCCC57AB57AB57AB0010:\n"
    "uid:u::::1797229010::1B::Stub <stub@example.org>::::::::::0:\n";

// Builds an expected row. The short ID is cut from the key ID: "B0B0B0B02B0B0002" gives
// "2B0B0002". The key ID must have at least 8 characters, or substr throws. The word is passed in
// rather than worked out, so each test states for itself whether it expects the address or the key
// ID.
UserIdRow Row(const char* name, const char* address, const char* keyId, const char* word) {
    return {name, address, keyId, std::string(keyId).substr(8), word};
}

TEST(UserIdRows, EachRowTellsItsKeyApartAndItsWordNamesThatKeyAlone) {
    const UserIdRow alice =
        Row("Alice", "alice@example.org", "AAAAAAAAA1CE0001", "<alice@example.org>");
    // Another key claims bob@example.org, in capitals: the address names no key alone.
    const UserIdRow bob = Row("Bob", "bob@example.org", "B0B0B0B02B0B0002", "0xB0B0B0B02B0B0002");
    const UserIdRow bobHome =
        Row("Bob (home)", "bob@home.example", "B0B0B0B02B0B0002", "<bob@home.example>");
    const UserIdRow bobJones =
        Row("Bob Jones", "jbob@example.org", "B0B0B0B01B0B0001", "<jbob@example.org>");
    // Case is ignored when claims are compared, but the row shows the address as the user ID
    // spells it. Both rivals lose the address as their word, not just the later or less trusted
    // one.
    const UserIdRow lookAlike =
        Row("Bob", "BOB@example.org", "E7E7E7E7E7E70003", "0xE7E7E7E7E7E70003");
    // The expired key still claims the address.
    const UserIdRow carol =
        Row("Carol", "carol@example.org", "CCCCCCCCCCCC0006", "0xCCCCCCCCCCCC0006");
    // No other key claims this address; the space inside it is what forces the key ID. Both Carol
    // rows therefore carry the same word, so a word identifies a key and not a row.
    const UserIdRow carolOdd =
        Row("Carol Odd", "carol odd@example.org", "CCCCCCCCCCCC0006", "0xCCCCCCCCCCCC0006");
    // The user ID is a bare address without angle brackets. It becomes the address and leaves the
    // name empty, while the word still gets its brackets.
    const UserIdRow danBare = Row("", "dan@example.org", "D0D0D0D0D0D00004", "<dan@example.org>");
    // Without an address there is nothing to put in brackets, so the word is "0x" followed by the
    // full 16-digit key ID.
    const UserIdRow danOnly = Row("Dan Only", "", "D0D0D0D0D0D00004", "0xD0D0D0D0D0D00004");
    // The D among this key's capabilities marks it disabled. That keeps it out of the recipients,
    // but not out of OfferedKeys::Any.
    const UserIdRow disabled =
        Row("Disabled", "off@example.org", "D15AB1ED00000008", "<off@example.org>");
    // The word copies this user ID's own capitals, although the same key also lists the address in
    // lower case.
    const UserIdRow robert =
        Row("Robert", "BOB@home.example", "B0B0B0B02B0B0002", "<BOB@home.example>");
    // The capabilities "scSC" hold no E, so nothing can be encrypted to this key. It shows up
    // under Any and is missing from Recipients.
    const UserIdRow signer =
        Row("Signer", "sign@example.org", "5555555555550007", "<sign@example.org>");
    const UserIdRow stub =
        Row("Stub", "stub@example.org", "57AB57AB57AB0010", "<stub@example.org>");
    // Expected last in both longer lists: the first byte of "Å" in UTF-8 is above every ASCII
    // letter, and the sort does not treat it as an A.
    const UserIdRow ulice =
        Row("Ålice Ünicode", "ulice@example.org", "D0D0D0D0D0D00004", "<ulice@example.org>");
    // Any is wider than Recipients by the disabled and the sign-only key, but still leaves out the
    // expired and the revoked one. Own holds just Alice, since the stub has "#" where her key has
    // "+".
    const struct {
        OfferedKeys offered;
        std::vector<UserIdRow> rows;
    } cases[] = {
        {OfferedKeys::Recipients,
         {alice, bob, lookAlike, bobHome, bobJones, carol, carolOdd, danOnly, danBare, robert, stub,
          ulice}},
        {OfferedKeys::Any,
         {alice, bob, lookAlike, bobHome, bobJones, carol, carolOdd, danOnly, danBare, disabled,
          robert, signer, stub, ulice}},
        {OfferedKeys::Own, {alice}},
    };
    // The whole ring is parsed once and the same keys serve all three sets. Keys that get no row
    // must still be in this list, because their addresses count as claims: expired Carol has no
    // row, yet she takes the address away from the valid Carol as a word.
    const std::vector<ColonKey> keys = ReadColonKeys(kRing);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.offered));
        // Also checks what is absent. "Bob Old" is a revoked user ID on an otherwise offered key
        // and gets no row, and key E7E7E7E7E7E70003 gets one row for its first user ID while its
        // remaining ones are dropped.
        EXPECT_EQ(UserIdRows(keys, c.offered), c.rows);
    }
}

TEST(UserIdRows, EveryBidirectionalControlKeepsAUserIdOutAndNothingBesideThem) {
    // Each run of refused code points is listed with its neighbours on both sides, so a range that
    // is one too wide or too narrow fails. U+202A to U+202E, for example, sits between U+2029 and
    // U+202F, which are both offered.
    const struct {
        const char* point;  // in UTF-8
        bool offered;
    } cases[] = {
        {"\xe2\x80\x8d", true},   // U+200D, zero width joiner
        {"\xe2\x80\x8e", false},  // U+200E, left-to-right mark
        {"\xe2\x80\x8f", false},  // U+200F, right-to-left mark
        {"\xe2\x80\x90", true},   // U+2010, hyphen
        {"\xe2\x80\xa9", true},   // U+2029
        {"\xe2\x80\xaa", false},  // U+202A, left-to-right embedding
        {"\xe2\x80\xab", false},  // U+202B
        {"\xe2\x80\xac", false},  // U+202C, pop directional formatting
        {"\xe2\x80\xad", false},  // U+202D
        {"\xe2\x80\xae", false},  // U+202E, right-to-left override
        {"\xe2\x80\xaf", true},   // U+202F, narrow no-break space
        {"\xe2\x81\xa5", true},   // U+2065
        {"\xe2\x81\xa6", false},  // U+2066, left-to-right isolate
        {"\xe2\x81\xa7", false},  // U+2067
        {"\xe2\x81\xa8", false},  // U+2068
        {"\xe2\x81\xa9", false},  // U+2069, pop directional isolate
        {"\xe2\x81\xaa", true},   // U+206A
        {"\xd8\x9b", true},       // U+061B, Arabic semicolon
        {"\xd8\x9c", false},      // U+061C, Arabic letter mark
        {"\xd8\x9d", true},       // U+061D
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.point);
        // The code point goes right after "Bob", inside the name. The key and the rest of the user
        // ID would be offered otherwise, so a missing row can only come from that character.
        const std::string listing =
            std::string(
                "pub:f:255:22:B0B0B0B01B0B0001:1797229001:::-:::scESC:::::ed25519:::0:\n"
                "fpr:::::::::333333333333333333333333B0B0B0B01B0B0001:\n"
                "uid:f::::1797229001::02::Bob") +
            c.point + " <bob@example.org>::::::::::0:\n";
        // The listing has one key with one user ID, so the count is 1 when it is offered and 0
        // when it is refused.
        EXPECT_EQ(UserIdRows(ReadColonKeys(listing), OfferedKeys::Recipients).size(),
                  c.offered ? 1u : 0u);
    }
}

// A user ID is offered only as valid UTF-8: anything else would show as other characters.
TEST(UserIdRows, OnlyValidUtf8IsOffered) {
    // The cases sit on both sides of each limit of UTF-8. E0 9F BF decodes to U+07FF, which fits
    // in two bytes, so the three-byte form is overlong and refused; F4 90 80 80 would be U+110000,
    // one past the last code point. In "\xc3(" the escape ends at the parenthesis, which is no hex
    // digit.
    const struct {
        const char* name;
        const char* bytes;
        bool offered;
    } cases[] = {
        {"U+07FF, the last of two bytes", "\xdf\xbf", true},
        {"U+0800, the first of three", "\xe0\xa0\x80", true},
        {"U+07FF in three bytes", "\xe0\x9f\xbf", false},
        {"U+D7FF, before the surrogates", "\xed\x9f\xbf", true},
        {"U+D800, the first surrogate", "\xed\xa0\x80", false},
        {"U+DFFF, the last surrogate", "\xed\xbf\xbf", false},
        {"U+E000, after the surrogates", "\xee\x80\x80", true},
        {"U+FFFF in four bytes", "\xf0\x8f\xbf\xbf", false},
        {"U+10000, the first of four", "\xf0\x90\x80\x80", true},
        {"U+10FFFF, the last there is", "\xf4\x8f\xbf\xbf", true},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", false},
        {"a lead byte beyond F4", "\xf5\x80\x80\x80", false},
        {"a continuation byte alone", "\x80", false},
        {"a sequence cut short at the end", "\xe2\x82", false},
        {"a lead byte followed by no continuation", "\xc3(", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The bytes come last in the user ID, after the address. The sequence cut short therefore
        // really runs into the end of the text, and the check must not look for continuation bytes
        // beyond it.
        const std::string listing =
            std::string(
                "pub:f:255:22:B0B0B0B01B0B0001:1797229001:::-:::scESC:::::ed25519:::0:\n"
                "fpr:::::::::333333333333333333333333B0B0B0B01B0B0001:\n"
                "uid:f::::1797229001::02::Bob <bob@example.org> ") +
            c.bytes + "::::::::::0:\n";
        EXPECT_EQ(UserIdRows(ReadColonKeys(listing), OfferedKeys::Recipients).size(),
                  c.offered ? 1u : 0u);
    }
}

// The key's own state rules, whatever its user IDs' validity says.
TEST(UserIdRows, ARevokedExpiredOrInvalidKeyIsNeverOffered) {
    // The rest of the listing would qualify the key for all three sets: the user ID has validity
    // u, the capabilities include E and the secret is marked "+". Only the validity letter in the
    // pub record can keep it out.
    for (const char validity : {'r', 'e', 'i'}) {
        SCOPED_TRACE(validity);
        const std::string listing =
            std::string("pub:") + validity +
            ":255:22:B0B0B0B01B0B0001:1797229001:::u:::scESC:::+::ed25519:::0:\n"
            "fpr:::::::::333333333333333333333333B0B0B0B01B0B0001:\n"
            "uid:u::::1797229001::02::Bob <bob@example.org>::::::::::0:\n";
        // Own is tried as well, so holding the secret does not bring back a key that is revoked,
        // expired or invalid.
        for (const OfferedKeys offered :
             {OfferedKeys::Recipients, OfferedKeys::Any, OfferedKeys::Own}) {
            EXPECT_EQ(UserIdRows(ReadColonKeys(listing), offered), std::vector<UserIdRow>{});
        }
    }
}

// In a secret listing, sec and ssb records stand where a public one has pub and sub. The grp
// record between a key's fingerprint and its user ID must not disturb either.
TEST(UserIdRows, ASecretListingGivesTheOwnRows) {
    const char* secret =
        "sec:u:255:22:AAAAAAAAA1CE0001:1797229000:::u:::scESC:::+::ed25519:::0:\n"
        "fpr:::::::::111111111111111111111111AAAAAAAAA1CE0001:\n"
        "grp:::::::::EAC859A93BCBE52E6A5131B10EB7AA1E0CBDE79A:\n"
        "uid:u::::1797229000::01::Alice <alice@example.org>::::::::::0:\n"
        "ssb:u:255:18:1111111111111111:1797229000::::::e:::+::cv25519::\n"
        "fpr:::::::::2222222222222222222222221111111111111111:\n"
        // The primary key's secret is elsewhere; the subkey's is here.
        "sec:u:255:22:A1A1A1A1A1A10002:1797229000:::u:::scESC:::#::ed25519:::0:\n"
        "fpr:::::::::333333333333333333333333A1A1A1A1A1A10002:\n"
        "uid:u::::1797229000::02::Alice Laptop::::::::::0:\n"
        "ssb:u:255:18:4444444444444444:1797229000::::::s:::+::ed25519::\n"
        "fpr:::::::::5555555555555555555555554444444444444444:\n";
    // One "+" on the primary key or on a subkey is enough to make a key the user's own, so Alice
    // Laptop is listed despite the "#" on her primary key. The parentheses around the vector are
    // needed: the preprocessor would otherwise split the macro's arguments at the commas between
    // the braces.
    EXPECT_EQ(UserIdRows(ReadColonKeys(secret), OfferedKeys::Own),
              (std::vector<UserIdRow>{
                  Row("Alice", "alice@example.org", "AAAAAAAAA1CE0001", "<alice@example.org>"),
                  Row("Alice Laptop", "", "A1A1A1A1A1A10002", "0xA1A1A1A1A1A10002")}));
    // The same key in a public listing with --with-secret.
    const char* withSecret =
        "pub:u:255:22:A1A1A1A1A1A10002:1797229000:::u:::scESC:::#::ed25519:::0:\n"
        "fpr:::::::::333333333333333333333333A1A1A1A1A1A10002:\n"
        "uid:u::::1797229000::02::Alice Laptop::::::::::0:\n"
        "sub:u:255:18:4444444444444444:1797229000::::::s:::+::ed25519::\n"
        "fpr:::::::::5555555555555555555555554444444444444444:\n";
    // The subkey's "+" counts in sub records just as in ssb records. The stub in the ring differs
    // in having no subkey with a secret, which is why it is not an own key.
    EXPECT_EQ(UserIdRows(ReadColonKeys(withSecret), OfferedKeys::Own),
              (std::vector<UserIdRow>{
                  Row("Alice Laptop", "", "A1A1A1A1A1A10002", "0xA1A1A1A1A1A10002")}));
}

// A row needs the key's ID, the last 16 digits of its fingerprint; a listing without them offers
// nothing for that key.
TEST(UserIdRows, AKeyIsOfferedOnlyWithAWholeKeyId) {
    // The limit is 16 digits: the third fingerprint has 15 and gives no row, the fourth has
    // exactly 16 and is enough. Longer ones are cut to their last 16, so the full 40 digits also
    // give a row.
    const struct {
        const char* fingerprint;
        std::size_t rows;
    } cases[] = {
        {"", 0},
        {"B0B01B0B0001", 0},
        {"B0B0B0B01B0B000", 0},
        {"B0B0B0B01B0B0001", 1},
        {"333333333333333333333333B0B0B0B01B0B0001", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fingerprint);
        // The pub record carries the whole key ID in every case. The cases that expect no row thus
        // show that this field does not stand in for a fingerprint that is empty or too short.
        const std::string listing =
            std::string(
                "pub:f:255:22:B0B0B0B01B0B0001:1797229001:::-:::scESC:::::ed25519:::0:\n"
                "fpr:::::::::") +
            c.fingerprint +
            ":\n"
            "uid:f::::1797229001::02::Bob <bob@example.org>::::::::::0:\n";
        EXPECT_EQ(UserIdRows(ReadColonKeys(listing), OfferedKeys::Recipients).size(), c.rows);
    }
}

// A row shows the user ID without its address, and the address apart; "<...>" is the word only
// where it gives the address back whole.
TEST(UserIdRows, ARowIsTheUserIdWithoutItsAddressAndTheAddressApart) {
    const struct {
        const char* userId;
        const char* name;
        const char* address;
        bool addressIsTheWord;
    } cases[] = {
        {"Bob <bob@example.org>", "Bob", "bob@example.org", true},
        {"  Bob  (work)  <bob@example.org>", "Bob  (work)", "bob@example.org", true},
        {"Bob <bob@example.org> [old]", "Bob [old]", "bob@example.org", true},
        {"<bob@example.org> [old]", "[old]", "bob@example.org", true},
        {"<bob@example.org>", "", "bob@example.org", true},
        {"bob@example.org", "", "bob@example.org", true},
        {"Bob Only", "Bob Only", "", false},
        {"Bob <bob at home>", "Bob", "bob at home", false},
        {"Bob <<bob@example.org>>", "Bob >", "<bob@example.org", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.userId);
        const std::string listing =
            std::string(
                "pub:f:255:22:B0B0B0B01B0B0001:1797229001:::-:::scESC:::::ed25519:::0:\n"
                "fpr:::::::::333333333333333333333333B0B0B0B01B0B0001:\n"
                "uid:f::::1797229001::02::") +
            c.userId + "::::::::::0:\n";
        // Where the address cannot serve, the full key ID does. This holds for a missing address,
        // for "bob at home" with its spaces and for the address that itself begins with "<".
        const std::string word =
            c.addressIsTheWord ? "<" + std::string(c.address) + ">" : "0xB0B0B0B01B0B0001";
        EXPECT_EQ(UserIdRows(ReadColonKeys(listing), OfferedKeys::Recipients),
                  std::vector<UserIdRow>{Row(c.name, c.address, "B0B0B0B01B0B0001", word.c_str())});
    }
}

// gpg writes a colon, a backslash and control characters of a user ID as \\xHH; the row shows
// the user ID itself, and what only looks like an escape stays as it is.
TEST(UserIdRows, GpgsEscapesInAUserIdAreUndone) {
    // An escape is a backslash, a small x and two hex digits of either case. Decoding is a single
    // pass from the left: in the last case the first of two backslashes starts no escape and
    // stays, then the second one and "x3a" become a colon.
    const struct {
        const char* listed;
        const char* userId;
    } cases[] = {
        {"Bob\\x3a work", "Bob: work"}, {"Bob\\x3A work", "Bob: work"}, {"\\x5cBob", "\\Bob"},
        {"Bob\\x3a", "Bob:"},           {"Bob\\x3a\\x3a", "Bob::"},     {"Bob\\x10", "Bob\x10"},
        {"Bob\\x3", "Bob\\x3"},         {"Bob\\x", "Bob\\x"},           {"Bob\\xg1", "Bob\\xg1"},
        {"Bob\\x1g", "Bob\\x1g"},       {"Bob\\X3a", "Bob\\X3a"},       {"Bob\\\\x3a", "Bob\\:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.listed);
        // The line has to be split into fields before escapes are undone. Decoding "Bob\\x3a work"
        // first would put a real colon into the record and end the user ID at "Bob".
        const std::string listing =
            std::string(
                "pub:f:255:22:B0B0B0B01B0B0001:1797229001:::-:::scESC:::::ed25519:::0:\n"
                "fpr:::::::::333333333333333333333333B0B0B0B01B0B0001:\n"
                "uid:f::::1797229001::02::") +
            c.listed + "::::::::::0:\n";
        const std::vector<ColonKey> keys = ReadColonKeys(listing);
        // ASSERT rather than EXPECT, here and on the next line, because the test goes on to index
        // keys[0] and userIds[0]; on an empty vector that would be undefined behaviour instead of
        // a plain failure.
        ASSERT_EQ(keys.size(), 1u);
        ASSERT_EQ(keys[0].userIds.size(), 1u);
        // The text is read from the parsed key and not from a row, since a user ID with a control
        // character, such as the "\x10" case, is not offered and would have no row to look at.
        EXPECT_EQ(keys[0].userIds[0].text, c.userId);
        EXPECT_EQ(ColonUnescape(c.listed), c.userId);
    }
}

TEST(UserIdRows, MailAddressIsFoundAsGpgFindsIt) {
    // With two bracketed parts the first one wins. Without a closed pair the whole user ID must
    // itself look like an address, so a space or tab before the "@" or an unclosed "<" gives an
    // empty result.
    const struct {
        const char* userId;
        const char* address;
    } cases[] = {
        {"Bob <bob@example.org>", "bob@example.org"},
        {"Bob (work) <bob@work.example> [old]", "bob@work.example"},
        {"Two <a@x.org> <b@y.org>", "a@x.org"},
        {"bare@example.org", "bare@example.org"},
        {"Bob at example.org", ""},
        {"Bob <unclosed@example.org", ""},
        {"Bob Only", ""},
        {"bare @example.org", ""},
        {"bare\t@example.org", ""},
        {"Bob", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.userId);
        EXPECT_EQ(MailAddress(c.userId), c.address);
    }
}

// The typed text may match anywhere in the name, in the address with its brackets, or in the key
// ID with "0x" before it. Typing nothing brings up no rows rather than all of them.
TEST(UserIdRows, ATypedWordBringsUpTheRowsWhoseNameAddressOrKeyIdHoldsIt) {
    const std::vector<UserIdRow> rows = UserIdRows(ReadColonKeys(kRing), OfferedKeys::Recipients);
    const struct {
        const char* typed;
        std::vector<std::string> words;
    } cases[] = {
        {"", {}},
        {"jones", {"<jbob@example.org>"}},
        {"BOB@",
         {"0xB0B0B0B02B0B0002", "0xE7E7E7E7E7E70003", "<bob@home.example>", "<jbob@example.org>",
          "<BOB@home.example>"}},
        {"<bob@e", {"0xB0B0B0B02B0B0002", "0xE7E7E7E7E7E70003"}},
        {"<jbob@example.org>", {"<jbob@example.org>"}},
        {"(home", {"<bob@home.example>"}},
        {"2b0b0002", {"0xB0B0B0B02B0B0002", "<bob@home.example>", "<BOB@home.example>"}},
        {"0xd0d0d0d0", {"0xD0D0D0D0D0D00004", "<dan@example.org>", "<ulice@example.org>"}},
        {"only", {"0xD0D0D0D0D0D00004"}},
        {"0x1b0b0", {"<jbob@example.org>"}},
        {"ünicode", {}},  // only A to Z have a case
        {"Ünicode", {"<ulice@example.org>"}},
        {"evil", {}},
        {"<>", {}},  // a row without an address has no "<...>" to hold it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        std::vector<std::string> words;
        // The words are collected in the order returned and compared as a list, so matching must
        // also keep the order the rows came in.
        for (const UserIdRow& row : RowsMatching(rows, c.typed)) {
            words.push_back(row.word);
        }
        EXPECT_EQ(words, c.words);
    }
}

TEST(UserIdRows, AChosenWordReplacesOnlyTheWordBeingTypedAndStaysOneWord) {
    // An opening quote without its partner makes everything after it one word, spaces included,
    // and the quote itself is in neither part: text ending in "Carol W" after a quote splits into
    // "bob " and "Carol W". A quoted word that is already closed stays untouched in the first
    // part, quotes and all.
    const struct {
        const char* text;
        const char* before;
        const char* word;
        const char* chosen;
        const char* completed;
    } cases[] = {
        {"", "", "", "<bob@example.org>", "<bob@example.org>"},
        {"ca", "", "ca", "<carol@example.org>", "<carol@example.org>"},
        {"bob ca", "bob ", "ca", "0xCCCCCCCCCCCC0006", "bob 0xCCCCCCCCCCCC0006"},
        {"bob\tca", "bob\t", "ca", "<carol@example.org>", "bob\t<carol@example.org>"},
        {"bob \"Carol W", "bob ", "Carol W", "<carol@work.example>", "bob <carol@work.example>"},
        {"\"Carol Work\" da", "\"Carol Work\" ", "da", "<dan@example.org>",
         "\"Carol Work\" <dan@example.org>"},
        {"bob ", "bob ", "", "<dan@example.org>", "bob <dan@example.org>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const WordInProgress split = LastWord(c.text);
        EXPECT_EQ(split.before, c.before);
        EXPECT_EQ(split.word, c.word);
        EXPECT_EQ(WithLastWord(c.text, c.chosen), c.completed);
    }
}

}  // namespace
}  // namespace tarn
