// SPDX-License-Identifier: GPL-3.0-or-later
// Starts real terminal windows on a private X server.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "invocation/file_commands.h"
#include "invocation/key_commands.h"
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

    void TearDown() override { EndChildrenButXvfb(); }

    // Ends what a terminal left running beside its window (a session bus, a terminal server)
    // and reaps it.
    static void EndChildrenButXvfb() {
        for (const int signal : {SIGTERM, SIGKILL}) {
            for (const auto& process : testing::RunningProcesses()) {
                if (process.parent == ::getpid() && process.pid != xvfb_->pid()) {
                    ::kill(process.pid, signal);
                }
            }
            if (ReapAllButXvfb(5s)) {
                return;
            }
        }
    }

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

// The windows whose name begins with "Tarn: ", by id and name.
std::vector<std::pair<std::string, std::string>> TarnWindows(const std::string& display,
                                                             const fs::path& folder) {
    const auto found =
        testing::RunProgram({"/usr/bin/xdotool", "search", "--onlyvisible", "--name", "^Tarn: "},
                            folder, {{"DISPLAY", display}}, 10s);
    std::vector<std::pair<std::string, std::string>> windows;
    std::istringstream ids(found.output);
    for (std::string id; ids >> id;) {
        const auto name = testing::RunProgram({"/usr/bin/xdotool", "getwindowname", id}, folder,
                                              {{"DISPLAY", display}}, 10s);
        std::string title = name.output.substr(0, name.output.find_last_not_of('\n') + 1);
        windows.emplace_back(id, title);
    }
    return windows;
}

// Whether a console host started by this test runs: one whose parents lead to this process.
bool HostRuns() {
    std::map<pid_t, testing::ProcessStatus> table;
    for (const auto& process : testing::RunningProcesses()) {
        table[process.pid] = process;
    }
    for (const auto& [pid, process] : table) {
        if (process.name != "tarn-console" || process.state == 'Z') {
            continue;
        }
        for (auto up = table.find(process.parent); up != table.end();
             up = table.find(up->second.parent)) {
            if (up->first == ::getpid()) {
                return true;
            }
        }
    }
    return false;
}

// A title as a terminal shows it, with the look-alikes of ";" and "%" read back.
std::string ReadBack(std::string shown) {
    for (const auto& [alike, plain] : {std::pair{"\uFF1B", ";"}, std::pair{"\uFF05", "%"}}) {
        for (auto at = shown.find(alike); at != std::string::npos; at = shown.find(alike, at)) {
            shown.replace(at, std::string_view(alike).size(), plain);
        }
    }
    return shown;
}

TEST_F(XvfbFixture, CommandsRunInRealTerminalWindowsNamedByWhatTheyDo) {
    ASSERT_EQ(WriteLauncherScript(kRecorder, own.path()), std::nullopt);
    const std::string name = "my $(touch x).txt";
    testing::WriteFile(files / name, "content");
    const CommandContext context{own.path().string(), PathStyle::Posix};
    const struct {
        const char* what;
        Outcome<CommandLine> command;
        fs::path folder;
        std::vector<std::string> args;
        std::string title;
    } cases[] = {
        {"a file operation runs in the file's folder",
         BuildEncryptCommand({.fileName = (files / name).string(), .userIds = "Bob"}, context),
         files.path(),
         {"+VERBOSE=0", "-E", name, "Bob"},
         "Tarn: Encrypt " + name + " for Bob"},
        {"a key operation runs in the own folder",
         BuildKeyCommand(KeyOperation::View, {.userId = "Bob", .keyRing = "ring;100%.pgp"},
                         context),
         own.path(),
         {"+VERBOSE=0", "-KV", "Bob", "ring;100%.pgp"},
         "Tarn: View Keys of Bob in ring;100%.pgp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.command);
        fs::remove(records / "record");
        const auto before = fs::current_path();

        ConsoleStarter starter(ConsoleStarterOptions{.consoleProgram = kConsole});
        ASSERT_TRUE(starter.Start(*c.command.value));
        const pid_t terminal = starter.lastTerminal();
        ASSERT_GT(terminal, 0);

        const auto runs = AwaitRecords();
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].cwd, c.folder.string());
        EXPECT_EQ(runs[0].args, c.args);
        EXPECT_TRUE(runs[0].gpgTty.starts_with("/dev/pts/")) << runs[0].gpgTty;
        EXPECT_FALSE(fs::exists(files / "x"));
        EXPECT_EQ(fs::current_path(), before);

        // The window is named by the operation and what it acts on; a terminal that reads ";"
        // or "%" in a title shows look-alikes, and some add their own name after a dash.
        std::vector<std::pair<std::string, std::string>> windows;
        for (int i = 0; i < 100 && windows.empty(); ++i) {
            windows = TarnWindows(display_, files.path());
            std::this_thread::sleep_for(100ms);
        }
        ASSERT_EQ(windows.size(), 1u);
        const std::string shown = ReadBack(windows[0].second);
        EXPECT_TRUE(shown == c.title || shown.starts_with(c.title + " \u2014 ")) << shown;
        // The window stays open after the command.
        EXPECT_EQ(::waitpid(terminal, nullptr, WNOHANG), 0) << "the window closed by itself";

        // Closing the window ends the console host too.
        testing::RunProgram({"/usr/bin/xdotool", "windowkill", windows[0].first}, files.path(),
                            {{"DISPLAY", display_}}, 10s);
        for (int i = 0; i < 100 && HostRuns(); ++i) {
            std::this_thread::sleep_for(100ms);
        }
        EXPECT_FALSE(HostRuns());
        EndChildrenButXvfb();
    }
}

