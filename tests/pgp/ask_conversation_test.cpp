// SPDX-License-Identifier: GPL-3.0-or-later
// Conversations in the console window, on a terminal as it runs tarn-pgp: PGP's question before
// encrypting to a key that is not certified, a pass-phrase dialog the user cancels, and the pass
// phrase asked on the console itself while a screen reader listens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "invocation/commands.h"
#include "invocation/console_environment.h"
#include "pgp_fixture.h"

namespace tarn::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Runs tarn-pgp, on a pseudo-terminal where an answer is to be typed, and judges it by its
// transcript, its exit code and the files it leaves. A fixture prepares keys and files in SetUp; a
// test then builds a command, starts it with TarnOnTerminal, waits with Expect, answers with Send
// and takes the status from CloseWindow. The order matters: an answer goes out once its question
// is on the screen, and the final checks read the transcript after the window has closed. The rows
// of a table share one key ring and one work folder, so the loops restore what a row may have
// changed.
constexpr const char* kQuestion = "Are you sure you want to use this public key (y/N)?";
// Asked once the encryption has succeeded, when the user could not read the result and the
// original is about to go.
constexpr const char* kWipeQuestion = "Wipe the original anyway (y/N)?";

// Counts matches by searching on from one character past the last start, so overlapping ones count
// too: "aa" is in "aaa" twice. An empty part would match at every position and give the text's
// length plus one.
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// Dan's key with two user IDs, made in a GnuPG home of his own (his secret key stays there) and
// added to the user's key ring as Add Key does: valid, but certified by no one the user trusts.
class UncertifiedRecipient : public PgpEndToEnd {
  protected:
    void SetUp() override {
        PgpEndToEnd::SetUp();
        // Made before an ASSERT here can leave this method, because TearDown runs even after a
        // failed SetUp and uses dan_.
        dan_ = std::make_unique<TempDir>();
        // gpg warns about a home folder that others can open, so it is closed to everyone but its
        // owner.
        fs::permissions(dan_->path(), fs::perms::owner_all, fs::perm_options::replace);
        // An empty pass phrase leaves the secret key unprotected, so no dialog opens when Dan
        // decrypts later.
        ASSERT_EQ(InDansHome({"--passphrase", "", "--quick-gen-key", "Dan <dan@example.org>",
                              "future-default", "default", "never"})
                      .exitCode,
                  0);
        // A second user ID on the same key, so that two names lead to one key and must bring one
        // question.
        ASSERT_EQ(
            InDansHome({"--quick-add-uid", "dan@example.org", "Dan at Work <dan@work.example>"})
                .exitCode,
            0);
        // Both exchanged key files lie in Dan's folder and not in Work(), where FilesInWork()
        // would count them.
        const fs::path key = dan_->path() / "dan.asc";
        ASSERT_EQ(InDansHome({"--armor", "--output", key.string(), "--export", "dan"}).exitCode, 0);
        // An import certifies nothing: Dan's own signatures bind his user IDs to the key, but gpg
        // finds no trusted signature on them.
        ASSERT_EQ(Gpg({"--import", key.string()}).exitCode, 0);
        // Dan knows the user's keys, so that he can check a signature.
        const fs::path theirs = dan_->path() / "theirs.asc";
        ASSERT_EQ(
            Gpg({"--armor", "--output", theirs.string(), "--export", "alice", "bob"}).exitCode, 0);
        ASSERT_EQ(InDansHome({"--import", theirs.string()}).exitCode, 0);
        dansFingerprint_ = Fingerprint("dan@example.org");
        // The key ID is taken from offset 24 of the fingerprint to its end, which gives the 16
        // digits wanted only if there are 40 in all.
        ASSERT_EQ(dansFingerprint_.size(), 40u);
        // letter.txt is the one file in Work() when a test starts; the tests that expect
        // FilesInWork() to be 1 rely on this.
        PutWorkFile("letter.txt", "Dear Dan,\n");
    }

    void TearDown() override {
        // Dan's home has an agent of its own, which could otherwise outlive the test. It is
        // stopped while dan_ still holds the folder.
        RunProgram({"gpgconf", "--homedir", dan_->path().string(), "--kill", "gpg-agent"},
                   dan_->path(), {}, 30s);
        PgpEndToEnd::TearDown();
    }

