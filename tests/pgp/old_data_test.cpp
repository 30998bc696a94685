// SPDX-License-Identifier: GPL-3.0-or-later
// PGP 2.x rings and messages, opened through gpg1 as the console window runs tarn-pgp, with
// PGPPATH at a copy of a real PGP 2.6.3i ring pair.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "invocation/commands.h"
#include "pgp_fixture.h"

namespace tarn::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const char* const kPassPhrase = "password";  // the sample key's, see tests/data/pgp2/SOURCES
// The whole user ID of the sample key, whose key ID is 7D0BC10E933404C9. Some tests use "rsav3"
// instead, which finds the key by a part of this text.
const char* const kOldUser = "rsav3@ribose.com";

// Tests copy or read these files and leave them as they are, since each test starts again from the
// same samples.
fs::path Sample(const std::string& name) {
    return fs::path(TARN_TEST_DATA) / "pgp2" / name;
}

// A binary key block whose key packet has its modulus end in `keyId`: a key with that ID, as
// anyone can make one. Its self-signature no longer checks, which does not matter here: the
// run must refuse before any key is used.
std::string WithKeyId(std::string block, std::uint64_t keyId) {
    // Old packet format with two length bytes, then version, date, validity and algorithm.
    constexpr std::size_t kModulus = 3 + 1 + 4 + 2 + 1;
    // 0x99 is the old-format header of a public key packet with a two-octet length. For another
    // header the offset of 11 would not point at the modulus, so the caller gets an empty string,
    // as it does for a block that ends before the modulus length.
    if (block.size() < kModulus + 2 || static_cast<unsigned char>(block[0]) != 0x99) {
        return {};
    }
    // The modulus starts with its length in bits, high octet first. For an 888-bit key that is
    // 0x03 0x78, hence 111 octets, and the modulus ends at 13 + 111 = 124. Rounding up by 7 covers
    // lengths that are no multiple of 8.
    const std::size_t bits = static_cast<std::size_t>(static_cast<unsigned char>(block[kModulus]))
                                 << 8 |
                             static_cast<unsigned char>(block[kModulus + 1]);
    const std::size_t end = kModulus + 2 + (bits + 7) / 8;
    // A block cut off inside its modulus has no end to write to.
    if (end > block.size()) {
        return {};
    }
    // The lowest octet of the ID goes last: for 0x7D0BC10E933404C9, 0xC9 lands at end - 1 and 0x7D
    // at end - 8. The block keeps its length, so the packet lengths in it still hold.
    for (std::size_t i = 0; i < 8; ++i) {
        block[end - 1 - i] = static_cast<char>(keyId >> (8 * i) & 0xff);
    }
    return block;
}

// Keeps three folders beside the work folder: "pgp", which tarn-pgp finds through PGPPATH;
// "scratch", where the test's own gpg1 runs; and "user", which stands in for the user's home.
// Being separate, what the test's gpg1 writes is never taken for a change made by tarn-pgp.
class OldData : public PgpEndToEnd {
  protected:
    void SetUp() override {
        // The base class goes first, because the folders below hang on its Work() and the snapshot
        // at the end reads a ring from its Home().
        PgpEndToEnd::SetUp();
        fs::create_directories(OldFolder());
        fs::create_directories(Scratch());
        fs::create_directories(UserHome());
        for (const char* ring : {"pubring.pgp", "secring.pgp"}) {
            fs::copy_file(Sample(ring), OldFolder() / ring);
            fs::copy_file(Sample(ring), Scratch() / ring);
        }
        ::setenv("PGPPATH", OldFolder().c_str(), 1);
        const char* home = std::getenv("HOME");
        // The value is copied at once, since the pointer from getenv may no longer hold after
        // setenv changes the variable.
        savedHome_ = home ? home : "";
        ::setenv("HOME", UserHome().c_str(), 1);
        // The snapshots are taken once the copies are in place and before any program has run;
        // ExpectNothingChanged compares with them.
        rings_ = {ReadFile(OldFolder() / "pubring.pgp"), ReadFile(OldFolder() / "secring.pgp")};
        gnupgRing_ = ReadFile(Home() / "pubring.kbx");
    }

    void TearDown() override {
        ::setenv("HOME", savedHome_.c_str(), 1);
        PgpEndToEnd::TearDown();
    }

    // The parent of the work folder, so that the folders made beside it do not add to FilesInWork.
    fs::path Root() const { return Work().parent_path(); }
    fs::path OldFolder() const { return Root() / "pgp"; }
    fs::path Scratch() const { return Root() / "scratch"; }
    fs::path UserHome() const { return Root() / "user"; }

    // gpg1 in the test, on a copy of the rings, to make what PGP 2.x made.
    ProgramRun Gpg1(std::vector<std::string> words) {
        const fs::path home = Scratch() / "home";
        fs::create_directories(home);
        // gpg warns about a home folder that others can enter, and the warning would mix with the
        // output that tests search.
        fs::permissions(home, fs::perms::owner_all, fs::perm_options::replace);
        // The shared options go in front, so that the caller's words may end with a command and
        // its file names. Without --no-default-keyring gpg1 would add its default rings, and
        // without --allow-weak-digest-algos it would reject the MD5 signatures that PGP 2.x made.
        words.insert(words.begin(),
                     {"gpg1", "--homedir", home.string(), "--batch", "--no-default-keyring",
                      "--keyring", (Scratch() / "pubring.pgp").string(), "--secret-keyring",
                      (Scratch() / "secring.pgp").string(), "--allow-weak-digest-algos"});
        return RunProgram(words, Work(), {}, 60s);
    }

    // Reading leaves the old rings and GnuPG's home as they were.
    void ExpectNothingChanged() {
        EXPECT_EQ(ReadFile(OldFolder() / "pubring.pgp"), rings_.first);
        EXPECT_EQ(ReadFile(OldFolder() / "secring.pgp"), rings_.second);
        EXPECT_EQ(ReadFile(Home() / "pubring.kbx"), gnupgRing_);
        // HOME points at an empty folder, so a .gnupg in it would mean that some gpg ran without
        // being told its home.
        EXPECT_FALSE(fs::exists(UserHome() / ".gnupg"));
    }

