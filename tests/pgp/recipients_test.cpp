// SPDX-License-Identifier: GPL-3.0-or-later
// Reading gpg's machine output for the two conversations: which key a recipient's name stands
// for and how well it is certified, and how a pass-phrase dialog ended a run.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tarn-pgp/gnupg/failure_words.h"
#include "tarn-pgp/gnupg/key_choice.h"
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
    "uid:n::::1600000000::000000::Never <same@example.org>::::::::::0:\n"
    // A key whose second user ID is a bare address.
    "pub:f:255:22:0000000000000BA2:1600000000:::-:::escESC:::::ed25519:::0:\n"
    "fpr:::::::::BABABABABABABABABABABABA0000000000000BA2:\n"
    "uid:f::::1600000000::000000::Bare Second::::::::::0:\n"
    "uid:f::::1600000000::000000::bare@example.org::::::::::0:\n"
    // A key whose second user ID has no address.
    "pub:f:255:22:0000000000000A0A:1600000000:::-:::escESC:::::ed25519:::0:\n"
    "fpr:::::::::A0A0A0A0A0A0A0A0A0A0A0A00000000000000A0A:\n"
    "uid:f::::1600000000::000000::Named <named@example.org>::::::::::0:\n"
    "uid:-::::1600000000::000000::No Address::::::::::0:\n";

// Keys one candidate each, as "fingerprint's last 4 | user ID | validity".
std::vector<std::string> Shown(const std::vector<ChosenKey>& candidates) {
    std::vector<std::string> shown;
    for (const ChosenKey& candidate : candidates) {
        // The last four digits are enough to tell the listed keys apart. The fingerprint must have
        // at least four characters: with fewer, the unsigned subtraction wraps round and substr
        // throws std::out_of_range. The validity is a single character, so it is appended as a
        // letter and not as a number.
        shown.push_back(candidate.key.fingerprint.substr(candidate.key.fingerprint.size() - 4) +
                        " | " + candidate.userId + " | " + candidate.validity);
    }
    return shown;
}

