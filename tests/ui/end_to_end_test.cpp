// SPDX-License-Identifier: GPL-3.0-or-later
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

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <thread>

#include "console/recording.h"
#include "invocation/launcher_script.h"
#include "support/key_ring.h"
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

    // Starts openbox and waits until it manages the display.
    void StartWindowManager() {
        const pid_t manager = testing::StartProgram({"/usr/bin/openbox"}, own.path(),
                                                    {{"DISPLAY", display_}}, records / "wm.log");
        ASSERT_GT(manager, 0);
        bool managed = false;
        for (int i = 0; i < 300 && !managed; ++i) {
            const auto check =
                testing::RunProgram({"/usr/bin/xprop", "-root", "_NET_SUPPORTING_WM_CHECK"},
                                    own.path(), {{"DISPLAY", display_}}, 10s);
            managed = check.exitCode == 0 && check.output.find("window id") != std::string::npos;
            std::this_thread::sleep_for(100ms);
        }
        ASSERT_TRUE(managed) << testing::ReadFile(records / "wm.log");
    }

    // How many windows of the program are mapped; its lists are windows of their own.
    std::size_t MappedWindowsOf(pid_t program) {
        const auto found = Xdotool({"search", "--onlyvisible", "--pid", std::to_string(program)});
        return static_cast<std::size_t>(std::count(found.output.begin(), found.output.end(), '\n'));
    }

    bool AwaitMappedWindows(pid_t program, std::size_t count) {
        for (int i = 0; i < 300; ++i) {
            if (MappedWindowsOf(program) == count) {
                return true;
            }
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }

    // Clicks the window's button whose centre is at (left, top) in twips, the program's units,
    // measured by the window's width (5580 twips in every dialog).
    void ClickAt(const std::string& window, int left, int top) {
        const auto geometry = Xdotool({"getwindowgeometry", "--shell", window});
        const auto width = geometry.output.find("WIDTH=");
        ASSERT_NE(width, std::string::npos) << geometry.output;
        const double pixelsPerTwip = std::stod(geometry.output.substr(width + 6)) / 5580.0;
        ASSERT_EQ(Xdotool({"mousemove", "--sync", "--window", window,
                           std::to_string(static_cast<int>(left * pixelsPerTwip)),
                           std::to_string(static_cast<int>(top * pixelsPerTwip))})
                      .exitCode,
                  0);
        ASSERT_EQ(Xdotool({"click", "1"}).exitCode, 0);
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

// The focus under a window manager that gives it back to no tool window on its own: the file
// window opened with its file chosen waits in the user-ID box, and after "Missing Information"
// it is active again with the cursor in the box to fix.
TEST_F(EndToEndTest, UnderAWindowManagerTheFocusStaysWithTheWork) {
    ASSERT_EQ(WriteLauncherScript(kRecorder, own.path()), std::nullopt);
    testing::WriteFile(own / "tarn.ini", "XPosition = 600\r\nYPosition = 600\r\n");
    const fs::path file = files / "a letter.txt";
    testing::WriteFile(file, "Dear Bob");

    ASSERT_NO_FATAL_FAILURE(StartWindowManager());

    tarn_ = testing::StartProgram({kTarn, "--encrypt", file.string()}, own.path(),
                                  {{"DISPLAY", display_},
                                   {"TARN_RECORD", (records / "record").string()},
                                   {"ASAN_OPTIONS", "detect_leaks=0"}},
                                  records / "tarn.log");
    const std::string encrypt = AwaitWindow("Encrypt a File ");
    ASSERT_FALSE(encrypt.empty()) << testing::ReadFile(records / "tarn.log");
    ASSERT_EQ(Xdotool({"windowactivate", "--sync", encrypt}).exitCode, 0);

    // OK with no user ID: the message, then Enter dismisses it.
    Xdotool({"key", "Return"});
    ASSERT_FALSE(AwaitWindow("Missing Information").empty());
    Xdotool({"key", "Return"});
    std::string active;
    for (int i = 0; i < 300; ++i) {
        const auto found = Xdotool({"getactivewindow"});
        active = found.output.substr(0, found.output.find('\n'));
        if (active == encrypt) {
            break;
        }
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(active, encrypt);
    Xdotool({"type", "--delay", "5", "Bob"});
    Xdotool({"key", "Return"});

    const auto runs = AwaitRecords();
    ASSERT_EQ(runs.size(), 1u) << testing::ReadFile(records / "tarn.log");
    EXPECT_EQ(runs[0].args, (std::vector<std::string>{"+VERBOSE=0", "-E", "a letter.txt", "Bob"}));
}

// Encrypting to a friend on a ring of look-alikes, under a window manager: the row chosen from
// the list puts in the word that names that key alone, and while the list shows, one click on OK
// starts the operation and one on Cancel closes the window.
TEST_F(EndToEndTest, AChosenRowNamesItsKeyAndOneClickOnOkOrCancelActsWhileTheListShows) {
    testing::KeyRingForTest ring;  // Tarn's GnuPG folder, through the environment
    ring.MakeKey("Bob Jones <jbob@example.org>");
    ring.MakeKey("Bob <bob@example.org>");
    ASSERT_EQ(WriteLauncherScript(kRecorder, own.path()), std::nullopt);
    testing::WriteFile(own / "tarn.ini", "XPosition = 600\r\nYPosition = 600\r\n");
    const fs::path file = files / "a letter.txt";
    testing::WriteFile(file, "Dear Bob");
    ASSERT_NO_FATAL_FAILURE(StartWindowManager());
    const std::map<std::string, std::string> environment = {
        {"DISPLAY", display_},
        {"TARN_RECORD", (records / "record").string()},
        {"ASAN_OPTIONS", "detect_leaks=0"}};

    tarn_ = testing::StartProgram({kTarn, "--encrypt", file.string()}, own.path(), environment,
                                  records / "tarn.log");
    std::string encrypt = AwaitWindow("Encrypt a File ");
    ASSERT_FALSE(encrypt.empty()) << testing::ReadFile(records / "tarn.log");
    ASSERT_EQ(Xdotool({"windowactivate", "--sync", encrypt}).exitCode, 0);
    const std::size_t windows = MappedWindowsOf(tarn_);

    // The cursor waits in the user-ID box. "Bob" comes before "Bob Jones".
    Xdotool({"type", "--delay", "50", "bob"});
    ASSERT_TRUE(AwaitMappedWindows(tarn_, windows + 1)) << "no list";
    Xdotool({"key", "--delay", "100", "Down", "Return"});
    ASSERT_TRUE(AwaitMappedWindows(tarn_, windows));
    Xdotool({"type", "--delay", "50", " jon"});
    ASSERT_TRUE(AwaitMappedWindows(tarn_, windows + 1)) << "no list";
    ASSERT_NO_FATAL_FAILURE(ClickAt(encrypt, 2220 + 1515 / 2, 3510 + 375 / 2));

    const auto runs = AwaitRecords();
    ASSERT_EQ(runs.size(), 1u) << testing::ReadFile(records / "tarn.log");
    EXPECT_EQ(runs[0].cwd, files.path().string());
    EXPECT_EQ(runs[0].args, (std::vector<std::string>{"+VERBOSE=0", "-E", "a letter.txt",
                                                      "<bob@example.org>", "jon"}));
    for (int i = 0; i < 100 && !FindWindow("Encrypt a File ").empty(); ++i) {
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(FindWindow("Encrypt a File "), "");

    // Again, through the Tarn that runs, and Cancel.
    const pid_t again = testing::StartProgram({kTarn, "--encrypt", file.string()}, own.path(),
                                              environment, records / "again.log");
    encrypt = AwaitWindow("Encrypt a File ");
    ASSERT_FALSE(encrypt.empty()) << testing::ReadFile(records / "again.log");
    ASSERT_EQ(Xdotool({"windowactivate", "--sync", encrypt}).exitCode, 0);
    EXPECT_TRUE(testing::AwaitEnd(again, 20s));
    Xdotool({"type", "--delay", "50", "bob"});
    ASSERT_TRUE(AwaitMappedWindows(tarn_, windows + 1)) << "no list";
    ASSERT_NO_FATAL_FAILURE(ClickAt(encrypt, 3900 + 1515 / 2, 3510 + 375 / 2));
    for (int i = 0; i < 100 && !FindWindow("Encrypt a File ").empty(); ++i) {
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(FindWindow("Encrypt a File "), "");
    EXPECT_EQ(testing::ReadRecords(records / "record").size(), 1u);
    EXPECT_EQ(::waitpid(tarn_, nullptr, WNOHANG), 0);
}

// The desktop entry's actions as a dock or a menu starts them, through GIO, with no file: each
// opens its window empty, in a Tarn of its own or in the one that runs.
TEST_F(EndToEndTest, TheDesktopActionsOpenTheirWindowsWithoutAFile) {
    testing::WriteFile(own / "tarn.ini", "XPosition = 600\r\nYPosition = 600\r\n");
    std::string entry = testing::ReadFile(TARN_DESKTOP_ENTRY);
    for (std::size_t at = entry.find(TARN_START_IN_ENTRY); at != std::string::npos;
         at = entry.find(TARN_START_IN_ENTRY, at + kTarn.size())) {
        entry.replace(at, std::string_view(TARN_START_IN_ENTRY).size(), kTarn);
    }
    testing::WriteFile(records / "tarn.desktop", entry);
    const auto launch = [&](const char* action) {
        return testing::RunProgram(
            {"/usr/bin/python3", "-c",
             // What is launched writes where a desktop's log would be, not into a pipe
             // that closes when the launcher ends.
             "import os, sys, gi\n"
             "log = os.open(sys.argv[3], os.O_WRONLY | os.O_CREAT | os.O_APPEND)\n"
             "os.dup2(log, 1)\n"
             "os.dup2(log, 2)\n"
             "gi.require_version('Gio', '2.0')\n"
             "from gi.repository import Gio\n"
             "Gio.DesktopAppInfo.new_from_filename(sys.argv[1]).launch_action(sys.argv[2], None)\n",
             (records / "tarn.desktop").string(), action, (records / "launch.log").string()},
            own.path(), {{"DISPLAY", display_}, {"ASAN_OPTIONS", "detect_leaks=0"}}, 20s);
    };
    const auto first = launch("Wipe");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::string wipe = AwaitWindow("Wipe Out a File");
    ASSERT_FALSE(wipe.empty()) << testing::ReadFile(records / "launch.log");
    EXPECT_FALSE(AwaitWindow("Tarn v1.2").empty());

    // A second action reaches the Tarn that runs.
    const auto second = launch("Sign");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_FALSE(AwaitWindow("Sign a File").empty());
    const auto mains = Xdotool({"search", "--onlyvisible", "--name", "^Tarn v1.2$"});
    EXPECT_EQ(std::count(mains.output.begin(), mains.output.end(), '\n'), 1) << mains.output;
}

}  // namespace
}  // namespace tarn