    // Counts hidden entries and folders too, but does not go into them, so a private folder left
    // in the work folder adds one to the count.
    std::size_t FilesInWork() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(Work()), fs::directory_iterator()));
    }

    std::unique_ptr<PtySession> Decrypt(const std::string& name) {
        // The flags as the tests below use them, in order: leave the signature on (-d), keep it
        // apart (-b), show the text on the screen, and use the stored name. With all four false
        // the text is written under the file's name less its extension.
        return TarnOnTerminal(
            BuildDecryptCommand({(Work() / name).string(), false, false, false, false}, Context()));
    }

    // Leaves letter.txt.pgp alone in the work folder. A failed ASSERT in here returns from this
    // helper only, so the calling test goes on.
    void MakeMessageToOldKey(const std::string& text) {
        PutWorkFile("letter.txt", text);
        // In batch mode gpg1 cannot ask whether to use a key of unknown trust and would refuse it;
        // --always-trust settles that.
        const ProgramRun made = Gpg1({"--pgp2", "--always-trust", "--recipient", kOldUser,
                                      "--output", "letter.txt.pgp", "--encrypt", "letter.txt"});
        ASSERT_EQ(made.exitCode, 0) << made.output;
        // The plain text must go, or a letter.txt found later would not prove that decryption
        // wrote it.
        fs::remove(Work() / "letter.txt");
    }

  private:
    std::string savedHome_;
    // The public ring first, then the secret one, as they were before tarn-pgp ran.
    std::pair<std::string, std::string> rings_;
    std::string gnupgRing_;
};

TEST_F(OldData, DecryptsAMessageToTheOldKeyAfterThePassPhraseAtGpg1sPrompt) {
    // Every byte value, so that nothing is lost in text handling.
    std::string text;
    // The 256 values include zero, a carriage return, a line feed and everything above 127, each
    // of which a text conversion could drop or change.
    for (int i = 0; i < 256; ++i) {
        text += static_cast<char>(i);
    }
    MakeMessageToOldKey(text);
    auto session = Decrypt("letter.txt.pgp");
    ASSERT_TRUE(session->Expect("Enter passphrase:", 60s)) << session->Transcript();
    // A carriage return is what the Enter key sends on a terminal.
    session->Send(std::string(kPassPhrase) + "\r");
    ASSERT_EQ(CloseWindow(*session), 0) << session->Transcript();
    EXPECT_EQ(WorkFile("letter.txt"), text);
    // PGP 2.x encryption has no check against changes, so even a good decryption has to come with
    // this warning.
    EXPECT_NE(session->Transcript().find("had no integrity protection"), std::string::npos)
        << session->Transcript();
    ExpectNothingChanged();
}

TEST_F(OldData, AWrongPassPhraseGivesPgpsCodeAndNoOutput) {
    MakeMessageToOldKey("not for the wrong person\n");
    auto session = Decrypt("letter.txt.pgp");
    // gpg1 asks three times, as PGP did.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // All three prompts must be answered; with fewer, gpg1 would still be waiting and the
        // session would not reach PGP's error line.
        ASSERT_TRUE(session->Expect("Enter passphrase:", 60s)) << session->Transcript();
        session->Send("not the pass phrase\r");
    }
    ASSERT_TRUE(session->Expect("Error:  Bad pass phrase.")) << session->Transcript();
    EXPECT_EQ(CloseWindow(*session), 31) << session->Transcript();
    EXPECT_FALSE(InWork("letter.txt"));
    // The one entry is letter.txt.pgp, the message itself.
    EXPECT_EQ(FilesInWork(), 1u);  // no private folder left behind either
    ExpectNothingChanged();
}

TEST_F(OldData, ShowsAnOldMessageAndSavesItUnderItsStoredName) {
    PutWorkFile("plain", "for the screen, from 1995\n");
    // The stored name kept.txt differs from both "plain" and "note.pgp", so when the prompt offers
    // it, it can only have come from inside the message.
    const ProgramRun made =
        Gpg1({"--pgp2", "--always-trust", "--recipient", kOldUser, "--set-filename", "kept.txt",
              "--output", "note.pgp", "--encrypt", "plain"});
    ASSERT_EQ(made.exitCode, 0) << made.output;
    fs::remove(Work() / "plain");
    ::setenv("PAGER", "cat", 1);
    // PAGER matters only at the start: the program gets its own copy of the environment, so the
    // test can unset it right after. With cat as the pager the text is printed without waiting for
    // a key.
    auto session = TarnOnTerminal(
        BuildDecryptCommand({(Work() / "note.pgp").string(), false, false, true, true}, Context()));
    ::unsetenv("PAGER");
    ASSERT_TRUE(session->Expect("Enter passphrase:", 60s)) << session->Transcript();
    session->Send(std::string(kPassPhrase) + "\r");
    ASSERT_TRUE(session->Expect("Plaintext message follows...")) << session->Transcript();
    ASSERT_TRUE(session->Expect("for the screen, from 1995")) << session->Transcript();
    ASSERT_TRUE(session->Expect("Save this file permanently (y/N)?")) << session->Transcript();
    session->Send("y\r");
    ASSERT_TRUE(session->Expect("Enter filename to save file as: [kept.txt]:"))
        << session->Transcript();
    // An empty answer takes the name in brackets.
    session->Send("\r");
    ASSERT_EQ(CloseWindow(*session), 0) << session->Transcript();
    EXPECT_EQ(WorkFile("kept.txt"), "for the screen, from 1995\n");
    // The message and the saved text; the copy made for the screen must be gone.
    EXPECT_EQ(FilesInWork(), 2u);
    ExpectNothingChanged();
}

// This message is locked by a pass phrase alone, so neither ring plays a part. The result is
// compared with the sample's own plain text, octet for octet.
TEST_F(OldData, DecryptsTheConventionalIdeaSample) {
    fs::copy_file(Sample("plain.txt.asc"), Work() / "plain.txt.asc");
    auto session = Decrypt("plain.txt.asc");
    ASSERT_TRUE(session->Expect("Enter passphrase:", 60s)) << session->Transcript();
    session->Send("idea pass\r");
    ASSERT_EQ(CloseWindow(*session), 0) << session->Transcript();
    EXPECT_EQ(WorkFile("plain.txt"), ReadFile(Sample("plain.txt")));
    ExpectNothingChanged();
}