    // Runs gpg as Dan: --homedir keeps it off the user's key ring, and --batch keeps it from
    // asking. It runs in Work(), so names such as back.txt and letter.txt.pgp can be given bare.
    // Without --yes it fails where the output file exists already.
    ProgramRun InDansHome(std::vector<std::string> words) {
        words.insert(words.begin(), {"gpg", "--batch", "--homedir", dan_->path().string()});
        return RunProgram(words, Work(), {}, 60s);
    }

    std::unique_ptr<PtySession> Encrypt(const EncryptRequest& request) {
        return TarnOnTerminal(BuildEncryptCommand(request, Context()));
    }
    // Sets the file and the user IDs only; the flags for armour, wiping and signing keep their
    // defaults.
    EncryptRequest To(const std::string& userIds) const {
        return {(Work() / "letter.txt").string(), userIds};
    }

    // What gpg keeps about trust: the ownertrust list, every key's and user ID's validity and
    // the trust database itself.
    std::string TrustState() {
        std::string state;
        for (const std::string& line : Lines(Gpg({"--export-ownertrust"}).output)) {
            // gpg heads this list with comment lines that carry the time, so two lists of the same
            // trust would differ if these were kept.
            if (!line.starts_with("#")) {
                state += line + "\n";
            }
        }
        for (const std::string& line : Lines(Gpg({"--with-colons", "--list-keys"}).output)) {
            // The second field of these records is the validity, so a key that became trusted
            // shows up here even if no ownertrust changed.
            if (line.starts_with("pub:") || line.starts_with("uid:")) {
                state += line + "\n";
            }
        }
        // The database is read last because listing the keys may itself bring it up to date.
        return state + ReadFile(Home() / "trustdb.gpg");
    }

    // Counts the entries directly in the folder, hidden ones too, without going into folders, so a
    // leftover private folder adds one.
    std::size_t FilesInWork() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(Work()), fs::directory_iterator()));
    }

    std::unique_ptr<TempDir> dan_;
    std::string dansFingerprint_;
};

// A yes must hold for one run. If it were remembered, the next row would wait for kQuestion in
// vain, and the trust compared after each row would differ from the trust taken before the first.
TEST_F(UncertifiedRecipient, AsksOncePerKeyAndYesEncryptsToItForThisRunOnly) {
    const struct {
        const char* name;
        EncryptRequest request;
        const char* output;
    } cases[] = {
        {"named twice", To("dan dan"), "letter.txt.pgp"},
        {"named by both user IDs", To("dan@example.org dan@work.example"), "letter.txt.pgp"},
        {"signed, with a certified recipient too",
         {(Work() / "letter.txt").string(), "bob dan", true, false, true},
         "letter.txt.asc"},
        {"original wiped",
         {(Work() / "letter.txt").string(), "dan", false, true},
         "letter.txt.pgp"},
    };
    const std::string trust = TrustState();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each row, as a row that wipes takes it away.
        PutWorkFile("letter.txt", "Dear Dan,\n");
        // Rows share output names. A file left by the row before would stand in the way of the new
        // one and could pass for its result.
        fs::remove(Work() / c.output);

        auto session = Encrypt(c.request);
        ASSERT_TRUE(session->Expect(kQuestion)) << session->Transcript();
        session->Send("y\r");
        if (c.request.wipe) {
            // Dan alone can read the result.
            ASSERT_TRUE(session->Expect(kWipeQuestion)) << session->Transcript();
            session->Send("y\r");
        }
        // An optional without a value never equals 0, so a run that yields no exit status fails
        // here too.
        ASSERT_EQ(CloseWindow(*session), 0) << session->Transcript();

        const std::string& said = session->Transcript();
        EXPECT_EQ(Count(said, kQuestion), 1u) << said;
        // The quoted name stops at Dan, because either of his user IDs may be the one shown.
        for (const std::string& line :
             {std::string("Key for user ID: Dan"),
              "-bit key, Key ID " + dansFingerprint_.substr(24) + ", created ",
              std::string("WARNING:  Because this public key is not certified with a trusted"),
              std::string("actually belongs to: \"Dan")}) {
            EXPECT_NE(said.find(line), std::string::npos) << line << "\n" << said;
        }
        // This is gpg's own question about such a key; had it come through, the user would be
        // asked twice.
        EXPECT_EQ(said.find("Use this key anyway"), std::string::npos) << said;
        // --status-fd 1 puts gpg's status lines into the captured output. GOODSIG needs the
        // signer's public key, which Dan got in SetUp, and --yes lets back.txt replace that of the
        // row before.
        const ProgramRun back = InDansHome(
            {"--status-fd", "1", "--yes", "--output", "back.txt", "--decrypt", c.output});
        ASSERT_EQ(back.exitCode, 0) << back.output;
        EXPECT_EQ(WorkFile("back.txt"), "Dear Dan,\n");
        EXPECT_EQ(back.output.find("GOODSIG") != std::string::npos, c.request.sign) << back.output;
        EXPECT_EQ(InWork("letter.txt"), !c.request.wipe);
        EXPECT_EQ(TrustState(), trust) << "trust changed";
    }
}

