// SPDX-License-Identifier: GPL-3.0-or-later
// The rows where gpg or tarn-pgp asks, driven on a pseudo-terminal as a user in the console
// window would answer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "invocation/commands.h"
#include "pgp_fixture.h"

namespace tarn::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Each test builds a command as the program itself does, runs it on a pseudo-terminal and answers
// its questions in turn, then checks the key rings and files with gpg or the file system. Alice
// and Bob have secret keys here from the start; Carol is a stranger whose public key a test has to
// import first.
class TerminalRows : public PgpEndToEnd {
  protected:
    std::unique_ptr<PtySession> Key(KeyOperation operation, const KeyFields& fields) {
        return TarnOnTerminal(BuildKeyCommand(operation, fields, Context()));
    }
    // A failed ASSERT leaves this helper but not the test that called it, which then goes on
    // without Carol's key and fails at its first question about her.
    void ImportCarol() { ASSERT_EQ(Gpg({"--import", CarolKeyFile().string()}).exitCode, 0); }
    // The colon format names the signer in every sig record by key ID, so a test can look for a
    // signature without depending on the layout gpg uses for people.
    std::string Listing(const std::string& userId) {
        return Gpg({"--with-colons", "--list-sigs", userId}).output;
    }
};

TEST_F(TerminalRows, GenerateReachesGpgsFirstQuestion) {
    auto session = Key(KeyOperation::Generate, {});
    ASSERT_TRUE(session->Expect("key generation is done by GnuPG")) << session->Transcript();
    // Waiting for gpg's own question makes sure that gpg is running and reading the terminal
    // before the interrupt is sent; earlier, the key press would test something else.
    ASSERT_TRUE(session->Expect("Your selection?")) << session->Transcript();
    session->Send("\x03");  // Ctrl-C, as the user would
    // The interrupt ends gpg and tarn-pgp with PGP's code; the window stays until closed.
    EXPECT_EQ(CloseWindow(*session), 6) << session->Transcript();
}

// Carol's secret key is not here, so the trust menu is all that editing her key offers.
TEST_F(TerminalRows, EditsTrustOfAnotherPersonsKey) {
    ImportCarol();
    auto session = Key(KeyOperation::Edit, {"carol", "", "", "", false});
    ASSERT_TRUE(session->Expect("No secret key available.")) << session->Transcript();
    ASSERT_TRUE(session->Expect("Your decision?")) << session->Transcript();
    session->Send("4\r");
    ASSERT_EQ(CloseWindow(*session), 0) << session->Transcript();
    // The menu and the export count differently: choice 4, full trust, is stored as owner trust 5.
    EXPECT_NE(Gpg({"--export-ownertrust"}).output.find(Fingerprint("carol") + ":5:"),
              std::string::npos);
}

// One's own key that is not yet trusted ultimately is made an ultimately trusted introducer
// when the user says so, as PGP asked first.
TEST_F(TerminalRows, MakesOnesOwnKeyAnUltimatelyTrustedIntroducer) {
    const std::string alice = Fingerprint("alice");
    const fs::path trust = Work().parent_path() / "ownertrust.txt";
    // Owner trust 4 is marginal and 6 is ultimate. With 4 Alice's key falls short of ultimate,
    // which is the condition for the introducer question.
    WriteFile(trust, alice + ":4:\n");
    ASSERT_EQ(Gpg({"--import-ownertrust", trust.string()}).exitCode, 0);
    auto session = Key(KeyOperation::Edit, {"alice", "", "", "", false});
    ASSERT_TRUE(session->Expect("Use this key as an ultimately-trusted introducer (y/N)?"))
        << session->Transcript();
    session->Send("y\r");
    ASSERT_TRUE(session->Expect("Current user ID: Alice <alice@example.org>"))
        << session->Transcript();
    for (const char* question : {"Do you want to add a new user ID (y/N)?",
                                 "Do you want to change your pass phrase (y/N)?"}) {
        ASSERT_TRUE(session->Expect(question)) << session->Transcript();
        // Enter alone takes the default, the capital N, so the user ID and the pass phrase stay as
        // they are and the trust is all that changes.
        session->Send("\r");
    }
    ASSERT_EQ(CloseWindow(*session), 0) << session->Transcript();
    // Trust 6 is ultimate; the 4 imported above must have been replaced.
    EXPECT_NE(Gpg({"--export-ownertrust"}).output.find(alice + ":6:"), std::string::npos);
    // Nothing whose name starts with ".pgp-" may be left behind in the directory once the edit is
    // over.
    EXPECT_EQ(NamesStartingWith(Own(), ".pgp-"), std::vector<std::string>{});
}

