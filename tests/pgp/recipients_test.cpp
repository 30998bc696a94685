// Reading gpg's machine output for the two conversations: which key a recipient's name stands
// for and how well it is certified, and how a pass-phrase dialog ended a run.
#include <gtest/gtest.h>

#include "tarn-pgp/gnupg/failure_words.h"
#include "tarn-pgp/gnupg/recipients.h"

namespace tarn::pgp {
namespace {

// Two keys for "dup@example.org" as gpg 2.2 lists them: the first not certified, the second
// certified by the user; Carol's key has one certified user ID and one that is not.
constexpr const char* kListing =
    "tru::1:1797229095:0:3:1:5\n"
    "pub:-:255:22:888CF67F68524B1B:1797229065:::-:::scESC:::::ed25519:::0:\n"
    "fpr:::::::::B6C23849D1CF1C7F07B1858F888CF67F68524B1B:\n"
    "uid:-::::1797229065::03445C::Dup One <dup@example.org>::::::::::0:\n"
    "sub:-:255:18:1111111111111111:1797229065::::::e:::::cv25519::\n"
    "fpr:::::::::AAAAAAAAAAAAAAAAAAAAAAAA1111111111111111:\n"
    "pub:f:255:22:B43A474FF6A93E56:1797229067:::-:::scESC:::::ed25519:::0:\n"
    "fpr:::::::::9D1F73661E92627714BD6914B43A474FF6A93E56:\n"
    "uid:f::::1797229067::EB3999::Dup Two <dup@example.org>::::::::::0:\n"
    "pub:f:255:22:915984FD8B19203A:1797229004:::-:::scESC:::::ed25519:::0:\n"
    "fpr:::::::::838AA1D54DC48AA6BF4693E4915984FD8B19203A:\n"
    "uid:-::::1797229004::7FC189::Carol Work <carol@work.example>::::::::::0:\n"
    "uid:f::::1797229004::4D8323::Carol <carol@example.org>::::::::::0:\n"
    "pub:e:255:22:0000000000000E0E:1600000000:::-:::sc::::::ed25519:::0:\n"
    "fpr:::::::::EEEEEEEEEEEEEEEEEEEEEEEE0000000000000E0E:\n"
    "uid:e::::1600000000::000000::Expired <gone@example.org>::::::::::0:\n"
    "pub:u:255:22:000000000000515D:1600000000:::u:::scSC::::::ed25519:::0:\n"
    "fpr:::::::::51515151515151515151515151515151000000000000515D:\n"
    "uid:u::::1600000000::000000::Signer <gone@example.org>::::::::::0:\n"
    // Keys that still hold an encryption key but must not take a message: revoked, expired,
    // invalid, disabled.
    "pub:r:255:22:000000000000000R:1600000000:::-:::escESC:::::ed25519:::0:\n"
    "fpr:::::::::RRRRRRRRRRRRRRRRRRRRRRRR000000000000000R:\n"
    "uid:r::::1600000000::000000::Revoked <old@example.org>::::::::::0:\n"
    "pub:e:255:22:000000000000000E:1600000000:::-:::escESC:::::ed25519:::0:\n"
    "fpr:::::::::EEEEEEEEEEEEEEEEEEEEEEEE000000000000000E:\n"
    "uid:e::::1600000000::000000::Expired <old@example.org>::::::::::0:\n"
    "pub:i:255:22:000000000000000I:1600000000:::-:::escESC:::::ed25519:::0:\n"
    "fpr:::::::::IIIIIIIIIIIIIIIIIIIIIIII000000000000000I:\n"
    "uid:i::::1600000000::000000::Invalid <old@example.org>::::::::::0:\n"
    "pub:f:255:22:000000000000000D:1600000000:::-:::escESCD:::::ed25519:::0:\n"
    "fpr:::::::::DDDDDDDDDDDDDDDDDDDDDDDD000000000000000D:\n"
    "uid:f::::1600000000::000000::Disabled <old@example.org>::::::::::0:\n"
    // Usable keys for one address, certified in every degree.
    "pub:m:255:22:000000000000000M:1600000000:::-:::escESC:::::ed25519:::0:\n"
    "fpr:::::::::MMMMMMMMMMMMMMMMMMMMMMMM000000000000000M:\n"
    "uid:m::::1600000000::000000::Marginal <same@example.org>::::::::::0:\n"
    "pub:f:255:22:00000000000000F1:1600000000:::-:::escESC:::::ed25519:::0:\n"
    "fpr:::::::::FFFFFFFFFFFFFFFFFFFFFFFF00000000000000F1:\n"
    "uid:f::::1600000000::000000::Full One <same@example.org>::::::::::0:\n"
    "pub:f:255:22:00000000000000F2:1600000000:::-:::escESC:::::ed25519:::0:\n"
    "fpr:::::::::FFFFFFFFFFFFFFFFFFFFFFFF00000000000000F2:\n"
    "uid:f::::1600000000::000000::Full Two <same@example.org>::::::::::0:\n"
    "pub:-:255:22:000000000000000U:1600000000:::-:::escESC:::::ed25519:::0:\n"
    "fpr:::::::::UUUUUUUUUUUUUUUUUUUUUUUU000000000000000U:\n"
    "uid:-::::1600000000::000000::Unknown <same@example.org>::::::::::0:\n"
    "pub:u:255:22:00000000000000A1:1600000000:::u:::escESC:::::ed25519:::0:\n"
    "fpr:::::::::AAAAAAAAAAAAAAAAAAAAAAAA00000000000000A1:\n"
    "uid:u::::1600000000::000000::Own <same@example.org>::::::::::0:\n"
    "pub:n:255:22:00000000000000B1:1600000000:::-:::escESC:::::ed25519:::0:\n"
    "fpr:::::::::BBBBBBBBBBBBBBBBBBBBBBBB00000000000000B1:\n"
    "uid:n::::1600000000::000000::Never <same@example.org>::::::::::0:\n";

// ChooseRecipient gets the keys gpg found for a name, in gpg's order, and the name itself. The
// cases fix the order of its rules: keys that cannot take a message drop out first, then better
// certification wins, and between two fully certified keys the first listed is taken.
TEST(Recipients, TheKeyForANameIsTheBestCertifiedUsableOneAndItsMatchingUserId) {
    const auto listed = ReadColonKeys(kListing);
    // The cases pick keys by position, so a key put into the middle of kListing shifts every later
    // index. The count guards against a record that was missed in reading.
    ASSERT_EQ(listed.size(), 15u);
    const struct {
        const char* name;
        // Names come in several forms: part of a user ID in either letter case, as CAROL@WORK; a
        // whole user ID after '='; and a key ID after 0x.
        const char* recipientName;
        std::vector<std::size_t> gpgLists;  // the keys gpg lists for the name
        // Without a value no key may be chosen, and the user ID and validity of the case are not
        // looked at. Key 8 shows that validity alone cannot decide this: it is 'f', yet the D
        // among its capabilities marks it disabled.
        std::optional<std::string> fingerprint;
        const char* userId;
        // Goes with the matched user ID and not with the key: Carol's key is 'f', but CAROL@WORK
        // gives '-' because that user ID is not certified. Asked for by key ID, the key's own 'f'
        // counts.
        char validity;
    } cases[] = {
        {"certified key preferred",
         "dup@example.org",
         {0, 1},
         "9D1F73661E92627714BD6914B43A474FF6A93E56",
         "Dup Two <dup@example.org>",
         'f'},
        {"the only match",
         "Dup One",
         {0},
         "B6C23849D1CF1C7F07B1858F888CF67F68524B1B",
         "Dup One <dup@example.org>",
         '-'},
        {"uncertified user ID of a certified key",
         "CAROL@WORK",
         {2},
         "838AA1D54DC48AA6BF4693E4915984FD8B19203A",
         "Carol Work <carol@work.example>",
         '-'},
        {"certified user ID",
         "carol@example.org",
         {2},
         "838AA1D54DC48AA6BF4693E4915984FD8B19203A",
         "Carol <carol@example.org>",
         'f'},
        {"whole user ID",
         "=Carol <carol@example.org>",
         {2},
         "838AA1D54DC48AA6BF4693E4915984FD8B19203A",
         "Carol <carol@example.org>",
         'f'},
        {"by key ID: the key's own validity",
         "0x915984FD8B19203A",
         {2},
         "838AA1D54DC48AA6BF4693E4915984FD8B19203A",
         "Carol Work <carol@work.example>",
         'f'},
        {"expired or sign-only keys only", "gone@example.org", {3, 4}, std::nullopt, "", '-'},
        {"revoked key that can still encrypt", "old@example.org", {5}, std::nullopt, "", '-'},
        {"expired key that can still encrypt", "old@example.org", {6}, std::nullopt, "", '-'},
        {"invalid key that can still encrypt", "old@example.org", {7}, std::nullopt, "", '-'},
        {"disabled key", "old@example.org", {8}, std::nullopt, "", '-'},
        {"unusable keys listed before a usable one",
         "same@example.org",
         {5, 6, 7, 8, 12},
         "UUUUUUUUUUUUUUUUUUUUUUUU000000000000000U",
         "Unknown <same@example.org>",
         '-'},
        {"certified key after a marginal one",
         "same@example.org",
         {9, 10},
         "FFFFFFFFFFFFFFFFFFFFFFFF00000000000000F1",
         "Full One <same@example.org>",
         'f'},
        {"own key after a marginal one",
         "same@example.org",
         {9, 13},
         "AAAAAAAAAAAAAAAAAAAAAAAA00000000000000A1",
         "Own <same@example.org>",
         'u'},
        {"marginal key after one of unknown validity",
         "same@example.org",
         {12, 9},
         "MMMMMMMMMMMMMMMMMMMMMMMM000000000000000M",
         "Marginal <same@example.org>",
         'm'},
        {"marginal key after a never trusted one",
         "same@example.org",
         {14, 9},
         "MMMMMMMMMMMMMMMMMMMMMMMM000000000000000M",
         "Marginal <same@example.org>",
         'm'},
        {"of two certified keys the first listed",
         "same@example.org",
         {10, 11},
         "FFFFFFFFFFFFFFFFFFFFFFFF00000000000000F1",
         "Full One <same@example.org>",
         'f'},
        {"of two certified keys the first listed, the other way round",
         "same@example.org",
         {11, 10},
         "FFFFFFFFFFFFFFFFFFFFFFFF00000000000000F2",
         "Full Two <same@example.org>",
         'f'},
        {"of two keys of unknown validity the first listed",
         "same@example.org",
         {12, 14},
         "UUUUUUUUUUUUUUUUUUUUUUUU000000000000000U",
         "Unknown <same@example.org>",
         '-'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ColonKey> matching;
        for (const std::size_t index : c.gpgLists) {
            // Stands for gpg's answer to the name, so the choice can be tested without running gpg
            // and in orders that kListing itself does not have.
            matching.push_back(listed[index]);
        }
        const auto chosen = ChooseRecipient(matching, c.recipientName);
        // Must stop the test on a mismatch, as the lines below dereference both optionals.
        ASSERT_EQ(chosen.has_value(), c.fingerprint.has_value());
        if (!chosen) {
            continue;
        }
        // For "Dup One" this also shows that the fpr record after a sub record does not replace
        // the key's own fingerprint.
        EXPECT_EQ(chosen->key.fingerprint, *c.fingerprint);
        EXPECT_EQ(chosen->userId, c.userId);
        EXPECT_EQ(chosen->validity, c.validity);
    }
}

// The heading names the key's first user ID, while the warning names the one handed over with the
// key. The two differ here, so that a mix-up would show.
TEST(Recipients, PgpsWordsForAKeyThatIsNotCertifiedEnough) {
    ColonKey key;
    // The key ID in the heading is the last 16 of these 40 digits, 915984FD8B19203A.
    key.fingerprint = "838AA1D54DC48AA6BF4693E4915984FD8B19203A";
    key.bits = "3072";
    // Seconds since 1970, which the heading turns into 2026/12/14.
    key.created = "1797229004";
    // Carol Work is stored as 'm', yet the '-' and 'n' cases expect other words for her: the
    // wording follows the validity handed over, not the one in the key.
    key.userIds = {{"Carol <carol@example.org>", '-'}, {"Carol Work <carol@work.example>", 'm'}};
    const std::vector<std::string> head = {
        "",
        "Key for user ID: Carol <carol@example.org>",
        "3072-bit key, Key ID 915984FD8B19203A, created 2026/12/14",
        "",
    };
    const struct {
        const char* name;
        char validity;
        std::vector<std::string> warning;
    } cases[] = {
        {"unknown",
         '-',
         {"WARNING:  Because this public key is not certified with a trusted",
          "signature, it is not known with high confidence that this public key",
          "actually belongs to: \"Carol Work <carol@work.example>\"."}},
        {"marginal",
         'm',
         {"WARNING:  Because this public key is not certified with enough trusted",
          "signatures, it is not known with high confidence that this public key",
          "actually belongs to: \"Carol Work <carol@work.example>\"."}},
        {"never valid",
         'n',
         {"WARNING:  This public key is not trusted to actually belong to:",
          "\"Carol Work <carol@work.example>\"."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> expected = head;
        expected.insert(expected.end(), c.warning.begin(), c.warning.end());
        // The block closes with an empty line, as it opens with one.
        expected.push_back("");
        EXPECT_EQ(UncertifiedKeyLines({key, "Carol Work <carol@work.example>", c.validity}),
                  expected);
    }
}

// A gpg error number holds its source from bit 24 up and its code in the low 16 bits. 83886179 is
// 5 * 16777216 + 99 and 33554531 is 2 * 16777216 + 99, so both Cancel numbers share code 99. For a
// time-out the code is not enough: 83886142 and 117440574 both carry 62, but the second has source
// 7 and did not come from the dialog.
TEST(PassPhrasePrompt, HowTheDialogEndedARunComesFromGpgsStatusNumbers) {
    // Status lines as gpg 2.2.40 wrote them for each case.
    const struct {
        const char* name;
        // The verdict may stand in a later line, as in the sign case. CANCELED_BY_USER decides
        // without a number, whereas DECRYPTION_FAILED by itself says nothing about the dialog.
        const char* status;
        // Empty when the failure has another cause. A number with a trailing character counts for
        // nothing, even if its digits would mean Cancel.
        std::optional<PromptEnd> end;
    } cases[] = {
        {"decrypt, Cancel", "[GNUPG:] ERROR pkdecrypt_failed 83886179\n", PromptEnd::Cancelled},
        {"sign, Cancel", "[GNUPG:] BEGIN_SIGNING H8\n[GNUPG:] FAILURE sign 83886179\n",
         PromptEnd::Cancelled},
        {"conventional, Cancel",
         "[GNUPG:] NEED_PASSPHRASE_SYM 9 3 2\n[GNUPG:] CANCELED_BY_USER\n"
         "[GNUPG:] DECRYPTION_FAILED\n",
         PromptEnd::Cancelled},
        {"conventional encryption, Cancel", "[GNUPG:] FAILURE symencrypt 33554531\n",
         PromptEnd::Cancelled},
        {"dialog timed out", "[GNUPG:] ERROR pkdecrypt_failed 83886142\n", PromptEnd::TimedOut},
        {"OK with nothing typed", "[GNUPG:] ERROR pkdecrypt_failed 67109041\n",
         PromptEnd::NoPassPhrase},
        {"no secret key", "[GNUPG:] ENC_TO BA53FCD01B8F522A 18 0\n[GNUPG:] DECRYPTION_FAILED\n",
         std::nullopt},
        {"signing without a key", "[GNUPG:] FAILURE sign 33554449\n", std::nullopt},
        {"a time-out elsewhere", "[GNUPG:] ERROR keyserver_send 117440574\n", std::nullopt},
        {"not a number", "[GNUPG:] FAILURE sign 83886179x\n", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HowPromptEnded(c.status), c.end);
    }
    // The second argument ends the sentence as given, so the caller chooses the verb.
    EXPECT_EQ(PromptEndLine(PromptEnd::Cancelled, "decrypted"),
              "pgp: the pass phrase prompt was cancelled; nothing was decrypted.");
}

}  // namespace
}  // namespace tarn::pgp