// No gpg runs here. Each row says which keys gpg would list for a word, and Candidates has to do
// the rest: drop the keys the role does not take, drop repeats, and pick for each remaining key
// the user ID and validity to show.
TEST(KeyChoice, TheKeysAWordMayMeanAreThoseItsRoleTakesWithTheUserIdItMatched) {
    // The first key also has a subkey with a fingerprint record of its own. The rows expect 4B1B
    // for that key, so the parser must keep the fingerprint that follows the pub record and not
    // let the subkey's 1111 replace it.
    const auto listed = ReadColonKeys(kListing);
    // The rows below pick keys by position, so a wrong count has to stop the test before an index
    // runs past the end. Positions 0 and 1 are the dup keys, 2 is Carol, 3 and 4 gone, 5 to 8 old,
    // 9 to 14 same, 15 the bare address and 16 the one with a user ID that has no address.
    ASSERT_EQ(listed.size(), 17u);
    const struct {
        const char* name;
        const char* word;
        // Recipient needs a key that can encrypt and is not revoked, expired, invalid or disabled;
        // gpg marks the first with a capital E among the capabilities and a disabled key with a D.
        // Own leaves out the expired key but takes one that can merely sign, such as 515D. Any
        // keeps revoked, expired and disabled keys.
        KeyRole role;
        // These are positions in the parsed listing, in the order gpg would give the keys. A new
        // key in the listing therefore belongs at its end; put in earlier, it would shift the
        // positions the rows rely on. The same position twice stands for one key found in two
        // rings.
        std::vector<std::size_t> gpgLists;  // the keys gpg lists for the word
        // The validity belongs to the user ID that matched, not to the key. Carol's key is f, yet
        // "CAROL@WORK" matches her uncertified user ID and must give "-". A key ID matches no user
        // ID, so 0x915984FD8B19203A gives her first user ID with the key's own f.
        std::vector<std::string> candidates;
    } cases[] = {
        {"two keys, certified or not: both",
         "dup@example.org",
         KeyRole::Recipient,
         {0, 1},
         {"4B1B | Dup One <dup@example.org> | -", "3E56 | Dup Two <dup@example.org> | f"}},
        {"the only match",
         "Dup One",
         KeyRole::Recipient,
         {0},
         {"4B1B | Dup One <dup@example.org> | -"}},
        {"uncertified user ID of a certified key",
         "CAROL@WORK",
         KeyRole::Recipient,
         {2},
         {"203A | Carol Work <carol@work.example> | -"}},
        {"certified user ID",
         "carol@example.org",
         KeyRole::Recipient,
         {2},
         {"203A | Carol <carol@example.org> | f"}},
        {"an address in brackets, in another case",
         "<CAROL@example.ORG>",
         KeyRole::Recipient,
         {2},
         {"203A | Carol <carol@example.org> | f"}},
        {"an address in brackets: a bare address as well",
         "<BARE@example.org>",
         KeyRole::Recipient,
         {15},
         {"0BA2 | bare@example.org | f"}},
        {"a part, marked as one",
         "*L <CAROL@",
         KeyRole::Recipient,
         {2},
         {"203A | Carol <carol@example.org> | f"}},
        {"empty brackets: no address to match, and no part",
         "<>",
         KeyRole::Recipient,
         {16},
         {"0A0A | Named <named@example.org> | f"}},
        {"a part that begins where another user ID has one too",
         "L <CAROL@",
         KeyRole::Recipient,
         {2},
         {"203A | Carol <carol@example.org> | f"}},
        {"whole user ID",
         "=Carol <carol@example.org>",
         KeyRole::Recipient,
         {2},
         {"203A | Carol <carol@example.org> | f"}},
        {"by key ID: the first user ID and the key's own validity",
         "0x915984FD8B19203A",
         KeyRole::Recipient,
         {2},
         {"203A | Carol Work <carol@work.example> | f"}},
        {"expired or sign-only keys only", "gone@example.org", KeyRole::Recipient, {3, 4}, {}},
        {"revoked, expired, invalid, disabled keys that hold an encryption key",
         "old@example.org",
         KeyRole::Recipient,
         {5, 6, 7, 8},
         {}},
        {"unusable keys listed before a usable one",
         "same@example.org",
         KeyRole::Recipient,
         {5, 6, 7, 8, 12},
         {"000U | Unknown <same@example.org> | -"}},
        {"every degree of certification, in gpg's order",
         "same@example.org",
         KeyRole::Recipient,
         {9, 10, 11, 12, 13, 14},
         {"000M | Marginal <same@example.org> | m", "00F1 | Full One <same@example.org> | f",
          "00F2 | Full Two <same@example.org> | f", "000U | Unknown <same@example.org> | -",
          "00A1 | Own <same@example.org> | u", "00B1 | Never <same@example.org> | n"}},
        {"a key listed twice, from two rings",
         "same@example.org",
         KeyRole::Recipient,
         {10, 10},
         {"00F1 | Full One <same@example.org> | f"}},
        {"any key: revoked and expired ones too",
         "old@example.org",
         KeyRole::Any,
         {5, 6, 8},
         {"000R | Revoked <old@example.org> | r", "000E | Expired <old@example.org> | e",
          "000D | Disabled <old@example.org> | f"}},
        {"an own key that is neither revoked nor expired",
         "gone@example.org",
         KeyRole::Own,
         {3, 4},
         {"515D | Signer <gone@example.org> | u"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ColonKey> matching;
        for (const std::size_t index : c.gpgLists) {
            // The key is copied, so positions {10, 10} put two equal keys into the list, and
            // Candidates has to reduce them to one by itself.
            matching.push_back(listed[index]);
        }
        // The whole list is compared, so a key too many, a missing one and a changed order all
        // fail. The order counts because the user later picks a key by its number in this list.
        EXPECT_EQ(Shown(Candidates(matching, c.word, c.role)), c.candidates);
    }
}

// Answers questions from a script and records what the user would have read.
class ScriptedConsole : public Console {
  public:
    // An empty script is allowed and means that input is at its end from the start; the tests use
    // it where no question may be asked, or where nobody answers one.
    explicit ScriptedConsole(std::vector<std::string> answers) : answers_(std::move(answers)) {}
    // Say ends the line itself, while Show and Prompt record the text as it comes. A question and
    // the answer to it therefore stand on one line in the record, as on a real terminal.
    void Say(std::string_view line) override { said += std::string(line) + "\n"; }
    void Show(std::string_view text) override { said += text; }
    void Prompt(std::string_view text) override { said += text; }
    // The answer is written into the record with its line end, as a terminal echoes what is typed.
    // When the script is used up, the result is empty, which stands for end of input and not for
    // an empty line; an empty line is the answer "".
    std::optional<std::string> ReadLine() override {
        if (next_ == answers_.size()) {
            return std::nullopt;
        }
        said += answers_[next_] + "\n";
        // The step to the next answer comes with the return, after the echo above has used the
        // same position.
        return answers_[next_++];
    }

    // Output, questions and answers in one string, in the order they happened, so that a test can
    // compare a whole conversation at once.
    std::string said;

  private:
    std::vector<std::string> answers_;
    std::size_t next_ = 0;
};

// ChooseKey has three ways to go: with several keys it lists them and asks, with one key it names
// it at once, and without a usable answer it throws a PgpFailure. The parts below take them in
// turn.
TEST(KeyChoice, AWordOfSeveralKeysIsAskedAboutAndTheChosenKeyNamed) {
    const auto listed = ReadColonKeys(kListing);
    // The order is kept from the listing, so the number N on the screen stands for two[N - 1].
    const std::vector<ChosenKey> two = Candidates({listed[0], listed[1]}, "dup", KeyRole::Any);
    // The date comes from the seconds in the listing: 1797229065 is 06:17:45 UTC on 14 December
    // 2026. "Certified" and "not certified" are the words for the validities f and "-" of the two
    // user IDs.
    const std::string list =
        "\n"
        "\"dup\" matches more than one key:\n"
        "  1) Dup One <dup@example.org>, key ID 888CF67F68524B1B, created 2026/12/14, not "
        "certified\n"
        "  2) Dup Two <dup@example.org>, key ID B43A474FF6A93E56, created 2026/12/14, "
        "certified\n"
        "Which key do you mean (1-2)? ";
    // What follows a successful choice. The key ID is the last 16 digits of the fingerprint, and
    // the fingerprint is cut into ten groups of four with a double space after the fifth.
    const std::string second =
        "\n"
        "Key for user ID: Dup Two <dup@example.org>\n"
        "255-bit key, Key ID B43A474FF6A93E56, created 2026/12/14\n"
        "Key fingerprint = 9D1F 7366 1E92 6277 14BD  6914 B43A 474F F6A9 3E56\n";
    const struct {
        const char* name;
        std::vector<std::string> answers;
        // Counted from 0, unlike the answers, which count from 1: the answer "2" is position 1. An
        // empty value means that the run must stop.
        std::optional<std::size_t> chosen;
    } cases[] = {
        {"the second", {"2"}, 1},
        {"the first, among blanks", {" 1 "}, 0},
        {"Enter", {""}, std::nullopt},
        {"no such number", {"3"}, std::nullopt},
        {"nought", {"0"}, std::nullopt},
        {"a word", {"Dup Two"}, std::nullopt},
        {"a number and more", {"2x"}, std::nullopt},
        {"end of input", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedConsole console(c.answers);
        // What ChooseKey throws when no key is chosen: the exit code, and the word that completes
        // "nothing was ..." in the message. The caller supplies both, since only it knows what the
        // key was wanted for.
        const NoKeyChosen stop{ExitCode::KeyRingExtract, "extracted"};
        if (c.chosen) {
            const ChosenKey chosen = ChooseKey(console, "dup", two, stop);
            EXPECT_EQ(chosen.key.fingerprint, two[*c.chosen].key.fingerprint);
            // The text in second describes the second key, so the full conversation is compared
            // for that one alone.
            if (*c.chosen == 1) {
                // The "2\n" in the middle is the console's echo of the answer. With it the
                // comparison also shows that the question was asked once and that the key was
                // named after the answer, not before.
                EXPECT_EQ(console.said, list + "2\n" + second);
            }
            continue;
        }
        try {
            ChooseKey(console, "dup", two, stop);
            // Reached only if ChooseKey returns. Without this line a run that went on with some
            // key would pass, because the checks on the failure sit in the catch block.
            ADD_FAILURE() << "no key chosen, yet the run went on";
        } catch (const PgpFailure& failure) {
            EXPECT_EQ(failure.code(), ExitCode::KeyRingExtract);
            EXPECT_STREQ(failure.what(),
                         "pgp: no key was chosen for \"dup\"; nothing was extracted.");
        }
        // The record may hold more than the list: for the answer "3" the echo "3\n" follows it,
        // while at end of input nothing is echoed. Hence the comparison of the beginning alone.
        EXPECT_TRUE(console.said.starts_with(list)) << console.said;
        // No key may be named when none was chosen, or the user would believe the run had used it.
        EXPECT_EQ(console.said.find("Key for user ID"), std::string::npos) << console.said;
    }

    // A key is listed with the validity of the user ID the word matched, which is what gpg goes
    // by: Carol's key is certified, her work user ID is not.
    ScriptedConsole asked({});
    try {
        // "example" occurs in both of Carol's user IDs, and the first of them, the uncertified
        // work one, is the one taken. The console has no answers, so the call ends in a failure
        // after the list has been shown.
        ChooseKey(asked, "example", Candidates({listed[0], listed[2]}, "example", KeyRole::Any),
                  {ExitCode::KeyRingRemove, "removed"});
        ADD_FAILURE() << "no key chosen, yet the run went on";
    } catch (const PgpFailure&) {
        // The line break and the number are part of the text looked for, so Carol has to be the
        // second entry on a line of her own. Judged by the validity of her key, f, the line would
        // end in "certified".
        EXPECT_NE(asked.said.find("\n  2) Carol Work <carol@work.example>, key ID "
                                  "915984FD8B19203A, created 2026/12/14, not certified\n"),
                  std::string::npos)
            << asked.said;
    }

    // One key is named without a question.
    ScriptedConsole console({});
    // The script is empty, so if a question were asked after all, ChooseKey would find the input
    // at its end and throw instead of returning the key.
    const ChosenKey only =
        ChooseKey(console, "Dup Two", {two[1]}, {ExitCode::RsaEncryption, "encrypted"});
    EXPECT_EQ(only.key.fingerprint, two[1].key.fingerprint);
    EXPECT_EQ(console.said, second);

    // The user ID named is the one the word matched, not the key's first.
    ScriptedConsole carol({});
    // This address is in Carol's second user ID and not in her first, so naming the key by its
    // first user ID would show "Carol Work" here.
    ChooseKey(carol, "carol@example.org",
              Candidates({listed[2]}, "carol@example.org", KeyRole::Recipient),
              {ExitCode::RsaEncryption, "encrypted"});
    EXPECT_TRUE(carol.said.starts_with("\nKey for user ID: Carol <carol@example.org>\n"))
        << carol.said;
}

// The date as PGP wrote it; a date gpg gives in another form is shown as it came.
TEST(KeyChoice, AKeyIsNamedWithItsSizeIdDateAndFingerprint) {
    ColonKey key;
    // The key ID is not set separately; the ID in the expected text, B43A474FF6A93E56, is the end
    // of this fingerprint.
    key.fingerprint = "9D1F73661E92627714BD6914B43A474FF6A93E56";
    key.bits = "3072";
    // A plain number is taken as seconds since 1970 and turned into a date. The form with a T in
    // it is not such a number and passes through unchanged, and an empty date leaves the line
    // ending after "created ".
    const struct {
        const char* created;
        const char* shown;
    } cases[] = {{"1797229067", "2026/12/14"}, {"20261214T000000", "20261214T000000"}, {"", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.created);
        key.created = c.created;
        // The first line is empty on purpose: it sets the key apart from what stands above it on
        // the screen. The validity is passed in but does not appear in these lines.
        EXPECT_EQ(KeyLines({key, "Dup Two <dup@example.org>", 'f'}),
                  (std::vector<std::string>{
                      "", "Key for user ID: Dup Two <dup@example.org>",
                      std::string("3072-bit key, Key ID B43A474FF6A93E56, created ") + c.shown,
                      "Key fingerprint = 9D1F 7366 1E92 6277 14BD  6914 B43A 474F F6A9 3E56"}));
    }
}

// The letters are those of gpg's colon listing. Two of them, "-" and q, share the same words,
// since neither says that anyone vouches for the key.
TEST(KeyChoice, ValidityIsSaidInWords) {
    const struct {
        char validity;
        const char* words;
    } cases[] = {
        {'u', "your own key (ultimately trusted)"},
        {'f', "certified"},
        {'m', "certified by too few trusted signatures"},
        {'n', "marked as not valid"},
        {'-', "not certified"},
        {'q', "not certified"},
        {'r', "revoked"},
        {'e', "expired"},
        {'i', "invalid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.validity);
        EXPECT_EQ(ValidityWords(c.validity), c.words);
    }
}

// The warning comes as separate lines without line ends. With "-" it speaks of no trusted
// signature and with m of too few, while n gets a shorter and firmer text; in all three the user
// ID stands in quotes on the last line.
TEST(Recipients, PgpsWarningForAKeyThatIsNotCertifiedEnough) {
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
        EXPECT_EQ(TrustWarning(c.validity, "Carol Work <carol@work.example>"), c.warning);
    }
}

// gpg's error numbers carry the error code in the low 16 bits and the program that raised it from
// bit 24 up. 83886179 is 5 * 16777216 + 99 and 33554531 is 2 * 16777216 + 99: two sources with the
// same code, and both count as a cancel.
TEST(PassPhrasePrompt, HowTheDialogEndedARunComesFromGpgsStatusNumbers) {
    // Status lines as gpg 2.2.40 wrote them for each case.
    const struct {
        const char* name;
        // Numbers are not the whole story. The cancelled conventional decryption has none and is
        // known by CANCELED_BY_USER, while DECRYPTION_FAILED alone proves nothing about a dialog,
        // as the row without a secret key shows.
        const char* status;
        // Empty when no dialog ended the run. 83886142 and 117440574 both end in code 62, a
        // time-out, with sources 5 and 7, yet only the first came from the dialog, so the code
        // alone must not decide. A number with a letter after it is not read as far as it goes but
        // refused.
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
        // GPG_ERR_FULLY_CANCELED from the agent: the rest of the run is cancelled as well.
        {"decrypt, Cancel for the whole run", "[GNUPG:] ERROR pkdecrypt_failed 67109062\n",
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
    // The last word comes from the caller, as with the message for a key that was not chosen.
    EXPECT_EQ(PromptEndLine(PromptEnd::Cancelled, "decrypted"),
              "pgp: the pass phrase prompt was cancelled; nothing was decrypted.");
}

}  // namespace
}  // namespace tarn::pgp