// A window's pixels as xwd writes them: a header of big-endian 32-bit fields, the window's
// name, the colour map, then the rows of pixels in the byte order the header gives. Only the
// 32-bit pixels of a true-colour screen are read.
class Photograph {
  public:
    Photograph(const std::string& display, const std::string& window, const fs::path& folder) {
        const fs::path file = folder / "window.xwd";
        const auto taken = testing::RunProgram(
            {"/usr/bin/xwd", "-silent", "-nobdrs", "-id", window, "-out", file.string()}, folder,
            {{"DISPLAY", display}}, 10s);
        data_ = taken.exitCode == 0 ? testing::ReadFile(file) : std::string();
        if (data_.size() < 100 || Field(2) != 2 || Field(11) != 32) {
            data_.clear();
            return;
        }
        width_ = static_cast<int>(Field(4));
        height_ = static_cast<int>(Field(5));
        pixels_ = Field(0) + Field(19) * 12;
        if (data_.size() < pixels_ + std::size_t{Field(12)} * Field(5)) {
            data_.clear();
            width_ = height_ = 0;
        }
    }

    int width() const { return width_; }
    int height() const { return height_; }

    // The pixel's brightness, 0 to 255.
    int Gray(int x, int y) const {
        const std::size_t at =
            pixels_ + static_cast<std::size_t>(y) * Field(12) + static_cast<std::size_t>(x) * 4;
        std::uint32_t pixel = 0;
        for (int i = 0; i < 4; ++i) {
            const auto byte = static_cast<unsigned char>(data_[at + static_cast<std::size_t>(i)]);
            pixel |= Field(7) == 0 ? std::uint32_t{byte} << (8 * i)
                                   : std::uint32_t{byte} << (8 * (3 - i));
        }
        int sum = 0;
        for (const std::size_t mask : {14, 15, 16}) {
            std::uint32_t bits = Field(mask);
            std::uint32_t value = pixel & bits;
            while (bits != 0 && (bits & 1) == 0) {
                bits >>= 1;
                value >>= 1;
            }
            sum += static_cast<int>(value * 255 / (bits == 0 ? 1 : bits));
        }
        return sum / 3;
    }

    bool operator==(const Photograph& other) const { return data_ == other.data_; }

  private:
    std::uint32_t Field(std::size_t index) const {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            value = value << 8 | static_cast<unsigned char>(data_[index * 4 + i]);
        }
        return value;
    }

    std::string data_;
    int width_ = 0;
    int height_ = 0;
    std::size_t pixels_ = 0;
};

// An xterm's screen as cells: 80 by 24 inside a border of 2 pixels, as xterm lays it out.
class TerminalScreen {
  public:
    explicit TerminalScreen(Photograph photograph)
        : photograph_(std::move(photograph)),
          cellWidth_((photograph_.width() - 2 * kBorder) / 80),
          cellHeight_((photograph_.height() - 2 * kBorder) / 24),
          background_(photograph_.width() > 1 ? photograph_.Gray(1, 1) : 0) {}

    bool IsWholeCells() const {
        return cellWidth_ > 0 && cellHeight_ > 0 &&
               photograph_.width() == 80 * cellWidth_ + 2 * kBorder &&
               photograph_.height() == 24 * cellHeight_ + 2 * kBorder;
    }

    // Which pixels of the cells [column, column + width) of a row differ from the background.
    std::vector<bool> Ink(int row, int column, int width) const {
        std::vector<bool> ink;
        for (int y = 0; y < cellHeight_; ++y) {
            for (int x = 0; x < width * cellWidth_; ++x) {
                const int gray = photograph_.Gray(kBorder + column * cellWidth_ + x,
                                                  kBorder + row * cellHeight_ + y);
                ink.push_back(std::abs(gray - background_) > 64);
            }
        }
        return ink;
    }

