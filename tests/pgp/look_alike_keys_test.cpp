// SPDX-License-Identifier: GPL-3.0-or-later
// A key ring like a real one, with look-alikes on it: two Bobs, both certified; a key someone
// made with Bob's very user ID, not certified; a key whose user ID has no address; and user IDs
// made to steer a command line or the terminal. Whatever word names a key, tarn-pgp says which
// key it took, asks when the word means several, and never lets a user ID become options.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "invocation/commands.h"
#include "invocation/words.h"
#include "keys/colon_keys.h"
#include "keys/user_id_rows.h"
#include "pgp_fixture.h"

namespace tarn::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The keys other people made, in the order they reach the user's ring.
enum Person { kBobJones, kBob, kLookAlike, kCarl, kSteering, kControl, kPeople };
// Indexed by Person, so the order here must be that of the enum. The entries of kBob and
// kLookAlike are equal to the byte, which means only a fingerprint or key ID tells those two
// apart. In the last entry an octal escape ends after three digits, so \2332J is the byte \233
// followed by the plain characters 2J.
constexpr const char* kUserIds[kPeople] = {
    "Bob Jones <jbob@example.org>",    "Bob <bob@example.org>",
    "Bob <bob@example.org>",           "Carl Only",
    "-cuBob Smith <bob@evil.example>",
    "Bob\302\2332J <c1@evil.example>",  // U+009B, the terminal's CSI
};

// Returns the owning pointer by reference so that the suite's set-up can fill it and its tear-down
// can empty it. It is null outside that span, and the helpers below dereference it without a
// check.
std::unique_ptr<TempDir>& OthersDir() {
    static std::unique_ptr<TempDir> dir;
    return dir;
}

// Gives the slot itself, which SetUpTestSuite assigns once the key exists. Until then the string
// is empty.
std::string& FingerprintOf(Person person) {
    static std::string fingerprints[kPeople];
    return fingerprints[person];
}

// The last 16 of the fingerprint's 40 hex digits, since 40 - 24 = 16. On a slot not yet filled
// substr throws, because 24 lies beyond the end of an empty string.
std::string KeyIdOf(Person person) {
    return FingerprintOf(person).substr(24);
}

// The enum value becomes a number in the name, so Bob Jones's key is in key0.asc and Carl's in
// key3.asc. The files lie beside the others' gpg home, not in it.
fs::path KeyFileOf(Person person) {
    return OthersDir()->path() / ("key" + std::to_string(person) + ".asc");
}

// Runs gpg on the home where the other people's keys are made. The explicit --homedir keeps this
// apart from the user's ring, which the tests reach through Gpg().
ProgramRun InOthersHome(std::vector<std::string> words) {
    words.insert(words.begin(),
                 {"gpg", "--batch", "--homedir", (OthersDir()->path() / "home").string()});
    return RunProgram(words, OthersDir()->path(), {}, 60s);
}