TEST_F(OldData, ChecksASignatureByTheOldKeyAsGoodAndWeakThenBadAfterAChange) {
    PutWorkFile("note.txt", "signed in 1996\n");
    // With --passphrase in batch mode gpg1 signs without a prompt, so the test needs no terminal
    // for this step.
    const ProgramRun signedNote =
        Gpg1({"--pgp2", "--passphrase", kPassPhrase, "--local-user", kOldUser, "--output",
              "note.txt.sig", "--detach-sign", "note.txt"});
    ASSERT_EQ(signedNote.exitCode, 0) << signedNote.output;
    struct Case {
        const char* text;
        int exitCode;
        const char* said;
    };
    // One signature serves both rows. Only the text beside it changes, by a single digit, which
    // must turn exit code 0 into 30.
    for (const Case& c : {Case{"signed in 1996\n", 0, "Good signature from user"},
                          Case{"signed in 1997\n", 30, "Bad signature from user"}}) {
        SCOPED_TRACE(c.text);
        PutWorkFile("note.txt", c.text);
        // Only the signature is named; the text it signs has to be found as note.txt, its name
        // without ".sig".
        const ProgramRun checked = Tarn(BuildDecryptCommand(
            {(Work() / "note.txt.sig").string(), false, false, false, false}, Context()));
        EXPECT_EQ(checked.exitCode, c.exitCode) << checked.output;
        EXPECT_NE(checked.output.find(c.said), std::string::npos) << checked.output;
        const bool good = c.exitCode == 0;
        // Compares two truths, so the remark on weakness must be there for the good signature and
        // must not be for the bad one.
        EXPECT_EQ(
            checked.output.find("good but weak: MD5 and a 1024-bit RSA key") != std::string::npos,
            good)
            << checked.output;
    }
    ExpectNothingChanged();
}

// A compressed packet that holds nothing but a signature by the old key: gpg1, checking it, would
// ask on the terminal for the name of its text. It runs in batch mode, and nothing waits.
TEST_F(OldData, ALoneOldSignatureInACompressedPacketMakesNothingWait) {
    PutWorkFile("note.txt", "signed in 1996\n");
    const ProgramRun signedNote =
        Gpg1({"--pgp2", "--passphrase", kPassPhrase, "--local-user", kOldUser, "--output",
              "note.txt.sig", "--detach-sign", "note.txt"});
    ASSERT_EQ(signedNote.exitCode, 0) << signedNote.output;
    // The length 6 is given because the header ends in a zero octet, at which a plain C string
    // would stop. The signature is appended just as gpg1 wrote it.
    PutWorkFile("lone.pgp", std::string("\xa2\x7f\xff\xff\xff\x00", 6) + WorkFile("note.txt.sig"));
    // With the text still there, the signature could be checked against it, and the need to ask
    // for a name would not arise.
    fs::remove(Work() / "note.txt");
    auto session = TarnOnTerminal(BuildDecryptCommand(
        {(Work() / "lone.pgp").string(), false, false, false, false}, Context()));
    const auto code = CloseWindow(*session);
    // No value would mean that the program never ended by itself, which is the waiting this test
    // rules out. The exact code is left open; it only must not be 0.
    ASSERT_TRUE(code.has_value()) << session->Transcript();
    EXPECT_NE(*code, 0) << session->Transcript();
    // gpg's question for the name of the signed data begins with these words.
    EXPECT_EQ(session->Transcript().find("Please enter"), std::string::npos)
        << session->Transcript();
    EXPECT_FALSE(InWork("lone"));
    ExpectNothingChanged();
}