    bool operator==(const TerminalScreen& other) const { return photograph_ == other.photograph_; }
    std::string Size() const {
        return std::to_string(photograph_.width()) + "x" + std::to_string(photograph_.height());
    }

  private:
    static constexpr int kBorder = 2;
    Photograph photograph_;
    int cellWidth_;
    int cellHeight_;
    int background_;
};

std::size_t Count(const std::vector<bool>& ink) {
    return static_cast<std::size_t>(std::count(ink.begin(), ink.end(), true));
}

std::size_t Differing(const std::vector<bool>& a, const std::vector<bool>& b) {
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        differing += a[i] != b[i] ? 1 : 0;
    }
    return differing;
}

TEST_F(XvfbFixture, NamesInEveryScriptReachTheScreenAsTheirGlyphs) {
    ::setenv("LC_ALL", "C.UTF-8", 1);
    // Each name on a line of its own, and the cells each of its characters fills.
    const struct {
        const char* script;
        const char* name;
        std::vector<int> widths;
    } names[] = {
        {"Chinese", "\u674e\u96f7", {2, 2}},
        {"Arabic", "\u0644\u064a\u0644\u0649", {1, 1, 1, 1}},
        {"Greek", "\u0391\u03bb\u03ad\u03be\u03b7\u03c2", {1, 1, 1, 1, 1, 1}},
    };
    std::string script = "@echo off\r\n";
    for (const auto& name : names) {
        script += std::string("echo ") + name.name + "\r\n";
    }
    testing::WriteFile(files / "NAMES.BAT", script);
    // The console's first line is the folder and the command, as long as it needs.
    const std::size_t shown = (files.path().string() + ">NAMES.BAT").size();
    const int firstName = static_cast<int>((shown + 79) / 80);
    ::symlink("/usr/bin/lxterm", (own / "lxterm").c_str());
    ::symlink("/usr/bin/uxterm", (own / "uxterm").c_str());

    const struct {
        const char* how;
        std::string terminal;
    } terminals[] = {
        {"xterm itself", "/usr/bin/xterm"},
        {"x-terminal-emulator leading to lxterm", (own / "lxterm").string()},
        {"x-terminal-emulator leading to uxterm", (own / "uxterm").string()},
    };
    for (const auto& terminal : terminals) {
        SCOPED_TRACE(terminal.how);
        ConsoleStarterOptions options{.consoleProgram = kConsole, .terminals = {terminal.terminal}};
        ConsoleStarter starter(options);
        ASSERT_TRUE(starter.Start({"NAMES.BAT", files.path().string(), "Tarn: Names"}));
        std::vector<std::pair<std::string, std::string>> windows;
        for (int i = 0; i < 100 && windows.empty(); ++i) {
            windows = TarnWindows(display_, files.path());
            std::this_thread::sleep_for(100ms);
        }
        ASSERT_EQ(windows.size(), 1u);
        // Drawn once the command line shows and two photographs a moment apart agree.
        std::optional<TerminalScreen> screen;
        for (int i = 0; i < 100; ++i) {
            TerminalScreen now(Photograph(display_, windows[0].first, records.path()));
            if (screen && now == *screen && now.IsWholeCells() && Count(now.Ink(0, 0, 80)) > 0) {
                break;
            }
            screen = std::move(now);
            std::this_thread::sleep_for(200ms);
        }
        ASSERT_TRUE(screen && screen->IsWholeCells()) << screen->Size();

        for (std::size_t line = 0; line < std::size(names); ++line) {
            const auto& name = names[line];
            SCOPED_TRACE(name.script);
            const int row = firstName + static_cast<int>(line);
            // Every character has ink in its cells ...
            std::vector<std::vector<bool>> glyphs;
            int column = 0;
            for (const int width : name.widths) {
                glyphs.push_back(screen->Ink(row, column, width));
                column += width;
                EXPECT_GT(Count(glyphs.back()), 10u) << "a blank at column " << column - width;
            }
            // ... and the first two are not the same box drawn for a missing glyph.
            EXPECT_GT(Differing(glyphs[0], glyphs[1]), 10u);
            // Nothing spills past the name.
            EXPECT_EQ(Count(screen->Ink(row, column, 80 - column)), 0u);
        }
        if (HasFailure()) {
            // The window as it showed, for a look at it.
            const fs::path picture = fs::temp_directory_path() /
                                     ("tarn-console-names-" + std::to_string(::getpid()) + ".xwd");
            testing::RunProgram(
                {"/usr/bin/xwd", "-silent", "-id", windows[0].first, "-out", picture.string()},
                files.path(), {{"DISPLAY", display_}}, 10s);
            ADD_FAILURE() << "the console as it showed: " << picture;
        }
        EndChildrenButXvfb();
    }
}

}  // namespace
}  // namespace tarn