// The line of `text` that begins with `start`, without its end; empty when there is none.
std::string LineStartingWith(const std::string& text, const std::string& start) {
    for (std::size_t at = 0; at < text.size();) {
        const auto end = text.find('\n', at);
        // With no newline left, end is npos and substr stops at the end of the text, so an
        // unfinished last line, such as a prompt waiting for its answer, is still looked at.
        std::string line = text.substr(at, end - at);
        // A terminal ends its lines with \r\n. Dropping the \r lets one expected text serve both
        // for a session's transcript and for the output of a plain run.
        if (line.ends_with('\r')) {
            line.pop_back();
        }
        if (line.starts_with(start)) {
            return line;
        }
        // Moving to text.size() after the last line ends the loop; npos + 1 would wrap to 0 and
        // start again from the top.
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return {};
}

// True if the first line that begins with `line` is also no longer than it. Text in the middle of
// a line, or a line that goes on after the expected words, does not count.
bool HasLine(const std::string& text, const std::string& line) {
    return LineStartingWith(text, line) == line;
}

// Cuts 40 digits into ten groups of four with one space between them, and two spaces at position
// 20, the middle: five groups, a wider gap, five groups.
std::string Grouped(const std::string& fingerprint) {
    std::string grouped;
    for (std::size_t at = 0; at < fingerprint.size(); at += 4) {
        grouped += (at == 0 ? "" : at == 20 ? "  " : " ") + fingerprint.substr(at, 4);
    }
    return grouped;
}

// Gives each test a ring with the user's alice and the six keys of kUserIds. The keys are made
// once for the suite in a separate home and exported to files; SetUp then imports those files into
// the test's ring and certifies three of them. Fingerprints thus stay the same from test to test,
// while a test may remove or sign keys without touching the next one's.
class LookAlikeKeys : public PgpEndToEnd {
  protected:
    static void SetUpTestSuite() {
        PgpEndToEnd::SetUpTestSuite();
        OthersDir() = std::make_unique<TempDir>();
        const fs::path home = OthersDir()->path() / "home";
        fs::create_directories(home);
        // gpg warns about a home folder that others can open, and that text would mix with the
        // output read below.
        fs::permissions(home, fs::perms::owner_all, fs::perm_options::replace);
        for (int person = 0; person < kPeople; ++person) {
            // The "--" ends the options, without which the user ID that starts with "-cu" would be
            // read as option letters. The --yes lets gpg make a second key for a user ID it
            // already has, as the look-alike needs.
            const ProgramRun made =
                InOthersHome({"--yes", "--passphrase", "", "--quick-gen-key", "--",
                              kUserIds[person], "future-default", "default", "never"});
            ASSERT_EQ(made.exitCode, 0) << made.output;
            // The newest key is the last one listed.
            const ProgramRun listed = InOthersHome({"--with-colons", "--list-keys"});
            const auto pub = listed.output.rfind("\npub:");
            // The first fpr line after a pub line belongs to the primary key; those of the subkeys
            // come later.
            const auto fpr = listed.output.find("\nfpr:", pub);
            // The newline, "fpr" and nine colons make 1 + 3 + 9 = 13 characters before the
            // fingerprint, which is 40 digits long.
            FingerprintOf(static_cast<Person>(person)) = listed.output.substr(fpr + 13, 40);
            // Exported by fingerprint, because the user ID of kBob would also fetch the
            // look-alike.
            ASSERT_EQ(InOthersHome({"--armor", "--output",
                                    KeyFileOf(static_cast<Person>(person)).string(), "--export",
                                    FingerprintOf(static_cast<Person>(person))})
                          .exitCode,
                      0);
        }
        // Making keys starts a gpg-agent for this home, and it goes on running after gpg has
        // ended. It is stopped while its folder still exists; the result is not checked.
        RunProgram({"gpgconf", "--homedir", home.string(), "--kill", "gpg-agent"}, home, {}, 30s);
    }
    static void TearDownTestSuite() {
        // The pointer is static, so without this the folder's object would live until the program
        // exits.
        OthersDir().reset();
        PgpEndToEnd::TearDownTestSuite();
    }

    void SetUp() override {
        PgpEndToEnd::SetUp();
        // The ring's own Bob is the user's second key; here Bob is someone else.
        ASSERT_EQ(Gpg({"--yes", "--delete-secret-and-public-key", Fingerprint("bob@example.org")})
                      .exitCode,
                  0);
        // Imported in the order of the enum. The numbered lists in the tests below show Bob Jones,
        // Bob and the look-alike in this same order.
        for (int person = 0; person < kPeople; ++person) {
            const ProgramRun imported =
                Gpg({"--import", KeyFileOf(static_cast<Person>(person)).string()});
            ASSERT_EQ(imported.exitCode, 0) << imported.output;
        }
        // Only these three are certified by alice. The look-alike, the steering key and the
        // control key stay uncertified, and several tests rely on the question or the "not
        // certified" mark that follows from it. Signing by fingerprint keeps kBob apart from its
        // double.
        for (const Person certified : {kBobJones, kBob, kCarl}) {
            ASSERT_EQ(Gpg({"--yes", "--local-user", "alice", "--quick-sign-key",
                           FingerprintOf(certified)})
                          .exitCode,
                      0);
        }
        // The one file a test starts with in the work folder. Checks that FilesIn(Work()) is 1
        // depend on it.
        PutWorkFile("letter.txt", "Dear Bob,\n");
    }

    std::string Letter() const { return (Work() / "letter.txt").string(); }

    // The keys (by their fingerprints) a message is encrypted to.
    std::set<std::string> EncryptedTo(const fs::path& message) {
        // A message names its recipients by the IDs of their encryption subkeys, so the ring's
        // listing is first turned into a map from those IDs back to the primary keys.
        std::map<std::string, std::string> primaryOf;  // subkey ID to the key's fingerprint
        std::string primary;
        bool wantPrimary = false;
        for (const std::string& line : Lines(Gpg({"--with-colons", "--list-keys"}).output)) {
            const std::vector<std::string> fields = ColonFields(line);
            if (fields[0] == "pub") {
                // An fpr line follows sub lines as well as pub lines. The flag lets only the first
                // one after a pub through, or a subkey's fingerprint would replace the primary's.
                wantPrimary = true;
            } else if (fields[0] == "fpr" && wantPrimary) {
                primary = fields[9];
                wantPrimary = false;
            } else if (fields[0] == "sub") {
                primaryOf[fields[4]] = primary;
            }
        }
        std::set<std::string> keys;
        // With --list-only gpg reports the recipients without decrypting, so this works for keys
        // whose secret part the user does not have.
        const ProgramRun listed =
            Gpg({"--status-fd", "1", "--list-only", "--decrypt", message.string()});
        for (const std::string& line : Lines(listed.output)) {
            if (line.starts_with("[GNUPG:] ENC_TO ")) {
                // The prefix "[GNUPG:] ENC_TO " is 16 characters long and the key ID after it 16
                // digits. An ID that is not on the ring gives an empty string, which stays in the
                // set and makes a comparison with the expected fingerprints fail.
                keys.insert(primaryOf[line.substr(16, 16)]);
            }
        }
        return keys;
    }

    // Everything a key operation could change: the keys with their signatures, and the trust
    // (without the line that dates the list).
    std::string RingState() {
        // Takes the public keys with their signatures as armoured text; the trust lines are added
        // after them. Callers compare two such strings whole.
        std::string state = Gpg({"--armor", "--export"}).output;
        for (const std::string& line : Lines(Gpg({"--export-ownertrust"}).output)) {
            if (!line.starts_with("#")) {
                state += line + "\n";
            }
        }
        return state;
    }

    // Counts folders as well as files, but does not look inside them, so a private folder left
    // behind in the work folder raises the number.
    std::size_t FilesIn(const fs::path& folder) const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }
};

