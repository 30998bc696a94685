// SPDX-License-Identifier: GPL-3.0-or-later
// The whole journey: the real program on its own X server, driven with the keyboard as a user
// drives it, starting real terminal windows where tarn-pgp runs real gpg.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>

#include "desktop.h"
#include "support/processes.h"
#include "support/temp_dir.h"

namespace tarn::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

const std::string kUserId = "Journey Tester <journey@example.org>";
// The last line every console window shows before it waits to be closed.
const std::string kConsoleEnd = "Click on the 'X' button or press ALT+F4 to close this window.";
const std::string kMain = "^Tarn v1\\.2$";
const std::string kEncrypt = "^Encrypt a File $";
const std::string kDecrypt = "^Decrypt a File$";
const std::string kSign = "^Sign a File$";
const std::string kAddKey = "^Add a Key to a KeyRing$";
const std::string kViewKeys = "^View the Contents of a KeyRing$";

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

// A temporary home with a GnuPG home holding an unprotected key and a documents folder; Tarn is
// started as scripts/run starts it, which lays out its working folder in that home, on a display
// of its own, and every terminal it opens logs what it shows.
class Journey : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* program :
             {"/usr/bin/Xvfb", "/usr/bin/xdotool", "/usr/bin/xterm", "/usr/bin/xwininfo",
              "/usr/bin/xdpyinfo", "/usr/bin/gpg", "/usr/bin/gpgconf"}) {
            if (!fs::exists(program)) {
                GTEST_SKIP() << program << " is missing; scripts/ensure-packages installs it";
            }
        }
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        fs::create_directories(Documents());
        ASSERT_NO_FATAL_FAILURE(MakeGnupgHome());
        ASSERT_NO_FATAL_FAILURE(BeforeStart());
        fs::create_directories(root_ / "runtime");
        fs::permissions(root_ / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        WriteFile(root_ / "xterm-resources",
                  "*logging: true\n*logFile: " + (root_ / "consoles.log").string() + "\n");

        display_ = std::make_unique<PrivateDisplay>(root_ / "xvfb.log");
        ASSERT_FALSE(display_->name().empty()) << ReadFile(root_ / "xvfb.log");
        hands_ = std::make_unique<Hands>(display_->name());
        // Started as scripts/run starts it: the starter prepares the working folder and runs
        // tarn there.
        ::unsetenv("TARN_HOME");
        std::vector<std::string> words = {TARN_START_PATH};
        words.insert(words.end(), startWords_.begin(), startWords_.end());
        tarn_ = StartProgram(words, Home(), Environment(), root_ / "tarn.log");
        ASSERT_GT(tarn_, 0);
        main_ = hands_->AwaitWindow(kMain, 60s);
        ASSERT_TRUE(main_) << "no main window; tarn said: " << ReadFile(root_ / "tarn.log")
                           << "the X server " << display_->name()
                           << (::kill(display_->pid(), 0) == 0 ? " runs" : " is gone")
                           << " and said: " << ReadFile(root_ / "xvfb.log");
        ASSERT_EQ(fs::read_symlink(WorkingFolder() / "SDEL.COM"), TARN_SDEL_PATH);
        ASSERT_NE(ReadFile(WorkingFolder() / "SRUN.BAT").find(TARN_PGP_PATH), std::string::npos);
    }

    void TearDown() override {
        if (tarn_ > 0) {
            EXPECT_EQ(::waitpid(tarn_, nullptr, WNOHANG), 0)
                << "tarn ended by itself: " << ReadFile(root_ / "tarn.log");
            Stop(tarn_);
        }
        RunProgram({"/usr/bin/gpgconf", "--kill", "gpg-agent"}, root_,
                   {{"GNUPGHOME", GnupgHome().string()}}, 30s);
        EndChildrenExcept(display_ ? display_->pid() : 0);
        hands_.reset();
        display_.reset();
    }

    // Runs before tarn starts, once the GnuPG home holds its key.
    virtual void BeforeStart() {}

    std::map<std::string, std::string> Environment() const {
        return {{"DISPLAY", display_->name()},
                {"HOME", Home().string()},
                {"XDG_DATA_HOME", (Home() / ".local/share").string()},
                {"GNUPGHOME", GnupgHome().string()},
                {"XDG_RUNTIME_DIR", (root_ / "runtime").string()},
                {"XENVIRONMENT", (root_ / "xterm-resources").string()},
                {"QT_QPA_PLATFORM", "xcb"}};
    }

    // A later `tarn WORD...`, started as the file manager starts it, run to its end; prints
    // how long it took to hand its request over.
    ProgramRun LaterStart(std::vector<std::string> words) const {
        words.insert(words.begin(), TARN_START_PATH);
        const auto start = std::chrono::steady_clock::now();
        ProgramRun run = RunProgram(words, Documents(), Environment(), 60s);
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
        std::cout << "[ figure ] the later start ended after " << took.count() << " ms\n";
        return run;
    }

    fs::path Home() const { return root_ / "home"; }
    fs::path GnupgHome() const { return Home() / ".gnupg"; }
    fs::path WorkingFolder() const { return Home() / ".local/share/tarn"; }
    fs::path Documents() const { return Home() / "documents"; }
    std::string Transcript() const { return ReadFile(root_ / "consoles.log"); }

    ProgramRun Gpg(std::vector<std::string> words) const {
        words.insert(words.begin(), {"/usr/bin/gpg", "--batch", "--status-fd", "1"});
        return RunProgram(words, Documents(), {{"GNUPGHOME", GnupgHome().string()}}, 60s);
    }

    // Opens a dialog from the PGP Operations menu with its access key; gives its window.
    std::optional<std::string> OpenFromMenu(const std::string& key, const std::string& caption) {
        if (!hands_->Focus(*main_) || !hands_->Keys({"alt+p", key})) {
            return std::nullopt;
        }
        auto dialog = hands_->AwaitWindow(caption, 60s);
        if (!dialog || !hands_->Focus(*dialog)) {
            return std::nullopt;
        }
        return dialog;
    }

    // Presses OK (or the key given), sees the dialog close (its command has started), waits for
    // the console to finish the script, sees the console window's title, and closes it.
    void PressOkAndFinish(const std::string& caption, const std::string& consoleTitle,
                          const std::string& key = "alt+o") {
        const std::size_t before = Count(Transcript(), kConsoleEnd);
        ASSERT_TRUE(hands_->Keys({key}));
        ASSERT_TRUE(hands_->AwaitNoWindow(caption)) << "the dialog stayed open; windows:\n"
                                                    << hands_->WindowTree();
        // A console is known by the host it runs, whatever terminal shows it and whatever else
        // the desktop starts beside it (a session bus, a terminal server).
        std::vector<pid_t> consoles;
        ASSERT_TRUE(WaitUntil(
            [&] {
                consoles = DescendantsNamed({"tarn-console"});
                return !consoles.empty() && WaitsToBeClosed(consoles.front());
            },
            90s))
            << "the console did not finish; it showed:\n"
            << Transcript() << "\nwindows:\n"
            << hands_->WindowTree() << "\nprocesses:\n"
            << ProcessList();
        ASSERT_EQ(consoles.size(), 1u) << "one console window per command:\n" << ProcessList();
        ASSERT_FALSE(HasDescendantNamed({"tarn-pgp", "gpg"})) << ProcessList();
        if (readsText_) {
            ASSERT_TRUE(WaitUntil([&] { return Count(Transcript(), kConsoleEnd) > before; }, 30s))
                << "the console's last line did not show:\n"
                << Transcript();
        }
        // The window says what runs in it; a terminal may add its own name after the title.
        EXPECT_TRUE(hands_->AwaitWindow(consoleTitle, 10s))
            << "no console titled " << consoleTitle << "; windows:\n"
            << hands_->WindowTree();
        // Its terminal closes once the host has ended.
        End(consoles.front());
    }

    // What the consoles showed can be read from xterm's log only; with another terminal the
    // tests check what the consoles did.
    const bool readsText_ = ConsolesAreXterm();

    std::string FullName(const std::string& name) const { return (Documents() / name).string(); }

  private:
    void MakeGnupgHome() {
        fs::create_directories(GnupgHome());
        fs::permissions(GnupgHome(), fs::perms::owner_all, fs::perm_options::replace);
        WriteFile(GnupgHome() / "gpg-agent.conf", "pinentry-program /usr/bin/pinentry-curses\n");
        const ProgramRun made = Gpg(
            {"--passphrase", "", "--quick-gen-key", kUserId, "future-default", "default", "never"});
        ASSERT_EQ(made.exitCode, 0) << made.output;
    }

    TempDir dir_;
    fs::path root_ = dir_.path();

  protected:
    std::vector<std::string> startWords_;  // what tarn is started with

  private:
    std::unique_ptr<PrivateDisplay> display_;
    std::unique_ptr<Hands> hands_;
    std::optional<std::string> main_;
    pid_t tarn_ = 0;

  protected:
    Hands& hands() { return *hands_; }
    const std::optional<std::string>& mainWindow() const { return main_; }
};

