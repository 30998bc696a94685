// The whole journey: the real program on its own X server, driven with the keyboard as a user
// drives it, starting real terminal windows where tarn-pgp runs real gpg.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <filesystem>
#include <memory>

#include "desktop.h"
#include "run_program.h"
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
        tarn_ = StartProgram({TARN_START_PATH}, Home(),
                             {{"DISPLAY", display_->name()},
                              {"HOME", Home().string()},
                              {"XDG_DATA_HOME", (Home() / ".local/share").string()},
                              {"GNUPGHOME", GnupgHome().string()},
                              {"XDG_RUNTIME_DIR", (root_ / "runtime").string()},
                              {"XENVIRONMENT", (root_ / "xterm-resources").string()},
                              {"QT_QPA_PLATFORM", "xcb"}},
                             root_ / "tarn.log");
        ASSERT_GT(tarn_, 0);
        main_ = hands_->AwaitWindow(kMain, 60s);
        ASSERT_TRUE(main_) << "no main window; tarn said: " << ReadFile(root_ / "tarn.log");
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

    // Presses OK, sees the dialog close (its command has started), waits for the console to
    // finish the script, and closes the console window.
    void PressOkAndFinish(const std::string& caption) {
        const std::size_t before = Count(Transcript(), kConsoleEnd);
        ASSERT_TRUE(hands_->Keys({"alt+o"}));
        ASSERT_TRUE(hands_->AwaitNoWindow(caption)) << "the dialog stayed open; windows:\n"
                                                    << hands_->WindowTree();
        ASSERT_TRUE(WaitUntil([&] { return Count(Transcript(), kConsoleEnd) > before; }, 90s))
            << "the console did not finish; it showed:\n"
            << Transcript() << "\nwindows:\n"
            << hands_->WindowTree();
        ASSERT_FALSE(HasDescendantNamed({"tarn-pgp", "gpg"})) << Transcript();
        const auto terminals = ChildrenExcept({tarn_, display_->pid()}, {"gpg-agent"});
        ASSERT_EQ(terminals.size(), 1u) << "one console window per command:\n" << ProcessList();
        Stop(terminals.front());
    }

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
    std::unique_ptr<PrivateDisplay> display_;
    std::unique_ptr<Hands> hands_;
    std::optional<std::string> main_;
    pid_t tarn_ = 0;

  protected:
    Hands& hands() { return *hands_; }
};

TEST_F(Journey, EncryptsToAKeyThenDecryptsByteIdentical) {
    const std::string letter = "Dear Bob,\nthe key is under the mat.\n\0binary\xff tail\n"s;
    WriteFile(Documents() / "letter.txt", letter);

    ASSERT_TRUE(OpenFromMenu("e", kEncrypt)) << hands().WindowTree();
    // The name box has the focus; three steps back lead past Cancel and OK to the user IDs.
    ASSERT_TRUE(hands().Type(FullName("letter.txt")));
    ASSERT_TRUE(hands().Keys({"shift+Tab", "shift+Tab", "shift+Tab"}));
    ASSERT_TRUE(hands().Type("journey@example.org"));
    ASSERT_NO_FATAL_FAILURE(PressOkAndFinish(kEncrypt));
    ASSERT_TRUE(fs::exists(Documents() / "letter.txt.pgp")) << Transcript();
    const ProgramRun listed = Gpg({"--list-packets", FullName("letter.txt.pgp")});
    EXPECT_NE(listed.output.find("pubkey enc packet"), std::string::npos) << listed.output;

    fs::remove(Documents() / "letter.txt");
    ASSERT_TRUE(OpenFromMenu("d", kDecrypt)) << hands().WindowTree();
    ASSERT_TRUE(hands().Type(FullName("letter.txt.pgp")));
    ASSERT_NO_FATAL_FAILURE(PressOkAndFinish(kDecrypt));
    EXPECT_EQ(ReadFile(Documents() / "letter.txt"), letter) << Transcript();
    EXPECT_EQ(Count(Transcript(), " ended with status "), 0u) << Transcript();
}

TEST_F(Journey, SignsSeparatelyAndChecksTheSignature) {
    const std::string report = "Quarterly figures\n1 2 3\n"s;
    WriteFile(Documents() / "report.txt", report);

    ASSERT_TRUE(OpenFromMenu("s", kSign)) << hands().WindowTree();
    ASSERT_TRUE(hands().Type(FullName("report.txt")));
    ASSERT_TRUE(hands().Keys({"alt+s"}));  // Separate Signature from Message
    ASSERT_NO_FATAL_FAILURE(PressOkAndFinish(kSign));
    ASSERT_TRUE(fs::exists(Documents() / "report.txt.sig")) << Transcript();
    EXPECT_FALSE(fs::exists(Documents() / "report.txt.pgp"));
    const ProgramRun verified =
        Gpg({"--verify", FullName("report.txt.sig"), FullName("report.txt")});
    EXPECT_NE(verified.output.find("[GNUPG:] GOODSIG"), std::string::npos) << verified.output;
    EXPECT_EQ(ReadFile(Documents() / "report.txt"), report);

    // tarn-pgp's own check, through the Decrypt dialog: good, then bad once the text changed.
    ASSERT_TRUE(OpenFromMenu("d", kDecrypt)) << hands().WindowTree();
    ASSERT_TRUE(hands().Type(FullName("report.txt.sig")));
    ASSERT_NO_FATAL_FAILURE(PressOkAndFinish(kDecrypt));
    EXPECT_EQ(Count(Transcript(), "Good signature from"), 1u) << Transcript();
    EXPECT_EQ(Count(Transcript(), " ended with status "), 0u) << Transcript();

    WriteFile(Documents() / "report.txt", report + "4\n");
    ASSERT_TRUE(OpenFromMenu("d", kDecrypt)) << hands().WindowTree();
    ASSERT_TRUE(hands().Type(FullName("report.txt.sig")));
    ASSERT_NO_FATAL_FAILURE(PressOkAndFinish(kDecrypt));
    EXPECT_EQ(Count(Transcript(), "Good signature from"), 1u) << Transcript();
    EXPECT_EQ(Count(Transcript(), " ended with status 30."), 1u) << Transcript();
}

}  // namespace
}  // namespace tarn::testing
