// The program as a user meets it, on a private X display: the Encrypt window opened from the
// menu with the keyboard, a file named, a user ID typed, OK, and the command carried out by a
// recording program in a real console window in the file's folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>

#include "console/recording.h"
#include "invocation/launcher_script.h"
#include "support/processes.h"
#include "support/temp_dir.h"
#include "support/xvfb.h"

extern char** environ;

namespace tarn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kTarn = TARN_PROGRAM_PATH;
const std::string kRecorder = TARN_RECORDER_PATH;

class EndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Terminals and their hosts are reparented here, so the test can end every one.
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        xvfb_.emplace("1024x768x24", fs::path(), 15s);
        display_ = xvfb_->display();
        ASSERT_FALSE(display_.empty());
    }

    void TearDown() override {
        testing::Stop(tarn_);
        // Whatever else is left (the console window) is ended too, then the X server.
        KillOrphans();
        while (::waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        xvfb_.reset();
    }

    // Ends every process left as this one's child, except the X server.
    void KillOrphans() {
        const pid_t self = ::getpid();
        const pid_t server = xvfb_ ? xvfb_->pid() : 0;
        for (const auto& process : testing::RunningProcesses()) {
            if (process.parent == self && process.pid != server) {
                testing::Stop(process.pid);
            }
        }
    }

    testing::ProgramRun Xdotool(std::vector<std::string> words) {
        words.insert(words.begin(), "/usr/bin/xdotool");
        return testing::RunProgram(words, own.path(), {{"DISPLAY", display_}}, 20s);
    }

    // The id of a window with exactly this title; empty when there is none.
    std::string FindWindow(const std::string& title) {
        // Only a mapped window takes the focus; one found before it is mapped refuses it.
        const auto found = Xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"});
        if (found.finished && found.exitCode == 0 && !found.output.empty()) {
            return found.output.substr(0, found.output.find('\n'));
        }
        return {};
    }

    // The same, waiting for the window at most a minute (a loaded machine starts slowly).
    std::string AwaitWindow(const std::string& title) {
        for (int i = 0; i < 600; ++i) {
            if (std::string id = FindWindow(title); !id.empty()) {
                return id;
            }
            std::this_thread::sleep_for(100ms);
        }
        return {};
    }

    std::vector<testing::Recorded> AwaitRecords() const {
        for (int i = 0; i < 1200; ++i) {
            if (auto found = testing::ReadRecords(records / "record"); !found.empty()) {
                return found;
            }
            std::this_thread::sleep_for(50ms);
        }
        return {};
    }

    testing::TempDir own;
    testing::TempDir files;
    testing::TempDir records;
    std::optional<testing::Xvfb> xvfb_;
    pid_t tarn_ = 0;
    std::string display_;
};

TEST_F(EndToEndTest, EncryptFromTheMenuRunsInTheFilesFolder) {
    ASSERT_EQ(WriteLauncherScript(kRecorder, own.path()), std::nullopt);
    testing::WriteFile(own / "tarn.ini", "XPosition = 600\r\nYPosition = 600\r\n");
    const fs::path file = files / "a letter.txt";
    testing::WriteFile(file, "Dear Bob");

    tarn_ = testing::StartProgram({kTarn}, own.path(),
                                  {{"DISPLAY", display_},
                                   {"TARN_RECORD", (records / "record").string()},
                                   {"ASAN_OPTIONS", "detect_leaks=0"}},
                                  records / "tarn.log");
    const std::string main = AwaitWindow("Tarn v1.2");
    ASSERT_FALSE(main.empty()) << testing::ReadFile(records / "tarn.log");

    ASSERT_EQ(Xdotool({"windowfocus", "--sync", main}).exitCode, 0);
    Xdotool({"key", "--delay", "100", "alt+p", "e"});
    const std::string encrypt = AwaitWindow("Encrypt a File ");
    ASSERT_FALSE(encrypt.empty());

    // The name box has the focus when the window opens; eight steps on is the user-ID box.
    ASSERT_EQ(Xdotool({"windowfocus", "--sync", encrypt}).exitCode, 0);
    Xdotool({"type", "--delay", "5", file.string()});
    Xdotool({"key", "--delay", "50", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab"});
    Xdotool({"type", "--delay", "5", "Bob"});
    Xdotool({"key", "alt+o"});

    const auto runs = AwaitRecords();
    ASSERT_EQ(runs.size(), 1u) << testing::ReadFile(records / "tarn.log");
    EXPECT_EQ(runs[0].cwd, files.path().string());
    EXPECT_EQ(runs[0].args, (std::vector<std::string>{"+VERBOSE=0", "-E", "a letter.txt", "Bob"}));
    // The window closed after the start; the program goes on.
    for (int i = 0; i < 100 && !FindWindow("Encrypt a File ").empty(); ++i) {
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(FindWindow("Encrypt a File "), "");
    EXPECT_EQ(::waitpid(tarn_, nullptr, WNOHANG), 0);
}

}  // namespace
}  // namespace tarn