TEST_F(LookAlikeKeys, EveryRowsWordNamesItsOwnKeyAloneAndTarnPgpSaysWhichKeyThatIs) {
    const std::string listing = Gpg({"--with-colons", "--with-secret", "--list-keys"}).output;
    // Builds the rows a user would pick recipients from; the words in them are then given to
    // tarn-pgp itself, to see that both agree on the key.
    const std::vector<UserIdRow> rows = UserIdRows(ReadColonKeys(listing), OfferedKeys::Recipients);
    const std::string alice = Fingerprint("alice@example.org");
    // Derives both IDs from the fingerprint: dropping 24 of 40 digits leaves the 16-digit key ID,
    // and dropping 8 more leaves the 8-digit one.
    const auto row = [](const char* name, const char* address, const std::string& fingerprint,
                        const std::string& word) {
        const std::string keyId = fingerprint.substr(24);
        return UserIdRow{name, address, keyId, keyId.substr(8), word};
    };
    // Bob's address is claimed by two keys, so it names neither of them alone.
    const UserIdRow bob = row("Bob", "bob@example.org", FingerprintOf(kBob), "0x" + KeyIdOf(kBob));
    const UserIdRow lookAlike =
        row("Bob", "bob@example.org", FingerprintOf(kLookAlike), "0x" + KeyIdOf(kLookAlike));
    // The two rows differ only by key, and they are expected in the order of their key IDs. The
    // keys are new in each run of the suite, so which one comes first has to be worked out here.
    const bool bobFirst = KeyIdOf(kBob) < KeyIdOf(kLookAlike);
    // Five rows for seven keys: the steering and control user IDs are not offered. Carl has no
    // address, so his word is the key ID, as it is for the two Bobs who share one.
    EXPECT_EQ(
        rows,
        (std::vector<UserIdRow>{
            row("Alice", "alice@example.org", alice, "<alice@example.org>"),
            bobFirst ? bob : lookAlike,
            bobFirst ? lookAlike : bob,
            row("Bob Jones", "jbob@example.org", FingerprintOf(kBobJones), "<jbob@example.org>"),
            row("Carl Only", "", FingerprintOf(kCarl), "0x" + KeyIdOf(kCarl)),
        }));

    // Holds the certified keys and alice. The look-alike is left out because its use raises a
    // question, which would end the run without a terminal; it is tried separately below.
    const std::map<std::string, std::string> keyOfWord = {
        {"<alice@example.org>", alice},
        {bob.word, FingerprintOf(kBob)},
        {"<jbob@example.org>", FingerprintOf(kBobJones)},
        {"0x" + KeyIdOf(kCarl), FingerprintOf(kCarl)},
    };
    for (const auto& [word, fingerprint] : keyOfWord) {
        SCOPED_TRACE(word);
        // Removes the last word's result, which could otherwise be taken for this one's.
        fs::remove(Work() / "letter.txt.pgp");
        // No terminal: any question would read the end of input and refuse.
        const ProgramRun run = Tarn(BuildEncryptCommand({Letter(), QuoteWord(word)}, Context()));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(EncryptedTo(Work() / "letter.txt.pgp"), std::set<std::string>{fingerprint});
        EXPECT_TRUE(HasLine(run.output, "Key fingerprint = " + Grouped(fingerprint))) << run.output;
    }

    // The look-alike is named too, by its own ID, before PGP's question about it.
    fs::remove(Work() / "letter.txt.pgp");
    const ProgramRun run = Tarn(BuildEncryptCommand({Letter(), lookAlike.word}, Context()));
    EXPECT_EQ(run.exitCode, 21) << run.output;
    EXPECT_TRUE(HasLine(run.output, "Key for user ID: Bob <bob@example.org>")) << run.output;
    // The date after "created " changes from run to run, so only the start of the line is given;
    // an empty answer would mean that no such line exists.
    EXPECT_NE(
        LineStartingWith(run.output, "255-bit key, Key ID " + KeyIdOf(kLookAlike) + ", created "),
        "")
        << run.output;
    // PGP's warning follows, set apart by an empty line.
    EXPECT_NE(run.output.find("Key fingerprint = " + Grouped(FingerprintOf(kLookAlike)) +
                              "\n\nWARNING:  Because this public key is not certified with a "
                              "trusted\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("actually belongs to: \"Bob <bob@example.org>\".\n\nAre you sure "
                              "you want to use this public key (y/N)?"),
              std::string::npos)
        << run.output;
    // The question met the end of input, which counts as no, so there must be no output for the
    // look-alike.
    EXPECT_FALSE(InWork("letter.txt.pgp"));
}

TEST_F(LookAlikeKeys, TheKeyChosenIsNamedEvenWhenQuiet) {
    const struct {
        const char* word;
        Person person;
        const char* userId;
    } cases[] = {
        {"<jbob@example.org>", kBobJones, "Bob Jones <jbob@example.org>"},
        {"<JBOB@EXAMPLE.ORG>", kBobJones, "Bob Jones <jbob@example.org>"},
        {"jones", kBobJones, "Bob Jones <jbob@example.org>"},
        {"carl", kCarl, "Carl Only"},
    };
    // The words cover an address, the same address in capitals, and parts of a name in lower case.
    // Each fits a single key, so no list is shown and the runs need no terminal.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        fs::remove(Work() / "letter.txt.pgp");
        const ProgramRun run = Tarn(BuildEncryptCommand({Letter(), c.word}, Context()));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        // Searches for both lines as one string, so the user ID must be followed directly by the
        // key ID of the same person and not by that of another key.
        EXPECT_NE(run.output.find(std::string("\nKey for user ID: ") + c.userId + "\n" +
                                  "255-bit key, Key ID " + KeyIdOf(c.person) + ", created "),
                  std::string::npos)
            << run.output;
        EXPECT_TRUE(HasLine(run.output, "Key fingerprint = " + Grouped(FingerprintOf(c.person))))
            << run.output;
        EXPECT_EQ(EncryptedTo(Work() / "letter.txt.pgp"),
                  std::set<std::string>{FingerprintOf(c.person)});
    }
    // Each word of a letter to two names its key.
    fs::remove(Work() / "letter.txt.pgp");
    // One recipient text can hold several words: the space separates "carl" from the address, and
    // the letter must go to both keys.
    const ProgramRun two =
        Tarn(BuildEncryptCommand({Letter(), "carl <jbob@example.org>"}, Context()));
    ASSERT_EQ(two.exitCode, 0) << two.output;
    EXPECT_TRUE(HasLine(two.output, "Key for user ID: Carl Only"));
    EXPECT_TRUE(HasLine(two.output, "Key for user ID: Bob Jones <jbob@example.org>"));
    EXPECT_EQ(EncryptedTo(Work() / "letter.txt.pgp"),
              (std::set<std::string>{FingerprintOf(kCarl), FingerprintOf(kBobJones)}));
}

