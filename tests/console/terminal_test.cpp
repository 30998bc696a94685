// Starts real terminal windows on a private X server.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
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

// A window's pixels, read from the test's X server through the application's X11 platform.
QImage Photograph(const std::string& window) {
    return QGuiApplication::primaryScreen()->grabWindow(std::stoul(window)).toImage();
}

// An xterm's screen as cells: 80 by 24 inside a border of 2 pixels, as xterm lays it out.
class TerminalScreen {
  public:
    explicit TerminalScreen(QImage image)
        : image_(std::move(image)),
          cellWidth_((image_.width() - 2 * kBorder) / 80),
          cellHeight_((image_.height() - 2 * kBorder) / 24),
          background_(image_.pixel(1, 1)) {}

    bool IsWholeCells() const {
        return cellWidth_ > 0 && cellHeight_ > 0 &&
               image_.width() == 80 * cellWidth_ + 2 * kBorder &&
               image_.height() == 24 * cellHeight_ + 2 * kBorder;
    }

    // Which pixels of the cells [column, column + width) of a row differ from the background.
    std::vector<bool> Ink(int row, int column, int width) const {
        std::vector<bool> ink;
        for (int y = 0; y < cellHeight_; ++y) {
            for (int x = 0; x < width * cellWidth_; ++x) {
                const QRgb pixel = image_.pixel(kBorder + column * cellWidth_ + x,
                                                kBorder + row * cellHeight_ + y);
                ink.push_back(std::abs(qGray(pixel) - qGray(background_)) > 64);
            }
        }
        return ink;
    }

    bool operator==(const TerminalScreen& other) const { return image_ == other.image_; }
    const QImage& image() const { return image_; }

  private:
    static constexpr int kBorder = 2;
    QImage image_;
    int cellWidth_;
    int cellHeight_;
    QRgb background_;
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
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::setenv("XDG_RUNTIME_DIR", records.path().c_str(), 1);
    int argc = 1;
    char program[] = "terminal_tests";
    char* argv[] = {program, nullptr};
    const QGuiApplication application(argc, argv);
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
            TerminalScreen now(Photograph(windows[0].first));
            if (screen && now == *screen && now.IsWholeCells() && Count(now.Ink(0, 0, 80)) > 0) {
                break;
            }
            screen = std::move(now);
            std::this_thread::sleep_for(200ms);
        }
        ASSERT_TRUE(screen && screen->IsWholeCells())
            << screen->image().width() << "x" << screen->image().height();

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
            const fs::path picture = fs::temp_directory_path() /
                                     ("tarn-console-names-" + std::to_string(::getpid()) + ".png");
            screen->image().save(QString::fromStdString(picture.string()));
            ADD_FAILURE() << "the console as it showed: " << picture;
        }
        EndChildrenButXvfb();
    }
}

}  // namespace
}  // namespace tarn
