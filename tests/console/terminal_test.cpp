// Starts real terminal windows on a private X server.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "invocation/file_commands.h"
#include "invocation/launcher_script.h"
#include "platform/console_starter.h"
#include "recording.h"
#include "support/processes.h"
#include "support/temp_dir.h"
#include "support/xvfb.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ReadRecords;
using testing::Recorded;
using testing::TempDir;

const std::string kConsole = TARN_CONSOLE_PATH;
const std::string kRecorder = TARN_RECORDER_PATH;

// An X server of our own on a display number it picks itself; every process the test starts
// is reparented to this one, so all of them can be reaped.
class XvfbFixture : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        log_ = new TempDir;
        const fs::path logFile = *log_ / "xvfb.log";
        xvfb_ = new testing::Xvfb("800x600x24", logFile, 15s);
        ASSERT_FALSE(xvfb_->display().empty())
            << "Xvfb did not start: " << testing::ReadFile(logFile);
        display_ = xvfb_->display();
    }

    static void TearDownTestSuite() {
        delete xvfb_;
        xvfb_ = nullptr;
        delete log_;
    }

    void SetUp() override {
        ASSERT_FALSE(display_.empty());
        ::setenv("DISPLAY", display_.c_str(), 1);
        ::setenv("TARN_RECORD", (records / "record").c_str(), 1);
    }

    void TearDown() override { ReapAllButXvfb(5s); }

    // Reaps every process left to this one except the X server; false when some are still
    // running after `limit`.
    static bool ReapAllButXvfb(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            while (::waitpid(-1, nullptr, WNOHANG) > 0) {
            }
            if (!HasChildrenBesidesXvfb()) {
                return true;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            std::this_thread::sleep_for(20ms);
        }
    }

    static bool HasChildrenBesidesXvfb() {
        const pid_t self = ::getpid();
        const pid_t server = xvfb_ != nullptr ? xvfb_->pid() : 0;
        for (const auto& process : testing::RunningProcesses()) {
            if (process.parent == self && process.pid != server) {
                return true;
            }
        }
        return false;
    }

    std::vector<Recorded> AwaitRecords() const {
        for (int i = 0; i < 300; ++i) {
            if (auto found = ReadRecords(records / "record"); !found.empty()) {
                return found;
            }
            std::this_thread::sleep_for(50ms);
        }
        return {};
    }

    TempDir own;
    TempDir files;
    TempDir records;
    static inline testing::Xvfb* xvfb_ = nullptr;
    static inline std::string display_;
    static inline TempDir* log_ = nullptr;
};

TEST_F(XvfbFixture, FileOperationRunsInARealTerminalWindowInTheFilesFolder) {
    ASSERT_EQ(WriteLauncherScript(kRecorder, own.path()), std::nullopt);
    const std::string name = "my $(touch x).txt";
    testing::WriteFile(files / name, "content");
    const auto command =
        BuildEncryptCommand({.fileName = (files / name).string(), .userIds = "Bob"},
                            {own.path().string(), PathStyle::Posix});
    ASSERT_TRUE(command);
    const auto before = fs::current_path();

    ConsoleStarter starter(ConsoleStarterOptions{.consoleProgram = kConsole});
    ASSERT_TRUE(starter.Start(*command.value));
    const pid_t terminal = starter.lastTerminal();
    ASSERT_GT(terminal, 0);

    const auto runs = AwaitRecords();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].cwd, files.path().string());
    EXPECT_EQ(runs[0].args, (std::vector<std::string>{"+VERBOSE=0", "-E", name, "Bob"}));
    EXPECT_TRUE(runs[0].gpgTty.starts_with("/dev/pts/")) << runs[0].gpgTty;
    EXPECT_FALSE(fs::exists(files / "x"));
    EXPECT_EQ(fs::current_path(), before);

    // The window carries the command text as its title, and stays open after the command.
    const auto tree = testing::RunProgram({"/usr/bin/xwininfo", "-root", "-tree"}, files.path(),
                                          {{"DISPLAY", display_}}, 10s);
    EXPECT_NE(tree.output.find("SRUN.BAT -E \"" + name + "\" Bob"), std::string::npos)
        << tree.output;
    EXPECT_EQ(::waitpid(terminal, nullptr, WNOHANG), 0) << "the window closed by itself";

    // Closing the window ends the console host too: nothing is left running.
    testing::Stop(terminal);
    EXPECT_TRUE(ReapAllButXvfb(5s));
}

}  // namespace
}  // namespace tarn