// Bob's address, typed as PGP read words, is part of three user IDs: Bob Jones's
// (jbob@example.org), Bob's and the look-alike's.
TEST_F(LookAlikeKeys, AWordOfSeveralKeysListsThemAndOnlyANumberOfTheListGoesOn) {
    const struct {
        const char* name;
        const char* answer;
        // Nullopt marks an answer that chooses nothing: the run must then end with 21. The list
        // has three rows, so "4" is the first number beyond it, and "\x04" is Ctrl-D, the
        // terminal's end of input.
        std::optional<Person> chosen;
    } cases[] = {
        {"Bob", "2\r", kBob},
        {"the look-alike, then its question", "3\r", kLookAlike},
        {"Enter", "\r", std::nullopt},
        {"a name", "Bob\r", std::nullopt},
        {"a number not listed", "4\r", std::nullopt},
        {"end of input", "\x04", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(Work() / "letter.txt.pgp");
        auto session =
            TarnOnTerminal(BuildEncryptCommand({Letter(), "bob@example.org"}, Context()));
        ASSERT_TRUE(session->Expect("Which key do you mean (1-3)? ")) << session->Transcript();
        const std::string& listed = session->Transcript();
        EXPECT_TRUE(HasLine(listed, "\"bob@example.org\" matches more than one key:")) << listed;
        const struct {
            const char* number;
            Person person;
            const char* validity;
        } rows[] = {{"1", kBobJones, "certified"},
                    {"2", kBob, "certified"},
                    {"3", kLookAlike, "not certified"}};
        for (const auto& row : rows) {
            // Ties number, user ID and key ID together on one line. Rows 2 and 3 show the same
            // user ID, so the key ID is what tells them apart.
            const std::string line = LineStartingWith(
                listed, std::string("  ") + row.number + ") " + kUserIds[row.person] + ", key ID " +
                            KeyIdOf(row.person) + ", created ");
            // The comma belongs to the check: ", not certified" also ends with " certified", but
            // not with ", certified".
            EXPECT_TRUE(line.ends_with(std::string(", ") + row.validity)) << listed;
        }
        session->Send(c.answer);
        // Choosing the look-alike from the list does not stand in for consent: the question about
        // an uncertified key still follows, and the run waits there until it is answered.
        if (c.chosen == kLookAlike) {
            ASSERT_TRUE(session->Expect("Are you sure you want to use this public key (y/N)?"))
                << session->Transcript();
            session->Send("y\r");
        }
        const std::optional<int> code = CloseWindow(*session);
        const std::string& said = session->Transcript();
        if (c.chosen) {
            EXPECT_EQ(code, 0) << said;
            EXPECT_EQ(EncryptedTo(Work() / "letter.txt.pgp"),
                      std::set<std::string>{FingerprintOf(*c.chosen)});
            EXPECT_TRUE(HasLine(said, "Key fingerprint = " + Grouped(FingerprintOf(*c.chosen))))
                << said;
            continue;
        }
        EXPECT_EQ(code, 21) << said;
        EXPECT_TRUE(
            HasLine(said, "pgp: no key was chosen for \"bob@example.org\"; nothing was encrypted."))
            << said;
        // The fingerprint line appears once a key is taken, so its absence shows that the run
        // ended before that point.
        EXPECT_EQ(said.find("Key fingerprint"), std::string::npos) << said;
        EXPECT_EQ(FilesIn(Work()), 1u);  // the letter alone: no output, no private folder
    }
}

// The list, its question, the key chosen and the end of a run without one in the user's
// language, as gpg speaks beside them; today's English in English and C locales.
TEST_F(LookAlikeKeys, AWordOfSeveralKeysIsAskedAboutInTheUsersLanguage) {
    const struct {
        const char* name;
        const char* locale;
        const char* language;
        const char* answer;
        const char* matches;      // the line above the list
        const char* keyId;        // the words before a row's key ID
        const char* created;      // and before its date
        const char* certified;    // the end of a certified key's row
        const char* uncertified;  // and of one that is not
        const char* question;
        const char* chosen;  // the first words naming the key chosen, or why the run ended
        // Null here marks a row where no key is chosen and selects the second branch of the
        // checks. Such a row must also set exitLine, since a string is built from it there.
        const char* fingerprint;
        const char* exitLine = nullptr;  // PGP's exit line in the language, when none is chosen
    } cases[] = {
        {"German, the second", "de_DE.UTF-8", "", "2\r",
         "\"bob@example.org\" passt zu mehr als einem Schlüssel:", ", Schlüssel-ID ", ", erzeugt ",
         ", beglaubigt", ", nicht beglaubigt", "Welchen Schlüssel meinen Sie (1-3)? ",
         "Schlüssel für Benutzer-ID: ", "Schlüssel-Fingerabdruck = "},
        {"German, Enter", "de_DE.UTF-8", "", "\r",
         "\"bob@example.org\" passt zu mehr als einem Schlüssel:", ", Schlüssel-ID ", ", erzeugt ",
         ", beglaubigt", ", nicht beglaubigt", "Welchen Schlüssel meinen Sie (1-3)? ",
         "pgp: für \"bob@example.org\" wurde kein Schlüssel gewählt; es wurde nichts "
         "verschlüsselt.",
         nullptr, "pgp: Exit-Code 21 (Fehler bei der Verschlüsselung mit öffentlichem Schlüssel)."},
        {"French by LANGUAGE", "en_GB.UTF-8", "fr", "2\r",
         "\"bob@example.org\" correspond à plus d'une clef :", ", ID de clef ", ", créée le ",
         ", certifiée", ", non certifiée", "Quelle clef voulez-vous dire (1-3) ? ",
         "Clef pour l'identité : ", "Empreinte de la clef = "},
        {"Japanese, Enter", "ja_JP.UTF-8", "", "\r",
         "\"bob@example.org\" に一致する鍵が複数あります:", "、鍵 ID ", "、作成 ", "、証明済み",
         "、未証明", "どの鍵ですか? (1-3) ",
         "pgp: \"bob@example.org\" の鍵が選ばれませんでした。何も暗号化されていません。", nullptr,
         "pgp: 終了コード 21 (公開鍵暗号化エラー)。"},
        {"C with LANGUAGE", "C", "de", "2\r", "\"bob@example.org\" matches more than one key:",
         ", key ID ", ", created ", ", certified", ", not certified",
         "Which key do you mean (1-3)? ", "Key for user ID: ", "Key fingerprint = "},
        {"English", "en_US.UTF-8", "", "\r",
         "\"bob@example.org\" matches more than one key:", ", key ID ", ", created ", ", certified",
         ", not certified", "Which key do you mean (1-3)? ",
         "pgp: no key was chosen for \"bob@example.org\"; nothing was encrypted.", nullptr,
         "pgp: exit code 21 (public-key encryption error)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(Work() / "letter.txt.pgp");
        // The console window starts in the user's environment.
        ::setenv("LC_ALL", c.locale, 1);
        ::setenv("LANGUAGE", c.language, 1);
        // The child receives its copy of the environment when it starts. Both variables can
        // therefore be cleared straight after, and the later Gpg() calls of this test run without
        // them.
        auto session =
            TarnOnTerminal(BuildEncryptCommand({Letter(), "bob@example.org"}, Context()));
        ::unsetenv("LC_ALL");
        ::unsetenv("LANGUAGE");
        ASSERT_TRUE(session->Expect(c.question)) << session->Transcript();
        const std::string& listed = session->Transcript();
        EXPECT_TRUE(HasLine(listed, c.matches)) << listed;
        const std::string row = LineStartingWith(
            listed, std::string("  2) ") + kUserIds[kBob] + c.keyId + KeyIdOf(kBob) + c.created);
        // Bob's key is certified; the third, the look-alike, is not.
        EXPECT_TRUE(row.ends_with(c.certified)) << listed;
        EXPECT_TRUE(LineStartingWith(listed, "  3) ").ends_with(c.uncertified)) << listed;
        session->Send(c.answer);
        const std::optional<int> code = CloseWindow(*session);
        const std::string& said = session->Transcript();
        if (c.fingerprint != nullptr) {
            EXPECT_EQ(code, 0) << said;
            EXPECT_EQ(EncryptedTo(Work() / "letter.txt.pgp"),
                      std::set<std::string>{FingerprintOf(kBob)});
            EXPECT_TRUE(HasLine(said, std::string(c.chosen) + kUserIds[kBob])) << said;
            EXPECT_TRUE(HasLine(said, c.fingerprint + Grouped(FingerprintOf(kBob)))) << said;
        } else {
            // Only asks that the program ended by itself. The number 21 is checked through the
            // translated exit line below.
            ASSERT_TRUE(code.has_value()) << said;
            EXPECT_TRUE(HasLine(said, c.chosen)) << said;
            EXPECT_TRUE(HasLine(said, c.exitLine)) << said;
            EXPECT_FALSE(fs::exists(Work() / "letter.txt.pgp"));
        }
        // A blank line is blank in every language.
        EXPECT_EQ(said.find("Project-Id-Version"), std::string::npos) << said;
    }
}

TEST_F(LookAlikeKeys, KeyOperationsAskWhichKeyAndActOnThatOneOnly) {
    // Extract: only the key chosen is in the file.
    {
        // The extraction comes before the removal because both expect a list of three; with the
        // look-alike gone, the address would match only two keys.
        auto session = TarnOnTerminal(BuildKeyCommand(
            KeyOperation::Extract, {"bob@example.org", "", "bobkey", ""}, Context()));
        ASSERT_TRUE(session->Expect("Which key do you mean (1-3)? ")) << session->Transcript();
        session->Send("2\r");
        ASSERT_EQ(CloseWindow(*session), 0) << session->Transcript();
        // Reads the keys in the file without importing them, so the ring is unchanged for the
        // removal that follows.
        const std::string shown =
            Gpg({"--with-colons", "--show-keys", (Own() / "bobkey.pgp").string()}).output;
        EXPECT_NE(shown.find(FingerprintOf(kBob)), std::string::npos) << shown;
        EXPECT_EQ(shown.find(FingerprintOf(kBobJones)), std::string::npos) << shown;
        EXPECT_EQ(shown.find(FingerprintOf(kLookAlike)), std::string::npos) << shown;
    }
    // Remove: the look-alike goes, both Bobs stay.
    {
        auto session =
            TarnOnTerminal(BuildKeyCommand(KeyOperation::Remove, {"bob@example.org"}, Context()));
        ASSERT_TRUE(session->Expect("Which key do you mean (1-3)? ")) << session->Transcript();
        session->Send("3\r");
        // The choice from the list only names the key. Deleting it still takes a yes of its own.
        ASSERT_TRUE(session->Expect("Delete this key from the keyring? (y/N)"))
            << session->Transcript();
        session->Send("y\r");
        ASSERT_EQ(CloseWindow(*session), 0) << session->Transcript();
        // gpg ends with an error when a listed key is not there. Asking by fingerprint matters, as
        // the user ID would still find the real Bob.
        EXPECT_NE(Gpg({"--list-keys", FingerprintOf(kLookAlike)}).exitCode, 0);
        EXPECT_EQ(Gpg({"--list-keys", FingerprintOf(kBob)}).exitCode, 0);
        EXPECT_EQ(Gpg({"--list-keys", FingerprintOf(kBobJones)}).exitCode, 0);
    }
}

TEST_F(LookAlikeKeys, NoKeyChosenForAKeyOperationChangesNothingAndEndsWithItsCode) {
    // A second key of the user's own, so that "alice" means two own keys.
    ASSERT_EQ(Gpg({"--passphrase", "", "--quick-gen-key", "Alice Laptop <alice@laptop.example>",
                   "future-default", "default", "never"})
                  .exitCode,
              0);
    const struct {
        const char* name;
        KeyOperation operation;
        KeyFields fields;
        int code;
        // The word the question is about, not always the first field. In the last row the key to
        // sign is clear and "alice" is the word with two matches. In the row before it both words
        // are ambiguous, and the key to be signed is asked about first.
        const char* word;
        const char* notDone;
    } cases[] = {
        {"extract",
         KeyOperation::Extract,
         {"bob@example.org", "", "bobkey", ""},
         13,
         "bob@example.org",
         "extracted"},
        {"remove", KeyOperation::Remove, {"bob@example.org"}, 16, "bob@example.org", "removed"},
        {"edit trust",
         KeyOperation::EditTrust,
         {"bob@example.org"},
         14,
         "bob@example.org",
         "changed"},
        {"remove a signature",
         KeyOperation::RemoveSignature,
         {"bob@example.org"},
         19,
         "bob@example.org",
         "removed"},
        {"sign their key",
         KeyOperation::Sign,
         {"bob@example.org", "alice"},
         18,
         "bob@example.org",
         "signed"},
        {"sign with which own key",
         KeyOperation::Sign,
         {"<jbob@example.org>", "alice"},
         18,
         "alice",
         "signed"},
    };
    // Taken once, after the second own key is made. No row may change the ring, so each one is
    // compared with this same state.
    const std::string before = RingState();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto session = TarnOnTerminal(BuildKeyCommand(c.operation, c.fields, Context()));
        // The upper number is left open, as the address matches three keys and "alice" two.
        ASSERT_TRUE(session->Expect("Which key do you mean (1-")) << session->Transcript();
        EXPECT_TRUE(HasLine(session->Transcript(),
                            std::string("\"") + c.word + "\" matches more than one key:"))
            << session->Transcript();
        session->Send("\r");
        EXPECT_EQ(CloseWindow(*session), c.code) << session->Transcript();
        EXPECT_TRUE(HasLine(session->Transcript(), std::string("pgp: no key was chosen for \"") +
                                                       c.word + "\"; nothing was " + c.notDone +
                                                       "."))
            << session->Transcript();
        // A plain true or false keeps two armoured exports out of the output when the states
        // differ.
        EXPECT_TRUE(RingState() == before) << "the ring changed";
        EXPECT_FALSE(fs::exists(Own() / "bobkey.pgp"));
    }
}

// The user's own key for -u is chosen as any other, and it is the key that signs.
TEST_F(LookAlikeKeys, TheOwnKeyChosenForSigningIsTheOneThatSigns) {
    ASSERT_EQ(Gpg({"--passphrase", "", "--quick-gen-key", "Alice Laptop <alice@laptop.example>",
                   "future-default", "default", "never"})
                  .exitCode,
              0);
    const std::string laptop = Fingerprint("alice@laptop.example");
    // Collects who signed a file from gpg's VALIDSIG lines: the prefix is 18 characters long and
    // the 40-digit fingerprint comes next. A file without a valid signature gives an empty set,
    // which fails the comparison.
    const auto signers = [&](const fs::path& file) {
        std::set<std::string> found;
        const ProgramRun checked = Gpg({"--status-fd", "1", "--decrypt", file.string()});
        for (const std::string& line : Lines(checked.output)) {
            if (line.starts_with("[GNUPG:] VALIDSIG ")) {
                found.insert(line.substr(18, 40));
            }
        }
        return found;
    };
    // Signing a file: the words as tarn-pgp takes them, Tarn composing no -u there.
    {
        PtySession session({TARN_PGP_PATH, "+VERBOSE=0", "-s", "letter.txt", "-u", "alice"},
                           Work());
        ASSERT_TRUE(session.Expect("Which key do you mean (1-2)? ")) << session.Transcript();
        // The laptop key was added after alice's first key and is second in the list. Picking it
        // shows that the answer counts, not just the first match.
        session.Send("2\r");
        EXPECT_EQ(session.WaitExit(), 0) << session.Transcript();
        EXPECT_TRUE(HasLine(session.Transcript(), "Key fingerprint = " + Grouped(laptop)))
            << session.Transcript();
        EXPECT_EQ(signers(Work() / "letter.txt.pgp"), std::set<std::string>{laptop});
        // The next two parts write to or check the same file name, so each part removes its own
        // result.
        fs::remove(Work() / "letter.txt.pgp");
    }
    // Encrypting and signing: the letter is signed by the key chosen.
    {
        // The recipient is given as a full address that fits one key, so the only question in this
        // run is about the signing key.
        PtySession session({TARN_PGP_PATH, "+VERBOSE=0", "-es", "letter.txt", "<alice@example.org>",
                            "-u", "alice"},
                           Work());
        ASSERT_TRUE(session.Expect("Which key do you mean (1-2)? ")) << session.Transcript();
        session.Send("2\r");
        EXPECT_EQ(session.WaitExit(), 0) << session.Transcript();
        EXPECT_EQ(signers(Work() / "letter.txt.pgp"), std::set<std::string>{laptop});
        fs::remove(Work() / "letter.txt.pgp");
    }
    // No key chosen: nothing is signed.
    {
        PtySession session({TARN_PGP_PATH, "+VERBOSE=0", "-s", "letter.txt", "-u", "alice"},
                           Work());
        ASSERT_TRUE(session.Expect("Which key do you mean (1-2)? ")) << session.Transcript();
        session.Send("\r");
        // Signing alone ends with 20 when no key is chosen, where encryption ends with 21.
        EXPECT_EQ(session.WaitExit(), 20) << session.Transcript();
        EXPECT_TRUE(HasLine(session.Transcript(),
                            "pgp: no key was chosen for \"alice\"; nothing was signed."))
            << session.Transcript();
        EXPECT_FALSE(InWork("letter.txt.pgp"));
    }
    // Signing a key: the certification is by the key chosen.
    {
        auto session = TarnOnTerminal(
            BuildKeyCommand(KeyOperation::Sign, {"<jbob@example.org>", "alice"}, Context()));
        ASSERT_TRUE(session->Expect("Which key do you mean (1-2)? ")) << session->Transcript();
        session->Send("2\r");
        ASSERT_TRUE(session->Expect("Really sign")) << session->Transcript();
        session->Send("y\r");
        EXPECT_EQ(CloseWindow(*session), 0) << session->Transcript();
        // Alice's first key certified Bob Jones in SetUp, so that a signature exists proves
        // nothing here. The listing is searched for the laptop key's own 16-digit ID, with colons
        // on both sides so that it must fill a whole field.
        const std::string sigs =
            Gpg({"--with-colons", "--list-sigs", FingerprintOf(kBobJones)}).output;
        EXPECT_NE(sigs.find(":" + laptop.substr(24) + ":"), std::string::npos) << sigs;
    }
}

// The secret ring is where a secret key to extract is looked for: Bob's keys there are others'.
TEST_F(LookAlikeKeys, ASecretKeyIsLookedForAmongTheSecretKeys) {
    // On the public ring this address matches three keys, but none of them has a secret part here.
    // The run must end with not found, and with no list, although there is no terminal to ask on.
    const ProgramRun run = Tarn(BuildKeyCommand(
        KeyOperation::Extract, {"bob@example.org", "", "out", "secring.pgp"}, Context()));
    EXPECT_EQ(run.exitCode, 13) << run.output;
    EXPECT_TRUE(HasLine(run.output, "Key not found in key ring 'secring.pgp'.")) << run.output;
    EXPECT_FALSE(fs::exists(Own() / "out.pgp"));
}

// A user ID that begins like options, chosen or typed whole, is refused as it is: it turns
// neither encryption into conventional encryption nor anything into a key operation.
TEST_F(LookAlikeKeys, AQuotedWordIsNeverOptionLetters) {
    // The inner quotes are part of the text, so the word reaches the composer as a user would type
    // it, with its spaces held together.
    const std::string steering = "\"-cuBob Smith <bob@evil.example>\"";
    const std::string refusal =
        "pgp: \"-cuBob Smith <bob@evil.example>\" is neither options nor a name tarn-pgp takes: "
        "name a key by another part of its user ID, its <address> or its 0x key ID, and a file "
        "as ./NAME.";
    const struct {
        const char* name;
        // A function, so that the command line is composed inside the loop, under that row's
        // trace.
        std::function<Outcome<CommandLine>()> compose;
    } cases[] = {
        {"encrypt",
         [&] {
             return BuildEncryptCommand({Letter(), steering}, Context());
         }},
        {"encrypt and sign",
         [&] {
             // A good name stands before the bad one: the whole command must be refused, not
             // carried out for carl alone.
             return BuildEncryptCommand({Letter(), "carl " + steering, false, false, true},
                                        Context());
         }},
        {"remove a key",
         [&] { return BuildKeyCommand(KeyOperation::Remove, {steering}, Context()); }},
        {"extract a key",
         [&] {
             return BuildKeyCommand(KeyOperation::Extract, {steering, "", "out", ""}, Context());
         }},
    };
    const std::string before = RingState();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = Tarn(c.compose());
        // The same code for encryption and key operations, which shows that the word is refused
        // before either begins.
        EXPECT_EQ(run.exitCode, 5) << run.output;
        EXPECT_TRUE(HasLine(run.output, refusal)) << run.output;
        // The first letter is left off to match both "Passphrase" and "passphrase". A prompt for
        // one would mean that the "c" in "-cu" had been taken as conventional encryption.
        EXPECT_EQ(run.output.find("assphrase"), std::string::npos) << run.output;
        EXPECT_EQ(FilesIn(Work()), 1u);
        EXPECT_FALSE(fs::exists(Own() / "out.pgp"));
        EXPECT_TRUE(RingState() == before) << "the ring changed";
    }
}

