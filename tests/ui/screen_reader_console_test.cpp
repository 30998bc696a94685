// SPDX-License-Identifier: GPL-3.0-or-later
// The real program, tarn-pgp and gpg on a private X display while the accessibility bus says a
// screen reader runs: PGP's question in the console must be readable over AT-SPI, even where
// the desktop's terminal is xterm, which shows nothing there.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <optional>

#include "invocation/launcher_script.h"
#include "support/processes.h"
#include "support/temp_dir.h"
#include "support/xvfb.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kUserId = "Alice <alice@example.org>";
constexpr const char* kQuestion = "Delete this key from the keyring? (y/N)";

class ScreenReaderConsoleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The bus daemons, the terminal and gpg-agent are reparented here, so none outlives us.
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        xvfb_.emplace("1024x768x24", own / "xvfb.log", 15s);
        ASSERT_FALSE(xvfb_->display().empty());
        fs::create_directories(bin);
        fs::create_symlink("/usr/bin/xterm", bin / "x-terminal-emulator");
        MakeHome(maker);
        MakeHome(home);
    }

    void TearDown() override {
        for (const fs::path& gnupg : {maker, home}) {
            testing::RunProgram({"gpgconf", "--kill", "all"}, own.path(),
                                {{"GNUPGHOME", gnupg.string()}}, 10s);
        }
        for (const auto& process : testing::RunningProcesses()) {
            if (process.parent == ::getpid() && process.pid != xvfb_->pid()) {
                testing::Stop(process.pid);
            }
        }
        while (::waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        xvfb_.reset();
    }

    static void MakeHome(const fs::path& gnupg) {
        fs::create_directories(gnupg);
        fs::permissions(gnupg, fs::perms::owner_all, fs::perm_options::replace);
    }

    testing::ProgramRun Gpg(const fs::path& gnupg, std::vector<std::string> words) {
        words.insert(words.begin(), {"gpg", "--batch"});
        return testing::RunProgram(words, own.path(), {{"GNUPGHOME", gnupg.string()}}, 60s);
    }

    testing::TempDir own;
    const fs::path bin = own / "bin";
    const fs::path maker = own / "maker";  // makes the key, whose public half alone is imported
    const fs::path home = own / "gnupg";
    std::optional<testing::Xvfb> xvfb_;
};

TEST_F(ScreenReaderConsoleTest, PgpsQuestionIsReadFromTheConsoleOverTheAccessibilityBus) {
    const auto made =
        Gpg(maker, {"--passphrase", "", "--quick-gen-key", kUserId, "default", "default", "never"});
    ASSERT_EQ(made.exitCode, 0) << made.output;
    const auto exported =
        Gpg(maker, {"--armor", "--output", (own / "alice.asc").string(), "--export", kUserId});
    ASSERT_EQ(exported.exitCode, 0) << exported.output;
    const auto imported = Gpg(home, {"--import", (own / "alice.asc").string()});
    ASSERT_EQ(imported.exitCode, 0) << imported.output;

    testing::WriteFile(own / "tarn.ini", "XPosition = 600\r\nYPosition = 600\r\n");
    ASSERT_EQ(WriteLauncherScript(TARN_PGP_PATH, own.path()), std::nullopt);

    // x-terminal-emulator is xterm, found first on PATH. The bus keeps the screen reader's
    // setting in the desktop's settings: a folder of the test's own, never the user's.
    const std::string path = bin.string() + ":/usr/bin:/bin";
    const auto run = testing::RunProgram(
        {"/usr/bin/dbus-run-session", "--", "/usr/bin/python3", TARN_CONSOLE_CLIENT,
         TARN_PROGRAM_PATH, own.path().string(), "Alice", kQuestion},
        own.path(),
        {{"DISPLAY", xvfb_->display()},
         {"PATH", path},
         {"GNUPGHOME", home.string()},
         {"XDG_CONFIG_HOME", (own / "config").string()}},
        150s);
    ASSERT_TRUE(run.finished) << run.output;
    ASSERT_EQ(run.exitCode, 0) << run.output << testing::ReadFile(own / "tarn.log");
    ASSERT_NE(run.output.find("\ndone\n"), std::string::npos) << run.output;
    // Nothing but the setting made the console readable.
    EXPECT_NE(run.output.find("screen reader before\tFalse\n"), std::string::npos) << run.output;

    // The console's own lines before the question: tarn-pgp's and gpg's, read as text.
    EXPECT_NE(run.output.find("\tRemoving from key ring: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(kQuestion), std::string::npos) << run.output;
}

}  // namespace
}  // namespace tarn
