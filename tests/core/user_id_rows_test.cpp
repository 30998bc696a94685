#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "keys/colon_keys.h"
#include "keys/user_id_rows.h"

namespace tarn {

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
    const UserIdRow lookAlike =
        Row("Bob", "BOB@example.org", "E7E7E7E7E7E70003", "0xE7E7E7E7E7E70003");
    // The expired key still claims the address.
    const UserIdRow carol =
        Row("Carol", "carol@example.org", "CCCCCCCCCCCC0006", "0xCCCCCCCCCCCC0006");
    const UserIdRow danBare = Row("", "dan@example.org", "D0D0D0D0D0D00004", "<dan@example.org>");
    const UserIdRow danOnly = Row("Dan Only", "", "D0D0D0D0D0D00004", "0xD0D0D0D0D0D00004");
    const UserIdRow disabled =
        Row("Disabled", "off@example.org", "D15AB1ED00000008", "<off@example.org>");
    const UserIdRow signer =
        Row("Signer", "sign@example.org", "5555555555550007", "<sign@example.org>");
    const UserIdRow stub =
        Row("Stub", "stub@example.org", "57AB57AB57AB0010", "<stub@example.org>");
    const UserIdRow ulice =
        Row("Ålice Ünicode", "ulice@example.org", "D0D0D0D0D0D00004", "<ulice@example.org>");
    const struct {
        OfferedKeys offered;
        std::vector<UserIdRow> rows;
    } cases[] = {
        {OfferedKeys::Recipients,
         {alice, bob, lookAlike, bobHome, bobJones, carol, danOnly, danBare, stub, ulice}},
        {OfferedKeys::Any,
         {alice, bob, lookAlike, bobHome, bobJones, carol, danOnly, danBare, disabled, signer, stub,
          ulice}},
        {OfferedKeys::Own, {alice}},
    };
    const std::vector<ColonKey> keys = ReadColonKeys(kRing);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.offered));
        EXPECT_EQ(UserIdRows(keys, c.offered), c.rows);
    }
}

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
    EXPECT_EQ(UserIdRows(ReadColonKeys(secret), OfferedKeys::Own),
              (std::vector<UserIdRow>{
                  Row("Alice", "alice@example.org", "AAAAAAAAA1CE0001", "<alice@example.org>"),
                  Row("Alice Laptop", "", "A1A1A1A1A1A10002", "0xA1A1A1A1A1A10002")}));
}

TEST(UserIdRows, MailAddressIsFoundAsGpgFindsIt) {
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.userId);
        EXPECT_EQ(MailAddress(c.userId), c.address);
    }
}

TEST(UserIdRows, ATypedWordBringsUpTheRowsWhoseNameAddressOrKeyIdHoldsIt) {
    const std::vector<UserIdRow> rows = UserIdRows(ReadColonKeys(kRing), OfferedKeys::Recipients);
    const struct {
        const char* typed;
        std::vector<std::string> words;
    } cases[] = {
        {"", {}},
        {"jones", {"<jbob@example.org>"}},
        {"BOB@",
         {"0xB0B0B0B02B0B0002", "0xE7E7E7E7E7E70003", "<bob@home.example>", "<jbob@example.org>"}},
        {"<bob@e", {"0xB0B0B0B02B0B0002", "0xE7E7E7E7E7E70003"}},
        {"<jbob@example.org>", {"<jbob@example.org>"}},
        {"(home", {"<bob@home.example>"}},
        {"2b0b0002", {"0xB0B0B0B02B0B0002", "<bob@home.example>"}},
        {"0xd0d0d0d0", {"0xD0D0D0D0D0D00004", "<dan@example.org>", "<ulice@example.org>"}},
        {"only", {"0xD0D0D0D0D0D00004"}},
        {"ünicode", {}},  // only A to Z have a case
        {"Ünicode", {"<ulice@example.org>"}},
        {"evil", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        std::vector<std::string> words;
        for (const UserIdRow& row : RowsMatching(rows, c.typed)) {
            words.push_back(row.word);
        }
        EXPECT_EQ(words, c.words);
    }
}

TEST(UserIdRows, AChosenWordReplacesOnlyTheWordBeingTypedAndStaysOneWord) {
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