// A group in gpg.conf is no key tarn-pgp can name: given to gpg alone with the other names left
// out, it would make a letter those never get.
TEST_F(LookAlikeKeys, ALetterIsNeverMadeForFewerThanItsNames) {
    // Within gpg, "friends" now expands to Carl's key, while no user ID on the ring contains that
    // word.
    WriteFile(Home() / "gpg.conf", "group friends = " + FingerprintOf(kCarl) + "\n");
    // The first name is certified and would work by itself. The run must still fail as a whole, so
    // that no letter is written that only Bob Jones can read.
    const ProgramRun run =
        Tarn(BuildEncryptCommand({Letter(), "<jbob@example.org> friends"}, Context()));
    EXPECT_EQ(run.exitCode, 21) << run.output;
    EXPECT_TRUE(HasLine(run.output, "Cannot find the public key matching userid 'friends'"))
        << run.output;
    EXPECT_TRUE(HasLine(run.output, "pgp: nothing was encrypted.")) << run.output;
    EXPECT_EQ(FilesIn(Work()), 1u);
}

// Extract a Key with no Key File: PGP asks for one. A bare name given there is the user's own
// file, in the home folder, as a bare name in the Key File box is.
// The user's home folder, for as long as it lives.
class HomeFolder {
  public:
    // The old value is copied before the body replaces it. The folder is declared first among the
    // members, so it exists by the time its path is used.
    HomeFolder() : saved_(std::getenv("HOME") ? std::getenv("HOME") : "") {
        ::setenv("HOME", folder_.path().c_str(), 1);
    }
    // The destructor's body runs before the members are destroyed, so HOME already points back to
    // the old place when the folder goes.
    ~HomeFolder() { ::setenv("HOME", saved_.c_str(), 1); }
    // Two copies would each put HOME back, the first of them while the other was still in use.
    HomeFolder(const HomeFolder&) = delete;
    HomeFolder& operator=(const HomeFolder&) = delete;