TEST_F(Journey, EncryptsToAKeyThenDecryptsByteIdentical) {
    const std::string letter = "Dear Bob,\nthe key is under the mat.\n\0binary\xff tail\n"s;
    WriteFile(Documents() / "letter.txt", letter);

    ASSERT_TRUE(OpenFromMenu("e", kEncrypt)) << hands().WindowTree();
    // The name box has the focus; three steps back lead past Cancel and OK to the user IDs.
    ASSERT_TRUE(hands().Type(FullName("letter.txt")));
    ASSERT_TRUE(hands().Keys({"shift+Tab", "shift+Tab", "shift+Tab"}));
    ASSERT_TRUE(hands().Type("journey@example.org"));
    // Enter in the user-ID box presses OK.
    ASSERT_NO_FATAL_FAILURE(PressOkAndFinish(
        kEncrypt, "^Tarn: Encrypt letter\\.txt for journey@example\\.org", "Return"));
    ASSERT_TRUE(fs::exists(Documents() / "letter.txt.pgp")) << Transcript();
    const ProgramRun listed = Gpg({"--list-packets", FullName("letter.txt.pgp")});
    EXPECT_NE(listed.output.find("pubkey enc packet"), std::string::npos) << listed.output;

    fs::remove(Documents() / "letter.txt");
    ASSERT_TRUE(OpenFromMenu("d", kDecrypt)) << hands().WindowTree();
    ASSERT_TRUE(hands().Type(FullName("letter.txt.pgp")));
    ASSERT_NO_FATAL_FAILURE(PressOkAndFinish(kDecrypt, "^Tarn: Decrypt letter\\.txt\\.pgp"));
    EXPECT_EQ(ReadFile(Documents() / "letter.txt"), letter) << Transcript();
    if (readsText_) {
        EXPECT_EQ(Count(Transcript(), " ended with status "), 0u) << Transcript();
        // Each console's first line is its whole command, after its folder.
        EXPECT_EQ(Count(Transcript(), Documents().string() + ">" + WorkingFolder().string() +
                                          "/SRUN.BAT -E letter.txt journey@example.org"),
                  1u)
            << Transcript();
    }
}