// Goes through the whole edit of one's own key with a yes to every question, then checks that the
// pass phrase really guards the key and that the new user ID comes first.
TEST_F(TerminalRows, AddsAPrimaryUserIdToOnesOwnKeyAndSetsItsPassPhrase) {
    auto session = Key(KeyOperation::Edit, {"alice", "", "", "", false});
    ASSERT_TRUE(session->Expect("Current user ID: Alice <alice@example.org>"))
        << session->Transcript();
    ASSERT_TRUE(session->Expect("Do you want to add a new user ID (y/N)?"));
    session->Send("y\r");
    ASSERT_TRUE(session->Expect("Enter the new user ID:"));
    session->Send("Alice Newname <new@example.org>\r");
    ASSERT_TRUE(session->Expect("Make this user ID the primary user ID for this key (y/N)?"))
        << session->Transcript();
    session->Send("y\r");
    ASSERT_TRUE(session->Expect("Do you want to change your pass phrase (y/N)?"))
        << session->Transcript();
    session->Send("y\r");
    // The key had none; the agent asks for the new one, for the primary key and again for its
    // subkey.
    const std::string passPhrase = "Eleven-quiet-7-lanterns?";
    for (int key = 0; key < 2; ++key) {
        ASSERT_TRUE(EnterNewPassPhrase(*session, "Please enter the new passphrase", passPhrase))
            << session->Transcript();
    }
    ASSERT_EQ(CloseWindow(*session), 0) << session->Transcript();
    PutWorkFile("note", "signed\n");
    // Loopback mode lets gpg take the pass phrase from the option, so that no dialog opens, and
    // --yes allows an earlier note.sig to be overwritten.
    const auto signWith = [&](const std::string& phrase) {
        return Gpg({"--pinentry-mode", "loopback", "--passphrase", phrase, "--local-user", "alice",
                    "--output", "note.sig", "--yes", "--detach-sign", "note"})
            .exitCode;
    };
    // The wrong phrase goes first. Once the agent has accepted the right one it may answer from
    // its cache, and a wrong phrase would then succeed too. That it fails also shows that the key
    // is protected at all, for a key without a pass phrase would sign whatever was given.
    EXPECT_NE(signWith("wrong"), 0);
    EXPECT_EQ(signWith(passPhrase), 0);
    // gpg lists the primary user ID before the others, so the order of the two names in this text
    // tells which one is primary.
    const std::string listing = Gpg({"--list-keys", "alice@example.org"}).output;
    const auto firstUid = listing.find("uid");
    // The position is used as the start of the next search and must be a real one.
    ASSERT_NE(firstUid, std::string::npos) << listing;
    EXPECT_NE(listing.find("Alice Newname", firstUid), std::string::npos);
    EXPECT_LT(listing.find("Alice Newname"), listing.find("Alice <alice@"));
}

TEST_F(TerminalRows, RemovesAPublicKey) {
    ImportCarol();
    auto session = Key(KeyOperation::Remove, {"carol", "", "", "", false});
    ASSERT_TRUE(session->Expect("Removing from key ring: 'pubring.kbx', userid \"carol\"."))
        << session->Transcript();
    ASSERT_TRUE(session->Expect("Delete this key from the keyring? (y/N)"))
        << session->Transcript();
    session->Send("y\r");
    ASSERT_EQ(CloseWindow(*session), 0) << session->Transcript();
    // An empty fingerprint means that gpg no longer finds the key.
    EXPECT_EQ(Fingerprint("carol"), "");
}