    const fs::path& path() const { return folder_.path(); }

  private:
    TempDir folder_;
    std::string saved_;
};

TEST_F(LookAlikeKeys, AKeyFileAskedForIsNamedAfterTheKeyAndABareAnswerGoesHome) {
    // Has to exist before a session starts, because the child takes HOME from the environment at
    // that moment.
    const HomeFolder home;
    const struct {
        const char* name;
        const char* userId;
        const char* answer;
        // The path is compared with the one in the program's message, which has links resolved.
        // Only the folder goes through canonical: that call throws for a path that does not exist,
        // and the file is not written yet.
        fs::path written;
        const char* said;
    } cases[] = {
        {"a bare name", "<jbob@example.org>", "jbob\r", fs::canonical(home.path()) / "jbob.pgp",
         "Extract the above key into which file?"},
        {"a name with a folder", "<jbob@example.org>", "./jbob\r",
         fs::canonical(Own()) / "jbob.pgp", "Extract the above key into which file?"},
        {"every key", "", "all\r", fs::canonical(home.path()) / "all.pgp",
         "Extract the keys into which file?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The empty third field is the file name, and leaving it out is what makes the program
        // ask. An empty user ID asks for all keys, with a question of its own.
        auto session = TarnOnTerminal(
            BuildKeyCommand(KeyOperation::Extract, {c.userId, "", "", ""}, Context()));
        ASSERT_TRUE(session->Expect(c.said)) << session->Transcript();
        const std::string asked = session->Transcript();
        if (*c.userId != '\0') {
            EXPECT_TRUE(HasLine(asked, "Key for user ID: Bob Jones <jbob@example.org>")) << asked;
        } else {
            EXPECT_TRUE(HasLine(asked, "Extracting all keys from key ring: 'pubring.kbx'."))
                << asked;
        }
        session->Send(c.answer);
        EXPECT_EQ(CloseWindow(*session), 0) << session->Transcript();
        EXPECT_TRUE(
            HasLine(session->Transcript(), "Key extracted to file '" + c.written.string() + "'."))
            << session->Transcript();
        EXPECT_TRUE(fs::exists(c.written));
    }
    // Three rows but two files: jbob.pgp and all.pgp. The answer "./jbob" names a folder, so that
    // file went to the folder the program runs in.
    EXPECT_EQ(FilesIn(home.path()), 2u);
}

// What is made to be given away can be read as the user's umask allows; a text decrypted and a
// secret key stay the user's alone.
class FileModes : public PgpEndToEnd {
  protected:
    // The mask belongs to the whole process and is put back first, so that the base class cleans
    // up under the original one.
    void TearDown() override {
        ::umask(saved_);
        PgpEndToEnd::TearDown();
    }
    // Keeps the nine read, write and execute bits and drops set-ID and sticky bits, so that the
    // result can be compared with a plain mode.
    static fs::perms Mode(const fs::path& file) {
        return fs::status(file).permissions() & fs::perms::all;
    }
    std::string Full(const std::string& name) const { return (Work() / name).string(); }

    // umask can be read only by setting it: this call sets 022 and returns the old mask, which is
    // kept for TearDown. It runs when the fixture object is made, before SetUp.
    mode_t saved_ = ::umask(022);
};

TEST_F(FileModes, SharedFilesFollowTheUmaskWhilePlainTextAndSecretKeysStayPrivate) {
    using P = fs::perms;
    // These are 0666 with the bits of the mask removed: 022 leaves 0644, 027 leaves 0640, and 077
    // leaves 0600. The last two rows expect 0600 under 022 as well, so there the privacy cannot
    // come from the mask.
    const P everyone = P::owner_read | P::owner_write | P::group_read | P::others_read;
    const P group = P::owner_read | P::owner_write | P::group_read;
    const P owner = P::owner_read | P::owner_write;
    const struct {
        const char* name;
        mode_t umask;
        std::function<Outcome<CommandLine>()> compose;
        fs::path written;
        P mode;
    } cases[] = {
        {"ciphertext", 022,
         [&] {
             return BuildEncryptCommand({Full("a.txt"), "bob"}, Context());
         },
         Work() / "a.txt.pgp", everyone},
        {"ciphertext, armoured, umask 027", 027,
         [&] {
             return BuildEncryptCommand({Full("a.txt"), "bob", true}, Context());
         },
         Work() / "a.txt.asc", group},
        {"conventional", 022,
         [&] {
             return BuildEncryptCommand({Full("a.txt"), "", false, false, false, true}, Context());
         },
         Work() / "a.txt.pgp", everyone},
        {"signed", 022, [&] { return BuildSignCommand({Full("a.txt")}, Context()); },
         Work() / "a.txt.pgp", everyone},
        {"separate signature", 022,
         [&] {
             return BuildSignCommand({Full("a.txt"), true}, Context());
         },
         Work() / "a.txt.sig", everyone},
        {"public key", 022,
         [&] {
             return BuildKeyCommand(KeyOperation::Extract, {"bob", "", "bob", ""}, Context());
         },
         Own() / "bob.pgp", everyone},
        {"public key, umask 077", 077,
         [&] {
             return BuildKeyCommand(KeyOperation::Extract, {"bob", "", "bob", ""}, Context());
         },
         Own() / "bob.pgp", owner},
        {"secret key", 022,
         [&] {
             return BuildKeyCommand(KeyOperation::Extract, {"bob", "", "bob", "secring.pgp", true},
                                    Context());
         },
         Own() / "bob.asc", owner},
        {"decrypted text", 022, [&] { return BuildDecryptCommand({Full("b.txt.pgp")}, Context()); },
         Work() / "b.txt", owner},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PutWorkFile("a.txt", "to be given away\n");
        ::umask(077);
        // Prepares the input of the decryption row, though it runs for each row. It is made under
        // 077, and the row's own mask is set only afterwards.
        ASSERT_EQ(
            Gpg({"--recipient", "bob", "--output", Full("b.txt.pgp"), "--encrypt", Full("a.txt")})
                .exitCode,
            0);
        ::umask(c.umask);
        // The child inherits the mask when it starts, so the row's mask must be in force by now.
        auto session = TarnOnTerminal(c.compose());
        // The only row with a new pass phrase to type; without these answers the session would
        // wait at the prompt.
        if (std::string(c.name) == "conventional") {
            ASSERT_TRUE(EnterNewPassPhrase(*session, "Enter passphrase", "Seven-lamps-of-9!"))
                << session->Transcript();
        }
        EXPECT_EQ(CloseWindow(*session), 0) << session->Transcript();
        EXPECT_EQ(Mode(c.written), c.mode);
        // Three rows write a.txt.pgp and two write bob.pgp. A file left over would bring its old
        // mode into the next check, or make the program ask about overwriting it.
        fs::remove(c.written);
        // gpg does not replace an existing output file unasked, so the next round needs this name
        // free.
        fs::remove(Work() / "b.txt.pgp");
    }
}

}  // namespace
}  // namespace tarn::testing