TEST_F(OldData, ChecksMessagesSignedByTheOldKeyInEachForm) {
    // "made" holds the gpg1 options that end in the signing command, and "text" what must come
    // out, which for the clear-signed row lacks the last line end.
    struct Case {
        const char* name;
        std::vector<std::string> made;
        const char* text;
    };
    // Clear-signed as PGP 2.x did, written as signed: the line end before the signature is the
    // framing's; compressed, which only GnuPG 2.2's failure reveals; and uncompressed, whose
    // signer the packet headers name.
    const std::vector<Case> cases = {
        {"note.asc", {"--pgp2", "--clearsign"}, "signed with an old key"},
        {"note.pgp",
         {"--force-v3-sigs", "--digest-algo", "MD5", "--sign"},
         "signed with an old key\n"},
        {"plain.pgp",
         {"--force-v3-sigs", "--digest-algo", "MD5", "--compress-algo", "0", "--sign"},
         "signed with an old key\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PutWorkFile("note", "signed with an old key\n");
        // The order matters: options first, then the row's own words with the command at their
        // end, then the file to sign.
        std::vector<std::string> words = {"--passphrase", kPassPhrase, "--local-user",
                                          kOldUser,       "--output",  c.name};
        words.insert(words.end(), c.made.begin(), c.made.end());
        words.push_back("note");
        const ProgramRun made = Gpg1(words);
        ASSERT_EQ(made.exitCode, 0) << made.output;
        fs::remove(Work() / "note");
        const ProgramRun opened = Tarn(BuildDecryptCommand(
            {(Work() / c.name).string(), false, false, false, false}, Context()));
        EXPECT_EQ(opened.exitCode, 0) << opened.output;
        EXPECT_NE(opened.output.find("good but weak: MD5"), std::string::npos) << opened.output;
        // The output takes the input's name without its extension, so plain.pgp gives "plain" and
        // the two others "note". Building a std::string makes this a comparison of text, not of
        // pointers.
        const std::string plain = c.name == std::string("plain.pgp") ? "plain" : "note";
        EXPECT_EQ(WorkFile(plain), c.text);
        // Every row signs a file called "note", so the results of one row are cleared before the
        // next.
        fs::remove(Work() / plain);
        fs::remove(Work() / c.name);
    }
    ExpectNothingChanged();
}

TEST_F(OldData, StoresTheSignatureOfAnOldSignedMessageSeparately) {
    PutWorkFile("note", "signed with an old key\n");
    const ProgramRun made =
        Gpg1({"--passphrase", kPassPhrase, "--local-user", kOldUser, "--force-v3-sigs",
              "--digest-algo", "MD5", "--output", "note.pgp", "--sign", "note"});
    ASSERT_EQ(made.exitCode, 0) << made.output;
    fs::remove(Work() / "note");
    // The third field set to true asks for the signature to be kept apart, as -b does.
    const ProgramRun opened = Tarn(BuildDecryptCommand(
        {(Work() / "note.pgp").string(), false, true, false, false}, Context()));
    ASSERT_EQ(opened.exitCode, 0) << opened.output;
    // The program reports the path with links resolved, so the expected one goes through canonical
    // too; a temporary folder reached by a link would otherwise fail to match.
    EXPECT_NE(opened.output.find("Writing signature certificate to '" +
                                 fs::canonical(Work()).string() + "/note.sig'"),
              std::string::npos)
        << opened.output;
    EXPECT_EQ(WorkFile("note"), "signed with an old key\n");
    EXPECT_EQ(opened.output.find("cannot keep the signature"), std::string::npos) << opened.output;
    // gpg1 checks the separated signature against the text that was written, which shows that both
    // came out of the message unchanged. The status lines go to standard output, where the fixed
    // word GOODSIG and the whole key ID can be found.
    const ProgramRun verified = Gpg1({"--status-fd", "1", "--verify", "note.sig", "note"});
    EXPECT_NE(verified.output.find("[GNUPG:] GOODSIG 7D0BC10E933404C9"), std::string::npos)
        << verified.output;
    ExpectNothingChanged();
}

// gpg1 decrypts an old encrypted message whole: -b and -d say so, and the text is written.
TEST_F(OldData, TheSignatureOfAnOldEncryptedMessageIsNotKeptApart) {
    const struct {
        const char* what;
        bool leave;
        bool separate;
    } cases[] = {{"-d", true, false}, {"-b", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each row, because the end of the loop removes both the message and its
        // text.
        MakeMessageToOldKey("kept whole\n");
        auto session = TarnOnTerminal(BuildDecryptCommand(
            {(Work() / "letter.txt.pgp").string(), c.leave, c.separate, false, false}, Context()));
        // The notice must come before the pass phrase is asked for, so that the user knows what
        // will happen before going on.
        ASSERT_TRUE(
            session->Expect("pgp: gpg1 cannot keep the signature of this PGP 2.x message "
                            "apart from its text; the message is decrypted and its "
                            "signature checked instead."))
            << session->Transcript();
        ASSERT_TRUE(session->Expect("Enter passphrase:", 60s)) << session->Transcript();
        session->Send(std::string(kPassPhrase) + "\r");
        ASSERT_EQ(CloseWindow(*session), 0) << session->Transcript();
        EXPECT_EQ(WorkFile("letter.txt"), "kept whole\n");
        // A signature file here would contradict the notice.
        EXPECT_FALSE(InWork("letter.txt.sig"));
        fs::remove(Work() / "letter.txt");
        fs::remove(Work() / "letter.txt.pgp");
    }
    ExpectNothingChanged();
}

TEST_F(OldData, ShowingATextEscapesItsControlsWhicheverEngineDecryptedIt) {
    // The first sequence would set the title of a terminal window and the second would clear its
    // screen. They stand for any control text that a message could carry to the screen.
    const std::string text = "before\x1b]0;a title of its own\x07 and \x1b[2Jafter\n";
    const struct {
        const char* name;
        bool pgp2;
    } cases[] = {{"a GnuPG message", false}, {"a PGP 2.x message", true}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The folder is emptied first, as both rows use the same file names.
        for (const auto& entry : fs::directory_iterator(Work())) {
            fs::remove_all(entry.path());
        }
        if (row.pgp2) {
            MakeMessageToOldKey(text);
        } else {
            PutWorkFile("letter.txt", text);
            ASSERT_EQ(
                Gpg({"--encrypt", "--recipient", "bob", "--output", "letter.txt.pgp", "letter.txt"})
                    .exitCode,
                0);
            fs::remove(Work() / "letter.txt");
        }
        ::setenv("PAGER", "cat", 1);
        auto session = TarnOnTerminal(BuildDecryptCommand(
            {(Work() / "letter.txt.pgp").string(), false, false, true, false}, Context()));
        ::unsetenv("PAGER");
        // Only gpg1 asks for its pass phrase on this terminal; for the GnuPG message the test goes
        // straight to the question about saving.
        if (row.pgp2) {
            ASSERT_TRUE(session->Expect("Enter passphrase:", 60s)) << session->Transcript();
            session->Send(std::string(kPassPhrase) + "\r");
        }
        ASSERT_TRUE(session->Expect("Save this file permanently (y/N)?", 60s))
            << session->Transcript();
        session->Send("n\r");
        ASSERT_EQ(CloseWindow(*session), 0) << session->Transcript();
        const std::string shown = session->Transcript();
        // The doubled backslashes stand for one each: the screen shows \e and \a as two visible
        // characters in place of the control octets.
        EXPECT_NE(shown.find("before\\e]0;a title of its own\\a and \\e[2Jafter"),
                  std::string::npos)
            << shown;
        // No escape octet may occur anywhere in the session, which covers the program's own lines
        // as well as the text.
        EXPECT_EQ(shown.find('\x1b'), std::string::npos) << shown;
        EXPECT_FALSE(InWork("letter.txt"));
    }
}

TEST_F(OldData, WithoutGpg1SaysWhichPackageBringsIt) {
    fs::copy_file(Sample("plain.txt.asc"), Work() / "plain.txt.asc");
    // An empty folder as the whole PATH makes gpg1 impossible to find, whether it is installed on
    // the machine or not.
    const fs::path noPrograms = Root() / "empty-bin";
    fs::create_directories(noPrograms);
    const char* searched = std::getenv("PATH");
    // Kept as a copy, since the variable is about to be replaced and must be put back for the
    // tests that follow in this process.
    const std::string path = searched != nullptr ? searched : "/usr/bin:/bin";
    ::setenv("PATH", noPrograms.c_str(), 1);
    const ProgramRun opened = RunProgram({TARN_PGP_PATH, "plain.txt.asc"}, Work(), {}, 60s);
    ::setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(opened.exitCode, 32) << opened.output;
    // The whole output is compared, not searched, so another message or a second error line would
    // fail here.
    EXPECT_EQ(opened.output,
              "pgp: PGP 2.x data needs gpg1, which the Debian package gnupg1 "
              "brings.\npgp: exit code 32 (decryption error).\n");
}

TEST_F(OldData, ListsTheOldKeysWithTheirUserIdsBesideGnupgs) {
    // A ring given by its bare name is looked for in this folder.
    fs::copy_file(Sample("pubring.pgp"), Own() / "old.pgp");
    struct Case {
        KeyFields fields;
        bool gnupgKeysToo;
    };
    // With no fields set, both engines' keys are listed; a ring named alone limits the list to
    // that ring, and a user ID to the keys that match it.
    for (const Case& c :
         {Case{{"", "", "", "", false}, true}, Case{{"", "", "", "old.pgp", false}, false},
          Case{{"rsav3", "", "", "", false}, false}}) {
        SCOPED_TRACE(c.fields.userId + "/" + c.fields.keyRing);
        const ProgramRun listed = Tarn(BuildKeyCommand(KeyOperation::View, c.fields, Context()));
        EXPECT_EQ(listed.exitCode, 0) << listed.output;
        // The size, the letter for RSA and the short key ID, which is the last eight digits of
        // 7D0BC10E933404C9.
        EXPECT_NE(listed.output.find("1024R/933404C9"), std::string::npos) << listed.output;
        EXPECT_NE(listed.output.find(kOldUser), std::string::npos) << listed.output;
        EXPECT_EQ(listed.output.find("Alice <alice@example.org>") != std::string::npos,
                  c.gnupgKeysToo)
            << listed.output;
    }
    ExpectNothingChanged();
}

TEST_F(OldData, ChecksTheOldKeysSelfSignatures) {
    // Empty fields mean every key in the usual rings, so PGP's own ring must be reached without
    // being named.
    const ProgramRun checked = Tarn(BuildKeyCommand(KeyOperation::CheckSignatures, {}, Context()));
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    EXPECT_NE(checked.output.find("sig!         933404C9"), std::string::npos) << checked.output;
    ExpectNothingChanged();
}

TEST_F(OldData, AddsAVersion3KeyToAnOldRingItMakes) {
    // This folder does not exist yet, so tarn-pgp has to make it as well as the ring. OldFolder()
    // does not follow PGPPATH, so the check at the end still looks at the first rings.
    const fs::path empty = Root() / "fresh-pgp";
    ::setenv("PGPPATH", empty.c_str(), 1);
    fs::copy_file(Sample("rsav3-p.asc"), Work() / "rsav3-p.asc");
    const ProgramRun added =
        Tarn(BuildAddKeyCommand({(Work() / "rsav3-p.asc").string(), ""}, Context()));
    EXPECT_EQ(added.exitCode, 0) << added.output;
    const std::string ring = (empty / "pubring.pgp").string();
    EXPECT_NE(added.output.find("1 new key(s) added to key ring '" + ring + "'"), std::string::npos)
        << added.output;
    // The new ring takes the place of the scratch ring, because that is the one Gpg1 lists. SetUp
    // has already put a file there, hence overwrite_existing.
    fs::copy_file(ring, Scratch() / "pubring.pgp", fs::copy_options::overwrite_existing);
    const ProgramRun listed = Gpg1({"--with-colons", "--list-keys"});
    EXPECT_NE(listed.output.find(":7D0BC10E933404C9:"), std::string::npos) << listed.output;
    ExpectNothingChanged();
}

TEST_F(OldData, ExtractsTheVersion3KeyAsItIs) {
    const ProgramRun extracted = Tarn(
        BuildKeyCommand(KeyOperation::Extract, {kOldUser, "", "oldkey", "", false}, Context()));
    ASSERT_EQ(extracted.exitCode, 0) << extracted.output;
    // GnuPG's packet listing reads the file without importing it, so it can show a version 3 key
    // that GnuPG itself no longer uses.
    const ProgramRun shown = Gpg({"--list-packets", (Own() / "oldkey.pgp").string()});
    EXPECT_NE(shown.output.find(":key packet: [obsolete version 3]"), std::string::npos)
        << shown.output;
    EXPECT_NE(shown.output.find("keyid 7D0BC10E933404C9"), std::string::npos) << shown.output;
    ExpectNothingChanged();
}

TEST_F(OldData, LeavesAnOldRingAloneWhereGnupgWouldChangeIt) {
    fs::copy_file(Sample("pubring.pgp"), Own() / "old.pgp");
    const std::string before = ReadFile(Own() / "old.pgp");
    // A ring named, and PGP's own ring beside GnuPG's when none is.
    const struct {
        const char* ring;
        // How the message must name the ring: as the user gave it, or by its full path when no
        // ring was named.
        std::string shown;
    } cases[] = {{"old.pgp", "old.pgp"}, {"", (OldFolder() / "pubring.pgp").string()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const ProgramRun removed = Tarn(
            BuildKeyCommand(KeyOperation::Remove, {"rsav3", "", "", c.ring, false}, Context()));
        // The refusal has a code of its own, 16, and the message points to gpg1 as the program
        // that can still read the keys.
        EXPECT_EQ(removed.exitCode, 16) << removed.output;
        EXPECT_NE(removed.output.find("'" + c.shown +
                                      "' holds 1 PGP 2.x (version 3) key(s); GnuPG 2.2 cannot use "
                                      "them. gpg1 reads them"),
                  std::string::npos)
            << removed.output;
    }
    // ExpectNothingChanged does not cover this ring, so it is compared here.
    EXPECT_EQ(ReadFile(Own() / "old.pgp"), before);
    ExpectNothingChanged();
}

TEST_F(OldData, EncryptingToTheOldKeyAsksFirstAndDoesNothingByDefault) {
    PutWorkFile("letter.txt", "to an old friend\n");
    auto session = TarnOnTerminal(BuildEncryptCommand(
        {(Work() / "letter.txt").string(), kOldUser, false, false, false, false}, Context()));
    ASSERT_TRUE(session->Expect("no integrity protection")) << session->Transcript();
    ASSERT_TRUE(session->Expect("Are you sure you want to use this PGP 2.x key (y/N)?"))
        << session->Transcript();
    // Enter alone counts as no. The result is code 21, with letter.txt the only file in the
    // folder.
    session->Send("\r");
    EXPECT_EQ(CloseWindow(*session), 21) << session->Transcript();
    EXPECT_EQ(FilesInWork(), 1u);
    ExpectNothingChanged();
}

TEST_F(OldData, EncryptsToTheOldKeyWithGpg1WhenTheUserAgrees) {
    PutWorkFile("letter.txt", "to an old friend\n");
    // The third field, true here, asks for armor, which is why the result is read back from
    // letter.txt.asc.
    auto session = TarnOnTerminal(BuildEncryptCommand(
        {(Work() / "letter.txt").string(), kOldUser, true, false, false, false}, Context()));
    // PGP's warning about the key's certification comes with the one question; gpg1 does not
    // ask its own.
    ASSERT_TRUE(session->Expect("it is not known with high confidence that this public key"))
        << session->Transcript();
    ASSERT_TRUE(session->Expect("Are you sure you want to use this PGP 2.x key (y/N)?"))
        << session->Transcript();
    session->Send("y\r");
    ASSERT_EQ(CloseWindow(*session), 0) << session->Transcript();
    EXPECT_EQ(session->Transcript().find("Use this key anyway"), std::string::npos)
        << session->Transcript();
    const ProgramRun back = Gpg1({"--passphrase", kPassPhrase, "--status-fd", "1", "--output",
                                  "back.txt", "--decrypt", "letter.txt.asc"});
    ASSERT_EQ(back.exitCode, 0) << back.output;
    EXPECT_EQ(WorkFile("back.txt"), "to an old friend\n");
    // PGP 2.x's form: a public-key packet, then encrypted data with no integrity check.
    EXPECT_NE(back.output.find("DECRYPTION_INFO 0 1"), std::string::npos) << back.output;
    ExpectNothingChanged();
}

TEST_F(OldData, WipingWhatOnlyOthersCouldReadIsAskedAndKeptByDefault) {
    // The order of the rows counts: the second removes the secret ring and nothing puts it back,
    // so the row that needs it comes first.
    const struct {
        const char* what;
        bool secretKeyKept;
        bool asked;
    } cases[] = {
        {"the user's own old key", true, false},
        {"a key whose secret the user does not have", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.secretKeyKept) {
            fs::remove(OldFolder() / "secring.pgp");
        }
        PutWorkFile("letter.txt", "to an old friend\n");
        fs::remove(Work() / "letter.txt.pgp");
        // The fourth field asks to wipe the original. Without the secret key the user could never
        // read the result, so wiping then needs a second yes.
        auto session = TarnOnTerminal(BuildEncryptCommand(
            {(Work() / "letter.txt").string(), kOldUser, false, true, false, false}, Context()));
        ASSERT_TRUE(session->Expect("Are you sure you want to use this PGP 2.x key (y/N)?"))
            << session->Transcript();
        session->Send("y\r");
        if (c.asked) {
            ASSERT_TRUE(session->Expect("Wipe the original anyway (y/N)?"))
                << session->Transcript();
            session->Send("\r");
        }
        ASSERT_EQ(CloseWindow(*session), 0) << session->Transcript();
        // Checked in both directions, so the question must also be absent when the user can
        // decrypt the file.
        EXPECT_EQ(session->Transcript().find("Wipe the original") != std::string::npos, c.asked)
            << session->Transcript();
        // The original survives only where the question came and Enter declined it. The encrypted
        // file is made in both rows.
        EXPECT_EQ(InWork("letter.txt"), c.asked);
        EXPECT_TRUE(InWork("letter.txt.pgp"));
    }
}

TEST_F(OldData, ANameOrKeyIdThatMatchesMoreThanOneOldKeyIsRefused) {
    // A PGP 2.x key ID is the end of the modulus, chosen at will: the key asked about must be
    // the one key the name stands for, and the ID gpg1 is given must name no other.
    ASSERT_EQ(Gpg({"--dearmor", "--output", "other.bin", Sample("pgp263-test.pub.asc").string()})
                  .exitCode,
              0);
    const std::string own = ReadFile(Sample("pubring.pgp"));
    const std::string other = WorkFile("other.bin");
    // The second key now has the key ID of the first, but keeps its own user ID and size.
    const std::string forged = WithKeyId(other, 0x7D0BC10E933404C9);
    ASSERT_FALSE(forged.empty());
    fs::remove(Work() / "other.bin");
    struct Case {
        const char* what;
        std::string ring;
        const char* name;
        bool refused;
    };
    const Case cases[] = {
        {"a user ID of one key", own + other, "rsav3", false},
        {"a short key ID of one key", own + other, "0xA50283F1", false},
        {"a user ID in two keys", own + other, "3", true},
        {"a short key ID two keys share", own + forged, "0x933404C9", true},
        {"a whole key ID two keys share", own + forged, "0x7D0BC10E933404C9", true},
        {"a user ID of one key whose ID another has", own + forged, "ribose", true},
        {"the user ID of the other key with that ID", own + forged, "pgp2.6.3", true},
    };
    PutWorkFile("letter.txt", "to an old friend\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(OldFolder() / "pubring.pgp", c.ring);
        const ProgramRun run =
            RunProgram({TARN_PGP_PATH, "+VERBOSE=0", "-e", "letter.txt", c.name}, Work(), {}, 60s);
        // Every row ends with 21, because nobody answers the question where it is asked. What
        // tells a refusal apart is that the question never appears.
        EXPECT_EQ(run.exitCode, 21) << run.output;
        EXPECT_EQ(
            run.output.find("Are you sure you want to use this PGP 2.x key") == std::string::npos,
            c.refused)
            << run.output;
        EXPECT_NE(run.output.find("nothing was made."), std::string::npos) << run.output;
        EXPECT_EQ(FilesInWork(), 1u);
        EXPECT_EQ(ReadFile(OldFolder() / "pubring.pgp"), c.ring);
    }

    // The signer likewise, in the secret ring.
    ASSERT_EQ(Gpg({"--dearmor", "--output", "other.bin", Sample("pgp263-test.sec.asc").string()})
                  .exitCode,
              0);
    // The secret ring is made of two keys in the same way, so that "3" is ambiguous for a signer
    // too.
    const std::string secrets = ReadFile(Sample("secring.pgp")) + WorkFile("other.bin");
    fs::remove(Work() / "other.bin");
    // The loop above leaves the forged ring behind; this puts two keys with different IDs back.
    WriteFile(OldFolder() / "pubring.pgp", own + other);
    WriteFile(OldFolder() / "secring.pgp", secrets);
    const struct {
        const char* name;
        bool refused;
    } signers[] = {{"rsav3", false}, {"3", true}};
    for (const auto& signer : signers) {
        SCOPED_TRACE(signer.name);
        const ProgramRun run = RunProgram(
            {TARN_PGP_PATH, "+VERBOSE=0", "-s", "letter.txt", "-u", signer.name}, Work(), {}, 60s);
        // Signing fails with 20, where encrypting fails with 21.
        EXPECT_EQ(run.exitCode, 20) << run.output;
        EXPECT_EQ(
            run.output.find("Are you sure you want to use this PGP 2.x key") == std::string::npos,
            signer.refused)
            << run.output;
        EXPECT_NE(run.output.find("nothing was made."), std::string::npos) << run.output;
        EXPECT_EQ(FilesInWork(), 1u);
        EXPECT_EQ(ReadFile(OldFolder() / "secring.pgp"), secrets);
    }
}

// The identity of this boot as a private folder's name carries it.
std::string BootTag() {
    std::ifstream in("/proc/sys/kernel/random/boot_id");
    std::string id;
    std::getline(in, id);
    // The first eight characters, which is the part before the first dash. If the file cannot be
    // read the string is empty, and substr then gives an empty tag without throwing.
    return id.substr(0, 8);
}

// A private folder left by a run that ended without clearing it: its lock is free.
std::string PutLeftFolder(const fs::path& folder) {
    const std::string name = ".pgp-" + BootTag() + "-2-2-Ab3dE9";
    fs::create_directory(folder / name);
    // The lock file exists but no process holds it, which is how a later run can tell that the
    // folder is abandoned. The name is returned so that a test can look for it in the program's
    // message.
    WriteFile(folder / name / ".lock", "");
    WriteFile(folder / name / "out", "plain text of a run that was stopped");
    return name;
}

// What -e, -c, -s and -sb make, with w, is handed over alike by GnuPG and by gpg1: the folder an
// ended run left beside the file is wiped first, the file made is named by its full path in
// PGP's words, then the original is wiped. tarn-pgp runs in the folder above the file's.
// As with GnuPG's keys, a name that two old keys share is asked about; the key chosen is the one
// PGP's question then names, and the one gpg1 would be given.
TEST_F(OldData, ANameOfTwoOldKeysAsksWhichOne) {
    ASSERT_EQ(Gpg({"--dearmor", "--output", "other.bin", Sample("pgp263-test.pub.asc").string()})
                  .exitCode,
              0);
    WriteFile(OldFolder() / "pubring.pgp", ReadFile(Sample("pubring.pgp")) + WorkFile("other.bin"));
    fs::remove(Work() / "other.bin");
    PutWorkFile("letter.txt", "to an old friend\n");
    // Two keys are on offer, so 2 picks one, while Enter alone and the out-of-range 3 pick none.
    const struct {
        const char* answer;
        bool chosen;
    } cases[] = {{"2\r", true}, {"\r", false}, {"3\r", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        auto session = TarnOnTerminal(BuildEncryptCommand(
            {(Work() / "letter.txt").string(), "3", false, false, false, false}, Context()));
        ASSERT_TRUE(session->Expect("Which key do you mean (1-2)? ")) << session->Transcript();
        const std::string listed = session->Transcript();
        ASSERT_NE(listed.find("\"3\" matches more than one PGP 2.x key:"), std::string::npos)
            << listed;
        const auto second = listed.find("  2) ");
        // The search starts at the second row, so it finds that row's ID and not the first one's.
        // If the row is missing, the start is npos and this search fails too, which the next check
        // catches.
        const auto id = listed.find(", key ID ", second);
        ASSERT_NE(id, std::string::npos) << listed;
        // ", key ID " is 9 characters long, and a whole key ID has 16 hex digits.
        const std::string secondKeyId = listed.substr(id + 9, 16);
        // Each row: the user ID, the whole key ID and the key's size.
        EXPECT_NE(listed.find("\n  1) rsav3@ribose.com, key ID 7D0BC10E933404C9, 1024-bit RSA\r\n"
                              "  2) pgp2.6.3-test-key, key ID DC70C124A50283F1, 888-bit RSA\r\n"),
                  std::string::npos)
            << listed;
        session->Send(c.answer);
        if (c.chosen) {
            ASSERT_TRUE(session->Expect("Are you sure you want to use this PGP 2.x key (y/N)?"))
                << session->Transcript();
            // The text before the question has to name the key of row 2, which ties the number
            // typed to the key that would be used.
            EXPECT_NE(session->BeforeMatch().find("key ID " + secondKeyId + ")."),
                      std::string::npos)
                << session->Transcript();
            session->Send("\r");
        } else {
            ASSERT_TRUE(session->Expect("pgp: no key was chosen for \"3\"; nothing was made."))
                << session->Transcript();
        }
        // The same code for all three answers: the chosen key is declined with Enter, and the two
        // others never get as far as that question.
        EXPECT_EQ(CloseWindow(*session), 21) << session->Transcript();
        EXPECT_EQ(FilesInWork(), 1u);
    }
}

// A recipient with a GnuPG key beside one with only an old key: the old key is the one asked about.
TEST_F(OldData, BesideAnOldRecipientANewOneIsNoOldKey) {
    PutWorkFile("letter.txt", "to an old friend\n");
    // Both recipients are in one field, parted by a space.
    const ProgramRun run =
        Tarn(BuildEncryptCommand({(Work() / "letter.txt").string(), std::string(kOldUser) + " bob",
                                  false, false, false, false},
                                 Context()));
    EXPECT_EQ(run.exitCode, 21) << run.output;
    const std::string question = "Are you sure you want to use this PGP 2.x key (y/N)?";
    const auto asked = run.output.find(question);
    EXPECT_NE(asked, std::string::npos) << run.output;
    // The search goes on one character after the first question, so it finds only a second one,
    // which would mean that the GnuPG recipient was asked about as well.
    EXPECT_EQ(run.output.find(question, asked + 1), std::string::npos) << run.output;
    EXPECT_EQ(FilesInWork(), 1u);
    ExpectNothingChanged();
}

TEST_F(OldData, EitherEngineHandsOverWhatItMadeInTheSameWords) {
    struct Row {
        const char* letters;
        bool signs;  // the engine's key is the signer (-u), else the recipient
        bool conventional;
        const char* made;
        const char* said;
    };
    // "made" is the file's name and "said" the words before its path, which must be the same for
    // both engines.
    const Row rows[] = {
        {"-ew", false, false, "letter.txt.pgp", "Ciphertext file: "},
        {"-eaw", false, false, "letter.txt.asc", "Transport armor file: "},
        {"-sw", true, false, "letter.txt.pgp", "Signed file: "},
        {"-sbw", true, false, "letter.txt.sig", "Signature file: "},
        {"-csw", true, true, "letter.txt.pgp", "Ciphertext file: "},
    };
    const std::string conventional = "Seven-lamps-of-9-harbours!";
    // Relative to Root(), where the program is started. Messages about the original keep this
    // form, while the file made is reported with its full path.
    const std::string original = "work/letter.txt";
    const std::string made = fs::canonical(Work()).string() + "/";
    for (const bool old : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(old ? "gpg1 " : "GnuPG ") + row.letters);
            for (const auto& entry : fs::directory_iterator(Work())) {
                fs::remove_all(entry.path());
            }
            PutWorkFile("letter.txt", "to an old friend\n");
            // Put there anew for each row, as each run is expected to wipe it.
            const std::string left = PutLeftFolder(Work());
            std::vector<std::string> words = {TARN_PGP_PATH, "+VERBOSE=0", row.letters, original};
            if (row.signs) {
                words.insert(words.end(), {"-u", old ? "rsav3" : "alice"});
            } else {
                words.push_back(old ? kOldUser : "bob");
            }
            PtySession session(words, Root());
            // Only a PGP 2.x key brings this question, so the GnuPG rows go straight on to the
            // wiping of the old folder.
            if (old) {
                ASSERT_TRUE(session.Expect("Are you sure you want to use this PGP 2.x key (y/N)?"))
                    << session.Transcript();
                session.Send("y\r");
            }
            ASSERT_TRUE(session.Expect("pgp: wiped 'work/" + left +
                                       "', left behind by an earlier run that was stopped.\r\n"))
                << session.Transcript();
            // gpg1 asks for the secret key's pass phrase, then a conventional one twice.
            if (old && row.signs) {
                ASSERT_TRUE(session.Expect("Enter passphrase:", 60s)) << session.Transcript();
                session.Send(std::string(kPassPhrase) + "\r");
            }
            if (old && row.conventional) {
                for (const char* prompt : {"Enter passphrase:", "Repeat passphrase:"}) {
                    ASSERT_TRUE(session.Expect(prompt, 60s)) << session.Transcript();
                    session.Send(conventional + "\r");
                }
            }
            // GnuPG asks for a new pass phrase in a different dialogue, which the helper answers.
            if (!old && row.conventional) {
                ASSERT_TRUE(EnterNewPassPhrase(session, "Enter passphrase", conventional))
                    << session.Transcript();
            }
            ASSERT_TRUE(session.Expect(row.said + made + row.made + "\r\n", 60s))
                << session.Transcript();
            ASSERT_TRUE(session.Expect("File " + original + " wiped and deleted.\r\n"))
                << session.Transcript();
            EXPECT_EQ(session.WaitExit(), 0) << session.Transcript();
            EXPECT_FALSE(InWork("letter.txt"));
            EXPECT_FALSE(InWork(left));
            EXPECT_EQ(FilesInWork(), 1u);  // what was made, and no private folder
            // A signature alone cannot be checked once its text is wiped; each other row is opened
            // again to show that the wiped text is still whole inside it.
            if (row.made != std::string("letter.txt.sig")) {  // its text is gone
                const std::string passPhrase = row.conventional ? conventional : kPassPhrase;
                const std::vector<std::string> decrypt = {
                    "--pinentry-mode", "loopback", "--passphrase", passPhrase,
                    "--output",        "back.txt", "--decrypt",    row.made};
                // The first two words, --pinentry-mode and loopback, are unknown to gpg1 and are
                // left off; GnuPG 2 needs them to take a pass phrase from its command line.
                const ProgramRun back =
                    old ? Gpg1({decrypt.begin() + 2, decrypt.end()}) : Gpg(decrypt);
                ASSERT_EQ(back.exitCode, 0) << back.output;
                EXPECT_EQ(WorkFile("back.txt"), "to an old friend\n");
            }
        }
    }
}

// The key file -kx and -kxa write is named by its full path, whichever engine wrote it, and
// by the name the user gave when the one asked for was taken.
TEST_F(OldData, EitherEngineNamesTheKeyFileItWrote) {
    const struct {
        const char* letters;
        bool taken;  // key.asc is there already, and the user gives another name
        const char* written;
    } rows[] = {
        {"-kx", false, "key.pgp"},
        {"-kxa", false, "key.asc"},
        {"-kxa", true, "other.asc"},
    };
    const std::string own = fs::canonical(Own()).string() + "/";
    for (const bool old : {false, true}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(old ? "gpg1 " : "GnuPG ") + row.letters +
                         (row.taken ? ", name taken" : ""));
            for (const char* name : {"key.pgp", "key.asc", "other.asc"}) {
                // Files of earlier rows would bring up the question about overwriting where it is
                // not expected. Removing a file that is not there is no error.
                fs::remove(Own() / name);
            }
            if (row.taken) {
                WriteFile(Own() / "key.asc", "the user's own file\n");
            }
            // Started in the folder of the rings, so "key" and the names the user types land
            // there, and the message must still give the whole path.
            PtySession session(
                {TARN_PGP_PATH, "+VERBOSE=0", row.letters, old ? kOldUser : "bob", "key"}, Own());
            if (row.taken) {
                ASSERT_TRUE(
                    session.Expect("Output file 'key.asc' already exists. Overwrite (y/N)?"))
                    << session.Transcript();
                session.Send("n\r");
                ASSERT_TRUE(session.Expect("Enter new file name:")) << session.Transcript();
                session.Send("other.asc\r");
            }
            ASSERT_TRUE(
                session.Expect("Key extracted to file '" + own + row.written + "'.\r\n", 60s))
                << session.Transcript();
            EXPECT_EQ(session.WaitExit(), 0) << session.Transcript();
            const ProgramRun shown = Gpg({"--list-packets", (Own() / row.written).string()});
            // The old key is known by its key ID and the GnuPG one by its user ID, so the file is
            // shown to hold the right key, not only to exist.
            EXPECT_NE(shown.output.find(old ? "keyid 7D0BC10E933404C9" : "Bob <bob@example.org>"),
                      std::string::npos)
                << shown.output;
            if (row.taken) {
                // Answering no must leave the file that was there as it was.
                EXPECT_EQ(ReadFile(Own() / "key.asc"), "the user's own file\n");
            }
        }
    }
    ExpectNothingChanged();
}