// letter.txt is not rewritten between rows, because each refusal must leave it as it was.
TEST_F(UncertifiedRecipient, AnythingButYesWritesNothingAndEndsWithPgpsCode) {
    const struct {
        const char* name;
        // \x04 is Ctrl-D, which a terminal in line mode turns into end of input when the line is
        // empty.
        const char* answer;
        // Wiping depends on a finished encryption, so a refused run must keep the original even
        // when this is set.
        bool wipe;
    } cases[] = {
        {"n", "n\r", false},
        {"Enter", "\r", false},
        {"another word", "sure\r", false},
        {"end of input", "\x04", false},
        {"n, original to be wiped", "n\r", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto session = Encrypt({(Work() / "letter.txt").string(), "dan", false, c.wipe});
        ASSERT_TRUE(session->Expect(kQuestion)) << session->Transcript();
        session->Send(c.answer);
        EXPECT_EQ(CloseWindow(*session), 21) << session->Transcript();
        EXPECT_NE(session->Transcript().find("pgp: exit code 21 (public-key encryption error)."),
                  std::string::npos)
            << session->Transcript();
        EXPECT_EQ(WorkFile("letter.txt"), "Dear Dan,\n");
        EXPECT_EQ(FilesInWork(), 1u);  // no output and no private folder
    }
}

// The question and the last lines in the user's language, as gpg speaks beside them, and the yes
// of that language along with "y"; today's English, and only "y", in English and C locales.
TEST_F(UncertifiedRecipient, AsksInTheUsersLanguageAndTakesItsYes) {
    const struct {
        const char* name;
        const char* locale;
        // gettext puts LANGUAGE before LC_ALL but ignores it in the C locale. The French row
        // relies on the first rule, the row with C and de on the second; an empty value leaves the
        // choice to LC_ALL.
        const char* language;
        const char* question;
        // The French row answers with a capital O although the question shows a small one, so case
        // must not matter.
        const char* answer;
        // Null marks the rows that say yes and so picks the branch of checks below. The lines of a
        // refusal are joined by \r\n, so nothing may come between them.
        const char* refusal;    // the last lines when the answer is not yes
        const char* made = "";  // the line before the file's name when it is yes
    } cases[] = {
        {"German, j", "de_DE.UTF-8", "",
         "Sind Sie sicher, dass Sie diesen öffentlichen Schlüssel verwenden möchten (j/N)? ", "j\r",
         nullptr, "Verschlüsselte Datei: "},
        {"German, y as scripts answer", "de_DE.UTF-8", "",
         "Sind Sie sicher, dass Sie diesen öffentlichen Schlüssel verwenden möchten (j/N)? ", "y\r",
         nullptr, "Verschlüsselte Datei: "},
        {"German, n", "de_DE.UTF-8", "",
         "Sind Sie sicher, dass Sie diesen öffentlichen Schlüssel verwenden möchten (j/N)? ", "n\r",
         "pgp: es wurde nichts verschlüsselt.\r\n"
         "pgp: Exit-Code 21 (Fehler bei der Verschlüsselung mit öffentlichem Schlüssel)."},
        {"French by LANGUAGE, o", "en_GB.UTF-8", "fr",
         "Voulez-vous vraiment utiliser cette clef publique (o/N) ? ", "O\r", nullptr,
         "Fichier chiffré : "},
        {"Japanese, n", "ja_JP.UTF-8", "", "本当にこの公開鍵を使いますか? (y/N) ", "n\r",
         "pgp: 何も暗号化されていません。\r\npgp: 終了コード 21 (公開鍵暗号化エラー)。"},
        {"English, j is no", "en_US.UTF-8", "",
         "Are you sure you want to use this public key (y/N)? ", "j\r",
         "pgp: nothing was encrypted.\r\npgp: exit code 21 (public-key encryption error)."},
        {"C with LANGUAGE, j is no", "C", "de",
         "Are you sure you want to use this public key (y/N)? ", "j\r",
         "pgp: nothing was encrypted.\r\npgp: exit code 21 (public-key encryption error)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PutWorkFile("letter.txt", "Dear Dan,\n");
        // Without this the file of an earlier yes would still be there when a refusal is checked.
        fs::remove(Work() / "letter.txt.pgp");
        // The console window starts in the user's environment.
        ::setenv("LC_ALL", c.locale, 1);
        ::setenv("LANGUAGE", c.language, 1);
        auto session = Encrypt(To("dan"));
        ::unsetenv("LC_ALL");
        ::unsetenv("LANGUAGE");
        // Both variables are gone before this ASSERT, which could leave the test and pass the
        // locale on to later ones.
        ASSERT_TRUE(session->Expect(c.question)) << session->Transcript();
        session->Send(c.answer);
        // The console's own last line, which names the status, speaks the language too.
        const std::optional<int> ended = CloseWindow(*session);
        // ended is dereferenced below, so a run without a status has to stop here.
        ASSERT_TRUE(ended.has_value()) << session->Transcript();
        EXPECT_EQ(InWork("letter.txt.pgp"), c.refusal == nullptr) << session->Transcript();
        if (c.refusal == nullptr) {
            EXPECT_EQ(*ended, 0) << session->Transcript();
            // canonical resolves links in the path and throws if the file is missing. The terminal
            // turns a newline into \r\n, and matching it shows that the name ends the line.
            EXPECT_NE(session->Transcript().find(std::string(c.made) +
                                                 fs::canonical(Work() / "letter.txt.pgp").string() +
                                                 "\r\n"),
                      std::string::npos)
                << session->Transcript();
        } else {
            EXPECT_NE(session->Transcript().find(std::string(c.refusal) + "\r\n"),
                      std::string::npos)
                << session->Transcript();
        }
    }
}

TEST_F(UncertifiedRecipient, AKeyCertifiedByTheUsersOwnKeyIsNotAskedAbout) {
    // Signing without naming a user ID certifies all of Dan's, so it does not matter which of them
    // the request matches.
    ASSERT_EQ(
        Gpg({"--yes", "--local-user", "alice", "--quick-sign-key", dansFingerprint_}).exitCode, 0);
    // No terminal: a question would read end of input and refuse.
    const ProgramRun run = Tarn(BuildEncryptCommand(To("dan"), Context()));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find(kQuestion), std::string::npos) << run.output;
    EXPECT_EQ(InDansHome({"--output", "back.txt", "--decrypt", "letter.txt.pgp"}).exitCode, 0);
    EXPECT_EQ(WorkFile("back.txt"), "Dear Dan,\n");
}

TEST_F(UncertifiedRecipient, WipingWhatOnlyOthersCouldReadIsAskedAndKeepsTheOriginalByDefault) {
    // Certified first, so that the question about the key does not come up and the one about
    // wiping stands alone.
    ASSERT_EQ(
        Gpg({"--yes", "--local-user", "alice", "--quick-sign-key", dansFingerprint_}).exitCode, 0);
    const struct {
        const char* name;
        const char* userIds;
        // encrypt-to in gpg.conf adds Alice as a recipient though the request names Dan alone, so
        // the user can read the result and wiping needs no question.
        std::string gpgConf;
        const char* answer;  // nothing: no question
        bool wiped;
    } cases[] = {
        {"Dan alone, Enter", "dan", "", "\r", false},
        {"Dan alone, n", "dan", "", "n\r", false},
        {"Dan alone, end of input", "dan", "", "\x04", false},
        {"Dan alone, y", "dan", "", "y\r", true},
        {"Dan and the user", "dan alice", "", nullptr, true},
        {"Dan, with the user's encrypt-to", "dan", "encrypt-to alice@example.org\n", nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PutWorkFile("letter.txt", "Dear Dan,\n");
        fs::remove(Work() / "letter.txt.pgp");
        // Written in each row, even when empty, so that encrypt-to cannot reach a row that has not
        // asked for it.
        WriteFile(Home() / "gpg.conf", c.gpgConf);

        auto session = Encrypt({(Work() / "letter.txt").string(), c.userIds, false, true});
        if (c.answer) {
            ASSERT_TRUE(session->Expect(kWipeQuestion)) << session->Transcript();
            session->Send(c.answer);
        }
        // Keeping the original is a choice and not a failure, so the code is 0 whatever the
        // answer.
        ASSERT_EQ(CloseWindow(*session), 0) << session->Transcript();
        const std::string& said = session->Transcript();
        // Compared both ways, to catch a question that comes where none is due.
        EXPECT_EQ(said.find(kWipeQuestion) != std::string::npos, c.answer != nullptr) << said;
        EXPECT_EQ(InWork("letter.txt"), !c.wiped) << said;
        EXPECT_EQ(said.find("The original was kept: " + (Work() / "letter.txt").string()) !=
                      std::string::npos,
                  !c.wiped)
            << said;
        const ProgramRun back =
            InDansHome({"--yes", "--output", "back.txt", "--decrypt", "letter.txt.pgp"});
        ASSERT_EQ(back.exitCode, 0) << back.output;
        EXPECT_EQ(WorkFile("back.txt"), "Dear Dan,\n");
    }
}

TEST_F(UncertifiedRecipient, AKeyWithTooFewTrustedSignaturesIsAskedAbout) {
    // Bob, certified by the user's own key, is trusted marginally as an introducer and certifies
    // Dan: one marginal signature of the three gpg needs makes Dan's key marginally valid.
    const std::string bob = Fingerprint("bob@example.org");
    ASSERT_EQ(Gpg({"--yes", "--local-user", "alice", "--quick-sign-key", bob}).exitCode, 0);
    // Beside Work() and not in it, so that the count of files at the end stays 1.
    const fs::path trust = Work().parent_path() / "ownertrust.txt";
    WriteFile(trust, bob + ":4:\n");
    ASSERT_EQ(Gpg({"--import-ownertrust", trust.string()}).exitCode, 0);
    // Bob has to be the signer: with Alice's own signature Dan's key would be fully valid and the
    // question would not come.
    ASSERT_EQ(Gpg({"--yes", "--local-user", bob, "--quick-sign-key", dansFingerprint_}).exitCode,
              0);
    const ProgramRun listed = Gpg({"--with-colons", "--list-keys", "dan@example.org"});
    // Makes sure of the premise, m being marginal validity in gpg's listing. Had gpg judged the
    // key otherwise, the checks below would be about another case.
    ASSERT_NE(listed.output.find("\nuid:m:"), std::string::npos) << listed.output;

    // No terminal: the question reads end of input and refuses.
    const ProgramRun run = Tarn(BuildEncryptCommand(To("dan@example.org"), Context()));
    EXPECT_EQ(run.exitCode, 21) << run.output;
    // This wording is for a key with some trust; a key with none gets "not certified with a
    // trusted", as the first test of this fixture expects.
    EXPECT_NE(run.output.find("this public key is not certified with enough trusted"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find(kQuestion), std::string::npos) << run.output;
    EXPECT_EQ(FilesInWork(), 1u);
}

// Dan's key alone would bring the question. The missing key must be noticed first, so that the
// user is not asked about a run that cannot succeed.
TEST_F(UncertifiedRecipient, WhenARecipientHasNoKeyNothingIsAsked) {
    auto session = Encrypt(To("dan nobody"));
    EXPECT_EQ(CloseWindow(*session), 21) << session->Transcript();
    const std::string& said = session->Transcript();
    EXPECT_NE(said.find("Cannot find the public key matching userid 'nobody'"), std::string::npos)
        << said;
    // Both English questions contain this, so its absence covers the one about the key and the one
    // about wiping.
    EXPECT_EQ(said.find("(y/N)"), std::string::npos) << said;
    EXPECT_EQ(FilesInWork(), 1u);
}

TEST_F(UncertifiedRecipient, WithoutAUserIdPgpAsksForOneAndThenAboutItsKey) {
    // The window never sends -e without user IDs; PGP itself asked for one.
    auto composed = BuildEncryptCommand(To("dan"), Context());
    ASSERT_TRUE(composed.value->text.ends_with(" dan")) << composed.value->text;
    // Cuts the four characters of " dan" off the end, which the ASSERT above has shown to be
    // there; on another ending this would damage the command.
    composed.value->text.resize(composed.value->text.size() - 4);
    auto session = TarnOnTerminal(composed);
    ASSERT_TRUE(session->Expect("Enter the recipient's user ID:")) << session->Transcript();
    session->Send("dan\r");
    // A user ID typed at the prompt must go through the same question as one from the command
    // line.
    ASSERT_TRUE(session->Expect(kQuestion)) << session->Transcript();
    session->Send("y\r");
    ASSERT_EQ(CloseWindow(*session), 0) << session->Transcript();
    EXPECT_EQ(InDansHome({"--output", "back.txt", "--decrypt", "letter.txt.pgp"}).exitCode, 0);
    EXPECT_EQ(WorkFile("back.txt"), "Dear Dan,\n");
}

TEST_F(UncertifiedRecipient, AUserIdFromOutsideIsShownEscaped) {
    // The name holds a sequence that clears the screen and one that sets the window title. Printed
    // raw, they would act on the user's terminal.
    ASSERT_EQ(
        InDansHome({"--quick-add-uid", "dan@example.org", "Dan \x1b[2J\x1b]0;owned\x07"}).exitCode,
        0);
    // A new file name, since dan.asc exists from SetUp and gpg in batch mode would not replace it
    // without --yes.
    const fs::path key = Work() / "dan-again.asc";
    ASSERT_EQ(InDansHome({"--armor", "--output", key.string(), "--export", "dan"}).exitCode, 0);
    // Importing again merges the new user ID into the key already there.
    ASSERT_EQ(Gpg({"--import", key.string()}).exitCode, 0);
    // "owned" occurs in the new user ID alone, so the request finds the key by the very name that
    // has to be shown escaped.
    auto session = Encrypt(To("owned"));
    ASSERT_TRUE(session->Expect(kQuestion)) << session->Transcript();
    session->Send("\r");
    EXPECT_EQ(CloseWindow(*session), 21) << session->Transcript();
    const std::string& said = session->Transcript();
    // ESC must appear as \e and BEL as \a, that is as a backslash and a letter.
    EXPECT_NE(said.find("actually belongs to: \"Dan \\e[2J\\e]0;owned\\a\"."), std::string::npos)
        << said;
    EXPECT_EQ(said.find("\x1b[2J"), std::string::npos) << said;
}

// A key of the user's own with a pass phrase, the one -s signs with; a message made for it.
class PassPhraseDialog : public PgpEndToEnd {
  protected:
    void SetUp() override {
        PgpEndToEnd::SetUp();
        // Loopback mode takes the pass phrase from the command line, so no dialog opens while the
        // fixture is made.
        ASSERT_EQ(
            Gpg({"--pinentry-mode", "loopback", "--passphrase", "Eleven-quiet-7-lanterns?",
                 "--quick-gen-key", "Pat <pat@example.org>", "future-default", "default", "never"})
                .exitCode,
            0);
        // Signing then uses Pat's key, which needs a pass phrase; without this gpg might pick
        // another key and open no dialog.
        WriteFile(Home() / "gpg.conf", "default-key pat@example.org\n");
        PutWorkFile("note.txt", "For Pat\n");
        ASSERT_EQ(
            Gpg({"--recipient", "pat", "--output", "sealed.pgp", "--encrypt", "note.txt"}).exitCode,
            0);
        // The same pass phrase as the key's, so one constant serves for both files in the tests
        // below.
        ASSERT_EQ(Gpg({"--pinentry-mode", "loopback", "--passphrase", "Eleven-quiet-7-lanterns?",
                       "--output", "conventional.pgp", "--symmetric", "note.txt"})
                      .exitCode,
                  0);
        // The agent must not remember the pass phrases from making the key and the message.
        RunProgram({"gpgconf", "--kill", "gpg-agent"}, Work(), {}, 30s);
    }
};

// Each row cancels, so the agent learns no pass phrase and need not be stopped between rows.
TEST_F(PassPhraseDialog, CancellingItSaysSoWithPgpsCode) {
    const std::string sealed = (Work() / "sealed.pgp").string();
    const std::string note = (Work() / "note.txt").string();
    const std::string conventional = (Work() / "conventional.pgp").string();
    const struct {
        const char* name;
        Outcome<CommandLine> composed;
        const char* keys;  // pinentry-curses reads Escape as the start of an Alt key, not Cancel
        const char* line;
        const char* exitLine;
        // The name the output would have had, such as sealed from sealed.pgp or note.txt.sig from
        // note.txt.
        const char* notWritten;
    } cases[] = {
        {"decrypt, Tab to Cancel and Enter", BuildDecryptCommand({sealed}, Context()), "\t\t\r",
         "pgp: the pass phrase prompt was cancelled; nothing was decrypted.",
         "pgp: exit code 31 (public-key decryption error).", "sealed"},
        {"decrypt, Ctrl-E", BuildDecryptCommand({sealed}, Context()), "\x05",
         "pgp: the pass phrase prompt was cancelled; nothing was decrypted.",
         "pgp: exit code 31 (public-key decryption error).", "sealed"},
        {"decrypt leaving the signature", BuildDecryptCommand({sealed, true}, Context()), "\t\t\r",
         "pgp: the pass phrase prompt was cancelled; nothing was decrypted.",
         "pgp: exit code 31 (public-key decryption error).", "sealed"},
        {"conventional message", BuildDecryptCommand({conventional}, Context()), "\t\t\r",
         "pgp: the pass phrase prompt was cancelled; nothing was decrypted.",
         "pgp: exit code 32 (decryption error).", "conventional"},
        {"sign", BuildSignCommand({note}, Context()), "\t\t\r",
         "pgp: the pass phrase prompt was cancelled; nothing was signed.",
         "pgp: exit code 20 (signature error).", "note.txt.pgp"},
        {"separate signature, Ctrl-E", BuildSignCommand({note, true}, Context()), "\x05",
         "pgp: the pass phrase prompt was cancelled; nothing was signed.",
         "pgp: exit code 20 (signature error).", "note.txt.sig"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto session = TarnOnTerminal(c.composed);
        // Waiting for the button keeps the keys from being sent before the dialog is there to take
        // them.
        ASSERT_TRUE(session->Expect("<Cancel>", 60s)) << session->Transcript();
        session->Send(c.keys);
        ASSERT_TRUE(CloseWindow(*session).has_value()) << session->Transcript();
        const std::string& said = session->Transcript();
        EXPECT_NE(said.find(c.line), std::string::npos) << said;
        EXPECT_NE(said.find(c.exitLine), std::string::npos) << said;
        // After a cancel gpg has not got at the secret key, which must not be reported as the user
        // having none.
        EXPECT_EQ(said.find("you have no secret key at all"), std::string::npos) << said;
        EXPECT_FALSE(InWork(c.notWritten));
    }
}

// The console Tarn opens while a screen reader runs, whose text the screen reader reads.
class PassPhraseForAScreenReader : public PassPhraseDialog {
  protected:
    void SetUp() override {
        PassPhraseDialog::SetUp();
        ::setenv(kScreenReaderVariable, "1", 1);
    }
    // Cleared again, so that tests run later in this process do not take a screen reader to be
    // running.
    void TearDown() override {
        ::unsetenv(kScreenReaderVariable);
        PassPhraseDialog::TearDown();
    }

    // Has to equal the pass phrase that PassPhraseDialog::SetUp gave the key and conventional.pgp.
    static constexpr const char* kPassPhrase = "Eleven-quiet-7-lanterns?";
    static constexpr const char* kAsked = "Enter passphrase: ";

    // gpg turns the echo off after its prompt and drops what was typed before, as a user who
    // hears the prompt first never does.
    static void Answer(PtySession& session, const std::string& typed) {
        // Turning the echo off prints nothing that Expect could wait for, so a fixed pause has to
        // do.
        std::this_thread::sleep_for(500ms);
        session.Send(typed);
    }
};

TEST_F(PassPhraseForAScreenReader,
       DecryptingNamesWhatOpensTheFileAndAsksOnTheConsoleAgainAfterAWrongOne) {
    const struct {
        const char* file;
        const char* named;  // what is said before the pass phrase is asked
        const char* written;
    } cases[] = {
        {"sealed.pgp",
         "File is encrypted.  Secret key is required to read it.\r\nKey for user ID: Pat "
         "<pat@example.org>\r\n",
         "sealed"},
        {"conventional.pgp", "You need a pass phrase to decrypt this file.\r\n", "conventional"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The row before ended with the right pass phrase, and an agent that still remembered one
        // could answer without asking.
        RunProgram({"gpgconf", "--kill", "gpg-agent"}, Work(), {}, 30s);
        auto session = TarnOnTerminal(BuildDecryptCommand({(Work() / c.file).string()}, Context()));
        ASSERT_TRUE(session->Expect(kAsked, 60s)) << session->Transcript();
        // BeforeMatch is the text ahead of the prompt, so this proves the order: what opens the
        // file is said first, then the pass phrase is asked.
        EXPECT_NE(session->BeforeMatch().find(c.named), std::string::npos) << session->Transcript();
        Answer(*session, "not it\r");
        ASSERT_TRUE(session->Expect("Error:  Bad pass phrase.")) << session->Transcript();
        ASSERT_TRUE(session->Expect(kAsked)) << session->Transcript();
        Answer(*session, std::string(kPassPhrase) + "\r");
        EXPECT_EQ(CloseWindow(*session), 0) << session->Transcript();
        EXPECT_EQ(ReadFile(Work() / c.written), "For Pat\n");
        const std::string& said = session->Transcript();
        // Typed where nothing is echoed, so a screen reader has nothing to speak; no dialog.
        EXPECT_EQ(said.find(kPassPhrase), std::string::npos) << said;
        EXPECT_EQ(said.find("not it"), std::string::npos) << said;
        // <OK> is a button of the dialog, so its absence shows that the console did the asking.
        EXPECT_EQ(said.find("<OK>"), std::string::npos) << said;
        fs::remove(Work() / c.written);
    }
}

TEST_F(PassPhraseForAScreenReader, ThreeWrongOnesOrEndOfInputDecryptNothing) {
    const struct {
        const char* name;
        int wrong;
        // Sent at one more prompt after the wrong pass phrases; null sends nothing more.
        const char* last;
        const char* line;
        int code;
    } cases[] = {
        {"three wrong", 3, nullptr, "Error:  Bad pass phrase.\r\npgp: gpg did not succeed.", 32},
        {"Ctrl-D", 0, "\x04", "pgp: the pass phrase prompt was cancelled; nothing was decrypted.",
         31},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto session =
            TarnOnTerminal(BuildDecryptCommand({(Work() / "sealed.pgp").string()}, Context()));
        for (int i = 0; i < c.wrong; ++i) {
            ASSERT_TRUE(session->Expect(kAsked, 60s)) << session->Transcript();
            Answer(*session, "not it\r");
        }
        if (c.last != nullptr) {
            ASSERT_TRUE(session->Expect(kAsked, 60s)) << session->Transcript();
            Answer(*session, c.last);
        }
        // The two endings have different codes: 32 after wrong pass phrases, 31 for a prompt that
        // was cancelled.
        EXPECT_EQ(CloseWindow(*session), c.code) << session->Transcript();
        const std::string& said = session->Transcript();
        EXPECT_NE(said.find(c.line), std::string::npos) << said;
        // Three wrong answers mean exactly three prompts and no fourth. With Ctrl-D nothing wrong
        // is typed, yet one prompt was shown, hence 1 when wrong is 0.
        EXPECT_EQ(Count(said, kAsked), c.wrong == 0 ? 1u : static_cast<std::size_t>(c.wrong))
            << said;
        EXPECT_FALSE(InWork("sealed"));
    }
}

TEST_F(PassPhraseForAScreenReader, ANewPassPhraseIsStillAskedTwice) {
    // gpg asking on the console would take a new pass phrase once, and a slip of a finger
    // would seal the file for good: the agent's dialog asks it again.
    auto session = TarnOnTerminal(BuildEncryptCommand(
        {(Work() / "note.txt").string(), "", false, false, false, true}, Context()));
    // The new pass phrase goes through the dialog although the fixture says that a screen reader
    // is running.
    ASSERT_TRUE(EnterNewPassPhrase(*session, "Enter passphrase", "Nine-paper-3-boats"))
        << session->Transcript();
    EXPECT_EQ(CloseWindow(*session), 0) << session->Transcript();
    EXPECT_TRUE(InWork("note.txt.pgp"));
}

}  // namespace
}  // namespace tarn::testing