// Tarn's line before gpg's question speaks the language gpg asks in; English in C and English
// locales, whatever LANGUAGE says there.
TEST_F(TerminalRows, SaysWhatItRemovesInTheUsersLanguage) {
    // The second row has LANGUAGE set to de in the C locale, where gettext ignores it: gpg asks in
    // English and the line before must do the same. The German and Japanese rows need those
    // locales and gpg's translations on the machine.
    const struct {
        const char* locale;
        const char* language;
        const char* removing;
        const char* question;  // gpg's own
    } cases[] = {
        {"C.UTF-8", "", "Removing from key ring: 'pubring.kbx', userid \"carol\".",
         "Delete this key from the keyring? (y/N)"},
        {"C", "de", "Removing from key ring: 'pubring.kbx', userid \"carol\".",
         "Delete this key from the keyring? (y/N)"},
        {"de_DE.UTF-8", "", "Entfernen aus dem Schlüsselbund 'pubring.kbx', Benutzer-ID \"carol\".",
         "Diesen Schlüssel aus dem Schlüsselbund löschen? (j/N)"},
        {"ja_JP.UTF-8", "", "鍵リング 'pubring.kbx' から削除します。ユーザー ID \"carol\"。",
         "この鍵を鍵リングから削除しますか? (y/N)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " LANGUAGE=" + c.language);
        // Each round ends with the key removed, so it has to be imported again for the next one.
        ImportCarol();
        ::setenv("LC_ALL", c.locale, 1);
        ::setenv("LANGUAGE", c.language, 1);
        // The program takes over the environment when it starts, so the variables are set just
        // around this call. Left in place they would also change the language of the gpg calls
        // that follow.
        auto session = Key(KeyOperation::Remove, {"carol", "", "", "", false});
        ::unsetenv("LC_ALL");
        ::unsetenv("LANGUAGE");
        // The terminal turns a line feed into carriage return and line feed. Waiting for both
        // shows that the line ends right after the text.
        ASSERT_TRUE(session->Expect(std::string(c.removing) + "\r\n")) << session->Transcript();
        ASSERT_TRUE(session->Expect(c.question)) << session->Transcript();
        // The German prompt offers j, but gpg takes y there as well, so one answer serves all
        // rows.
        session->Send("y\r");
        ASSERT_EQ(CloseWindow(*session), 0) << session->Transcript();
        EXPECT_EQ(Fingerprint("carol"), "");
    }
}

// gpg will not delete a public key while its secret key is there, so the secret key goes first,
// with two questions on the terminal and the agent's dialogs after them.
TEST_F(TerminalRows, RemovesOnesOwnKeyWithItsSecretPart) {
    auto session = Key(KeyOperation::Remove, {"bob", "", "", "", false});
    ASSERT_TRUE(session->Expect("GnuPG asks about the secret key first")) << session->Transcript();
    ASSERT_TRUE(session->Expect("Delete this key from the keyring? (y/N)"))
        << session->Transcript();
    session->Send("y\r");
    ASSERT_TRUE(session->Expect("This is a secret key! - really delete? (y/N)"))
        << session->Transcript();
    session->Send("y\r");
    // The agent's dialog confirms each secret (sub)key; then gpg asks about the public key.
    ASSERT_TRUE(session->Expect("permanently delete")) << session->Transcript();
    bool publicAsked = false;
    // The number of dialogs depends on how many secret parts the key has, so the loop does not
    // assume one. It presses Enter, waits three seconds for gpg's next question and, if that does
    // not come, takes it that another dialog is open. With two dialogs it ends in the second
    // round; the limit of four keeps a hanging run from looping on.
    for (int dialog = 0; dialog < 4 && !publicAsked; ++dialog) {
        session->Send("\r");
        publicAsked = session->Expect("Delete this key from the keyring? (y/N)", 3s);
    }
    ASSERT_TRUE(publicAsked) << session->Transcript();
    session->Send("y\r");
    ASSERT_EQ(CloseWindow(*session), 0) << session->Transcript();
    EXPECT_EQ(Fingerprint("bob"), "");
    // gpg fails when asked for a secret key it does not have, so a code other than 0 shows that
    // the secret part is gone as well as the public one.
    EXPECT_NE(Gpg({"--list-secret-keys", "bob"}).exitCode, 0);
}

// gpg stops when the secret key is kept, and the public key stays too: PGP's code for a removal
// that failed, not success.
TEST_F(TerminalRows, KeepingTheSecretKeyKeepsTheKeyAndEndsWithPgpsCode) {
    auto session = Key(KeyOperation::Remove, {"bob", "", "", "", false});
    ASSERT_TRUE(session->Expect("Delete this key from the keyring? (y/N)"))
        << session->Transcript();
    session->Send("y\r");
    ASSERT_TRUE(session->Expect("This is a secret key! - really delete? (y/N)"))
        << session->Transcript();
    session->Send("n\r");
    // The code is named on the screen as well as returned, since a user at the window does not see
    // the exit code of a program.
    ASSERT_TRUE(session->Expect("pgp: exit code 16 (")) << session->Transcript();
    EXPECT_EQ(CloseWindow(*session), 16) << session->Transcript();
    // Both halves are checked, because a removal broken off midway could leave one without the
    // other.
    EXPECT_NE(Fingerprint("bob"), "");
    EXPECT_EQ(Gpg({"--list-secret-keys", "bob"}).exitCode, 0);
}

TEST_F(TerminalRows, OffersTheKeyEditorForOneUserIdOfSeveral) {
    // The question about the whole key comes up only for a key with several user IDs, so Alice
    // needs a second one.
    ASSERT_EQ(Gpg({"--quick-add-uid", "alice", "Alice Work <alice@work.example>"}).exitCode, 0);
    auto session = Key(KeyOperation::Remove, {"alice", "", "", "", false});
    ASSERT_TRUE(session->Expect(
        "Key has more than one user ID. Do you want to remove the whole key (y/N)?"))
        << session->Transcript();
    // No to the whole key leads into gpg's key editor, where a single user ID can be removed, and
    // not to the end of the run.
    session->Send("n\r");
    ASSERT_TRUE(session->Expect("use 'uid N', 'deluid', 'save' in the GnuPG key editor"))
        << session->Transcript();
    ASSERT_TRUE(session->Expect("gpg>")) << session->Transcript();
    // Leaving the editor without a change is not a failure: the run ends with 0 and the key stays.
    session->Send("quit\r");
    ASSERT_EQ(CloseWindow(*session), 0) << session->Transcript();
    EXPECT_NE(Fingerprint("alice"), "");
}

TEST_F(TerminalRows, RemovesAKeyFromANamedRingOnly) {
    WriteFile(Own() / "friends.pgp", "");  // a packet file, not a keybox gpg would make
    ASSERT_EQ(Gpg({"--no-default-keyring", "--keyring", (Own() / "friends.pgp").string(),
                   "--import", CarolKeyFile().string()})
                  .exitCode,
              0);
    // Carol's key is now in both rings, which is what lets the test tell a removal from the named
    // ring from one in the default ring.
    ImportCarol();
    // The ring is given as "friends", without an ending, and stands for friends.pgp.
    auto session = Key(KeyOperation::Remove, {"carol", "", "", "friends", false});
    ASSERT_TRUE(session->Expect("Delete this key from the keyring? (y/N)"))
        << session->Transcript();
    session->Send("y\r");
    ASSERT_EQ(CloseWindow(*session), 0) << session->Transcript();
    const ProgramRun ring =
        Gpg({"--no-default-keyring", "--keyring", (Own() / "friends.pgp").string(), "--list-keys"});
    EXPECT_EQ(ring.output.find("carol"), std::string::npos) << ring.output;
    // Looked up in the default ring, where the key has to be still.
    EXPECT_NE(Fingerprint("carol"), "");
}

TEST_F(TerminalRows, SignsSomeonesKeyAndRemovesThatSignature) {
    ImportCarol();
    auto sign = Key(KeyOperation::Sign, {"carol", "alice", "", "", false});
    ASSERT_TRUE(sign->Expect("Really sign? (y/N)")) << sign->Transcript();
    sign->Send("y\r");
    ASSERT_EQ(CloseWindow(*sign), 0) << sign->Transcript();
    const std::string alice = Fingerprint("alice");
    // gpg's listing names a signer by the long key ID, which is the last 16 digits of the
    // fingerprint.
    const std::string aliceKeyId = alice.substr(alice.size() - 16);
    // Checked before the removal: if the signature had never been made, its absence at the end
    // would prove nothing.
    ASSERT_NE(Listing("carol").find(aliceKeyId), std::string::npos);

    auto remove = Key(KeyOperation::RemoveSignature, {"carol", "", "", "", false});
    ASSERT_TRUE(remove->Expect("answer 'n' for self-signatures")) << remove->Transcript();
    // gpg asks for each signature; only Alice's goes.
    for (int asked = 0; asked < 2; ++asked) {
        ASSERT_TRUE(remove->Expect("Delete this good signature? (y/N/q)")) << remove->Transcript();
        // The text before the question describes the signature it is about. Deciding by Alice's
        // name and not by position keeps the test right whichever of the two signatures gpg shows
        // first.
        remove->Send(remove->BeforeMatch().find("Alice") != std::string::npos ? "y\r" : "n\r");
    }
    ASSERT_EQ(CloseWindow(*remove), 0) << remove->Transcript();
    const std::string after = Listing("carol");
    EXPECT_EQ(after.find(aliceKeyId), std::string::npos) << after;
    EXPECT_NE(after.find("sig:"), std::string::npos) << "the self-signature stays";
}

TEST_F(TerminalRows, ShowsTheTextAndSavesItWhenAsked) {
    PutWorkFile("plain", "for the screen\n");
    // The name kept.txt is stored inside the message, and the question for a file name later
    // offers it as the default.
    ASSERT_EQ(Gpg({"--encrypt", "--recipient", "bob", "--set-filename", "kept.txt", "--output",
                   "note.pgp", "plain"})
                  .exitCode,
              0);
    ::setenv("PAGER", "cat", 1);
    // With cat as the pager the text runs straight through; a real pager could stop and wait for a
    // key the test does not send.
    auto session = TarnOnTerminal(
        BuildDecryptCommand({(Work() / "note.pgp").string(), false, false, true, true}, Context()));
    ::unsetenv("PAGER");
    ASSERT_TRUE(session->Expect("Plaintext message follows...")) << session->Transcript();
    ASSERT_TRUE(session->Expect("for the screen")) << session->Transcript();
    ASSERT_TRUE(session->Expect("Save this file permanently (y/N)?")) << session->Transcript();
    session->Send("y\r");
    ASSERT_TRUE(session->Expect("Enter filename to save file as: [kept.txt]:"))
        << session->Transcript();
    session->Send("\r");
    ASSERT_EQ(CloseWindow(*session), 0) << session->Transcript();
    EXPECT_EQ(WorkFile("kept.txt"), "for the screen\n");
    // Three files are plain, note.pgp and kept.txt. A fourth would be a leftover copy of the plain
    // text.
    EXPECT_EQ(std::distance(fs::directory_iterator(Work()), fs::directory_iterator()), 3);
}

TEST_F(TerminalRows, CtrlCAtAQuestionLeavesNoPlainTextBehind) {
    PutWorkFile("plain", "not to be kept\n");
    ASSERT_EQ(Gpg({"--encrypt", "--recipient", "bob", "--output", "note.pgp", "plain"}).exitCode,
              0);
    // The plain file made for the test has to go, so that any plain text found in the directory at
    // the end comes from the run itself.
    fs::remove(Work() / "plain");
    ::setenv("PAGER", "cat", 1);
    auto session = TarnOnTerminal(BuildDecryptCommand(
        {(Work() / "note.pgp").string(), false, false, true, false}, Context()));
    ::unsetenv("PAGER");
    ASSERT_TRUE(session->Expect("Save this file permanently (y/N)?")) << session->Transcript();
    // The interrupt arrives when the text has already been decrypted and shown, the moment at
    // which a temporary copy could be left lying about.
    session->Send("\x03");
    EXPECT_EQ(CloseWindow(*session), 6) << session->Transcript();
    // The one file left is note.pgp.
    EXPECT_EQ(std::distance(fs::directory_iterator(Work()), fs::directory_iterator()), 1);
}

TEST_F(TerminalRows, NeverSavesWhatIsForYourEyesOnly) {
    // The mark for the reader's eyes only is set by gpg's option when encrypting, and decrypting
    // has to find it in the message: the text is shown after a question but never offered for
    // saving.
    PutWorkFile("plain", "burn after reading\n");
    ASSERT_EQ(Gpg({"--encrypt", "--recipient", "bob", "--for-your-eyes-only", "--output",
                   "secret.pgp", "plain"})
                  .exitCode,
              0);
    fs::remove(Work() / "plain");
    auto session = TarnOnTerminal(BuildDecryptCommand(
        {(Work() / "secret.pgp").string(), false, false, false, false}, Context()));
    ASSERT_TRUE(
        session->Expect("This message is marked \"For your eyes only\".  Display now (Y/n)?"))
        << session->Transcript();
    // Here the default is yes, so Enter alone shows the text.
    session->Send("\r");
    ASSERT_TRUE(session->Expect("burn after reading")) << session->Transcript();
    session->Send("q");  // the default pager, more, waits at the end
    ASSERT_EQ(CloseWindow(*session), 0) << session->Transcript();
    // The whole session is searched, since a question that is never asked cannot be waited for.
    EXPECT_EQ(session->Transcript().find("Save this file"), std::string::npos);
    EXPECT_EQ(std::distance(fs::directory_iterator(Work()), fs::directory_iterator()), 1);
}

TEST_F(TerminalRows, EncryptsConventionallyWithThePassPhraseAskedOnTheTerminal) {
    PutWorkFile("letter.txt", "only with the pass phrase\n");
    // The empty second field leaves out the recipient: a conventional message has a pass phrase in
    // place of a key.
    auto session = TarnOnTerminal(BuildEncryptCommand(
        {(Work() / "letter.txt").string(), "", false, false, false, true}, Context()));
    const std::string passPhrase = "Seven-lamps-of-9-harbours!";
    ASSERT_TRUE(EnterNewPassPhrase(*session, "Enter passphrase", passPhrase))
        << session->Transcript();
    ASSERT_EQ(CloseWindow(*session), 0) << session->Transcript();
    // Decrypting with gpg directly shows that the pass phrase typed at the dialog is the one that
    // was used, and that the message is readable without this program.
    const ProgramRun decrypted = Gpg({"--pinentry-mode", "loopback", "--passphrase", passPhrase,
                                      "--output", "back.txt", "--decrypt", "letter.txt.pgp"});
    ASSERT_EQ(decrypted.exitCode, 0) << decrypted.output;
    EXPECT_EQ(WorkFile("back.txt"), "only with the pass phrase\n");
}

TEST_F(TerminalRows, WipesTheOriginalEvenWhenTheOutputTakesItsName) {
    // -EAW on x.asc writes x.asc: once the user lets the output replace the original, the
    // original's old content is wiped all the same.
    PutWorkFile("x.asc", "the original text\n");
    auto session = TarnOnTerminal(BuildEncryptCommand(
        {(Work() / "x.asc").string(), "bob", true, true, false, false}, Context()));
    ASSERT_TRUE(session->Expect("Output file 'x.asc' already exists. Overwrite (y/N)?"))
        << session->Transcript();
    session->Send("y\r");
    ASSERT_TRUE(session->Expect("File x.asc wiped and deleted.")) << session->Transcript();
    ASSERT_EQ(CloseWindow(*session), 0) << session->Transcript();
    // The beginning of an armored message shows that x.asc now holds the output and was not
    // deleted along with the original.
    ASSERT_TRUE(WorkFile("x.asc").starts_with("-----BEGIN PGP MESSAGE-----"));
    // One file only: neither the original under another name nor an unfinished output may remain.
    EXPECT_EQ(std::distance(fs::directory_iterator(Work()), fs::directory_iterator()), 1);
    const ProgramRun back = Gpg({"--decrypt", "x.asc"});
    EXPECT_EQ(back.exitCode, 0);
    // The output also carries gpg's own messages, so the text is looked for within it and not
    // compared.
    EXPECT_NE(back.output.find("the original text"), std::string::npos);
}

TEST_F(TerminalRows, AsksBeforeReplacingAFile) {
    PutWorkFile("letter.txt", "new text\n");
    ASSERT_EQ(Gpg({"--encrypt", "--recipient", "bob", "--output", "letter.txt.pgp", "letter.txt"})
                  .exitCode,
              0);
    // The file is rewritten after encrypting, so the message holds "new text" and the disk "old
    // text". The contents at the end then tell which file was written and which was left alone.
    PutWorkFile("letter.txt", "old text\n");
    auto session = TarnOnTerminal(BuildDecryptCommand(
        {(Work() / "letter.txt.pgp").string(), false, false, false, false}, Context()));
    ASSERT_TRUE(session->Expect("Output file 'letter.txt' already exists. Overwrite (y/N)?"))
        << session->Transcript();
    // No does not end the run; it leads to a question for another name, and the decrypted text
    // goes there.
    session->Send("n\r");
    ASSERT_TRUE(session->Expect("Enter new file name:"));
    session->Send("other.txt\r");
    ASSERT_EQ(CloseWindow(*session), 0) << session->Transcript();
    EXPECT_EQ(WorkFile("letter.txt"), "old text\n");
    EXPECT_EQ(WorkFile("other.txt"), "new text\n");
}

}  // namespace
}  // namespace tarn::testing