// A file called "-" is that file for gpg1 as for gpg, never standard input (the terminal),
// whose text -w would otherwise have stood in for the file it wipes.
TEST_F(OldData, AFileCalledDashIsThatFileForGpg1Too) {
    const std::string text = "the file called dash\n";
    const struct {
        const char* what;
        std::vector<std::string> words;
        bool asked;  // whether to use the old key
        const char* written;
    } cases[] = {
        {"encrypt and wipe '-'", {"-ew", "-", kOldUser}, true, "-.pgp"},
        {"decrypt '-' under its stored name", {"-p", "-"}, false, "stored.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : fs::directory_iterator(Work())) {
            fs::remove_all(entry.path());
        }
        if (c.asked) {
            PutWorkFile("-", text);
        } else {
            PutWorkFile("plain", text);
            // The test writes "./-" because a bare "-" as output would mean standard output to its
            // own gpg1. The stored name is set so that the result gets a name unlike the
            // message's.
            ASSERT_EQ(Gpg1({"--pgp2", "--always-trust", "--recipient", kOldUser, "--set-filename",
                            "stored.txt", "--output", "./-", "--encrypt", "plain"})
                          .exitCode,
                      0);
            fs::remove(Work() / "plain");
        }
        std::vector<std::string> words = {TARN_PGP_PATH, "+VERBOSE=0"};
        // The bare "-" reaches tarn-pgp as typed, which is the case under test.
        words.insert(words.end(), c.words.begin(), c.words.end());
        PtySession session(words, Work());
        if (c.asked) {
            ASSERT_TRUE(session.Expect("Are you sure you want to use this PGP 2.x key (y/N)?"))
                << session.Transcript();
            session.Send("y\r");
        } else {
            ASSERT_TRUE(session.Expect("Enter passphrase:", 60s)) << session.Transcript();
            session.Send(std::string(kPassPhrase) + "\r");
        }
        EXPECT_EQ(session.WaitExit(), 0) << session.Transcript();
        if (c.asked) {
            EXPECT_FALSE(InWork("-"));
            // Here "./" keeps gpg1 from taking a name that begins with a dash for an option.
            ASSERT_EQ(
                Gpg1({"--passphrase", kPassPhrase, "--output", "back.txt", "--decrypt", "./-.pgp"})
                    .exitCode,
                0);
            // Had gpg1 read the terminal in place of the file, the message would hold something
            // else, and the only copy of the text would have been wiped.
            EXPECT_EQ(WorkFile("back.txt"), text);
        } else {
            EXPECT_EQ(WorkFile(c.written), text);
        }
    }
}

}  // namespace
}  // namespace tarn::testing