TEST_F(Journey, SignsSeparatelyAndChecksTheSignature) {
    const std::string report = "Quarterly figures\n1 2 3\n"s;
    WriteFile(Documents() / "report.txt", report);

    ASSERT_TRUE(OpenFromMenu("s", kSign)) << hands().WindowTree();
    ASSERT_TRUE(hands().Type(FullName("report.txt")));
    ASSERT_TRUE(hands().Keys({"alt+s"}));  // Separate Signature from Message
    ASSERT_NO_FATAL_FAILURE(PressOkAndFinish(kSign, "^Tarn: Sign report\\.txt"));
    ASSERT_TRUE(fs::exists(Documents() / "report.txt.sig")) << Transcript();
    EXPECT_FALSE(fs::exists(Documents() / "report.txt.pgp"));
    const ProgramRun verified =
        Gpg({"--verify", FullName("report.txt.sig"), FullName("report.txt")});
    EXPECT_NE(verified.output.find("[GNUPG:] GOODSIG"), std::string::npos) << verified.output;
    EXPECT_EQ(ReadFile(Documents() / "report.txt"), report);

    // tarn-pgp's own check, through the Decrypt dialog: good, then bad once the text changed.
    ASSERT_TRUE(OpenFromMenu("d", kDecrypt)) << hands().WindowTree();
    ASSERT_TRUE(hands().Type(FullName("report.txt.sig")));
    ASSERT_NO_FATAL_FAILURE(PressOkAndFinish(kDecrypt, "^Tarn: Verify report\\.txt\\.sig"));
    if (readsText_) {
        EXPECT_EQ(Count(Transcript(), "Good signature from"), 1u) << Transcript();
        EXPECT_EQ(Count(Transcript(), " ended with status "), 0u) << Transcript();
    }

    WriteFile(Documents() / "report.txt", report + "4\n");
    ASSERT_TRUE(OpenFromMenu("d", kDecrypt)) << hands().WindowTree();
    ASSERT_TRUE(hands().Type(FullName("report.txt.sig")));
    ASSERT_NO_FATAL_FAILURE(PressOkAndFinish(kDecrypt, "^Tarn: Verify report\\.txt\\.sig"));
    if (readsText_) {
        EXPECT_EQ(Count(Transcript(), "Good signature from"), 1u) << Transcript();
        EXPECT_EQ(Count(Transcript(), " ended with status 30."), 1u) << Transcript();
    }
}

// A key-ring command from the Key Management panel runs in Tarn's own folder.
TEST_F(Journey, ViewsTheKeysOfAUserId) {
    ASSERT_TRUE(hands().Focus(*mainWindow()));
    ASSERT_TRUE(hands().Keys({"alt+k"}));
    const auto panel = hands().AwaitWindow("^Key Management$", 60s);
    ASSERT_TRUE(panel) << hands().WindowTree();
    ASSERT_TRUE(hands().Focus(*panel));
    ASSERT_TRUE(hands().Keys({"alt+v"}));
    const auto dialog = hands().AwaitWindow(kViewKeys, 60s);
    ASSERT_TRUE(dialog) << hands().WindowTree();
    ASSERT_TRUE(hands().Focus(*dialog));
    ASSERT_TRUE(hands().Type("journey@example.org"));
    ASSERT_NO_FATAL_FAILURE(
        PressOkAndFinish(kViewKeys, "^Tarn: View Keys of journey@example\\.org"));
    if (readsText_) {
        EXPECT_EQ(Count(Transcript(),
                        WorkingFolder().string() + ">SRUN.BAT -KV " + "journey@example.org"),
                  1u)
            << Transcript();
        EXPECT_NE(Transcript().find(kUserId), std::string::npos) << Transcript();
        EXPECT_EQ(Count(Transcript(), " ended with status "), 0u) << Transcript();
    }
}

// Files handed over as the desktop hands them: the contents choose the window unless the
// operation is named, a later start passes its file to the Tarn that runs and ends, and Escape
// closes the window again.
TEST_F(Journey, ALaterStartOpensTheWindowAFileCallsForInTheRunningTarn) {
    WriteFile(Documents() / "notes.txt", "plain notes\n");
    ASSERT_EQ(Gpg({"--trust-model", "always", "-r", kUserId, "-o", FullName("notes.txt.pgp"),
                   "--encrypt", FullName("notes.txt")})
                  .exitCode,
              0);
    ASSERT_EQ(
        Gpg({"-o", FullName("notes.txt.sig"), "--detach-sign", FullName("notes.txt")}).exitCode, 0);
    ASSERT_EQ(Gpg({"--armor", "-o", FullName("key.asc"), "--export", kUserId}).exitCode, 0);
    const struct {
        std::vector<std::string> words;
        std::string caption;
    } cases[] = {
        {{FullName("notes.txt.pgp")}, kDecrypt},
        {{FullName("notes.txt.sig")}, kDecrypt},
        {{"key.asc"}, kAddKey},  // named from the folder the start was made in
        {{FullName("notes.txt")}, kEncrypt},
        {{"--encrypt", FullName("notes.txt.pgp")}, kEncrypt},
        {{"--sign", FullName("notes.txt")}, kSign},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words.back() + " opens " + c.caption);
        const ProgramRun later = LaterStart(c.words);
        EXPECT_TRUE(later.finished && later.exitCode == 0) << later.output;
        const auto dialog = hands().AwaitWindow(c.caption, 60s);
        ASSERT_TRUE(dialog) << hands().WindowTree() << ReadFile(Home() / "../tarn.log");
        ASSERT_TRUE(hands().Focus(*dialog));
        ASSERT_TRUE(hands().Keys({"Escape"}));
        ASSERT_TRUE(hands().AwaitNoWindow(c.caption)) << hands().WindowTree();
    }
    // With no file, a later start only brings the running one forward.
    const ProgramRun bare = LaterStart({});
    EXPECT_TRUE(bare.finished && bare.exitCode == 0) << bare.output;
    EXPECT_EQ(hands().Windows(kMain).size(), 1u);
}

// Started from the file manager with an operation and a file in a folder with blanks: the
// window opens with the file chosen, and OK runs the launcher script in that folder.
class JourneyWithFile : public Journey {
  protected:
    JourneyWithFile() { startWords_ = {"--decrypt", FullName("DIR WITH BLANKS/x.pgp")}; }

    void BeforeStart() override {
        fs::create_directories(Documents() / "DIR WITH BLANKS");
        WriteFile(Documents() / "DIR WITH BLANKS" / "x", "within blanks\n");
        const ProgramRun made =
            Gpg({"--trust-model", "always", "-r", kUserId, "-o", FullName("DIR WITH BLANKS/x.pgp"),
                 "--encrypt", FullName("DIR WITH BLANKS/x")});
        ASSERT_EQ(made.exitCode, 0) << made.output;
        fs::remove(Documents() / "DIR WITH BLANKS" / "x");
    }
};

TEST_F(JourneyWithFile, OpensDecryptWithTheFileChosenAndOkDecryptsItInItsFolder) {
    const auto dialog = hands().AwaitWindow(kDecrypt, 60s);
    ASSERT_TRUE(dialog) << hands().WindowTree();
    ASSERT_TRUE(hands().Focus(*dialog));
    ASSERT_NO_FATAL_FAILURE(PressOkAndFinish(kDecrypt, "^Tarn: Decrypt x\\.pgp"));
    EXPECT_EQ(ReadFile(Documents() / "DIR WITH BLANKS" / "x"), "within blanks\n") << Transcript();
    if (readsText_) {
        EXPECT_EQ(Count(Transcript(), " ended with status "), 0u) << Transcript();
    }
}

}  // namespace
}  // namespace tarn::testing
