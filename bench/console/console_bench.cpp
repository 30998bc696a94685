// SPDX-License-Identifier: GPL-3.0-or-later
// Measures the time from the OK of Tarn's Encrypt dialog to the PGP program running in its
// console window, and from the console starter alone, next to bare terminals starting the same
// program; the runs of each kind are interleaved and the medians printed, in milliseconds.
// The PGP program is a recorder that writes the moment it runs. Needs DISPLAY.
// Usage: bench_console [RUNS [SUMMARY]]   (default 10 runs; SUMMARY gets one line per row:
// its key, a tab and its median)
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "invocation/file_commands.h"
#include "invocation/launcher_script.h"
#include "platform/console_starter.h"

// Last: Xlib defines macros such as Success, True and None.
// clang-format off
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "support/median.h"
// clang-format on

namespace {

using tarn::bench::Median;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

long long NowNs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

pid_t Spawn(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // What the programs print (xdotool's window ids) is not the benchmark's output.
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, STDOUT_FILENO);
        }
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    return pid;
}

// Waits at most `limit` for pid; kills it when it is still running then.
bool Finish(pid_t pid, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        std::this_thread::sleep_for(5ms);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return false;
}

bool Xdotool(std::vector<std::string> words) {
    words.insert(words.begin(), "xdotool");
    return Finish(Spawn(words), 30s);
}

// The children of `parent`, read from /proc.
std::vector<pid_t> ChildrenOf(pid_t parent) {
    const std::string wanted = std::to_string(parent);
    std::vector<pid_t> children;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::string stat;
        try {
            std::ifstream in(entry.path() / "stat");
            stat.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        } catch (const std::ios_base::failure&) {
            continue;  // it ended while being read (ESRCH)
        }
        const auto close = stat.rfind(')');
        if (close == std::string::npos) {
            continue;  // it ended before it was read
        }
        std::string state, ppid;
        std::istringstream(stat.substr(close + 2)) >> state >> ppid;
        if (ppid == wanted && state != "Z") {
            children.push_back(std::stoi(pid));
        }
    }
    return children;
}

// Tarn's own terminals are its children, which tarn reaps; they are ended so that windows do
// not pile up over tarn's from run to run.
void EndTerminalsOf(pid_t tarn) {
    for (const pid_t terminal : ChildrenOf(tarn)) {
        ::kill(terminal, SIGTERM);
    }
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!ChildrenOf(tarn).empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
    }
}

// Every child of this process (the terminals are reparented to it) but `keep` is ended.
void EndChildrenExcept(pid_t keep) {
    for (const pid_t child : ChildrenOf(::getpid())) {
        if (child != keep) {
            ::kill(child, SIGTERM);
        }
    }
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < deadline) {
        const pid_t done = ::waitpid(-1, nullptr, WNOHANG);
        if (done < 0) {
            break;
        }
        if (done == 0) {
            std::this_thread::sleep_for(5ms);
        }
        if (done == keep) {
            break;
        }
    }
}

class Bench {
  public:
    explicit Bench(fs::path root) : root_(std::move(root)) {}

    bool Prepare() {
        fs::create_directories(Own());
        fs::create_directories(Documents());
        std::ofstream(Documents() / "letter.txt") << "Dear Bob,\n";
        std::ofstream(Own() / "tarn.ini") << "Tarn 1.2 for Windows 95 Configuration File\r\n\r\n"
                                             "[Window]\r\nXPosition = 4800\r\nYPosition = 2880\r\n";
        ::setenv("TARN_BENCH_STAMP", Stamp().c_str(), 1);
        return !tarn::WriteLauncherScript(RECORDER_PATH, Own()).has_value();
    }

    // One start of the PGP program; milliseconds from `trigger` to it running, or nothing.
    std::optional<double> Measure(const std::function<bool()>& trigger) {
        fs::remove(Stamp());
        const long long start = NowNs();
        if (!trigger()) {
            return std::nullopt;
        }
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!fs::exists(Stamp())) {
            if (std::chrono::steady_clock::now() > deadline) {
                return std::nullopt;
            }
            std::this_thread::sleep_for(200us);
        }
        long long ran = 0;
        std::ifstream(Stamp()) >> ran;
        return static_cast<double>(ran - start) / 1e6;
    }

    std::optional<double> BareTerminal(std::vector<std::string> terminal) {
        terminal.insert(terminal.end(), {"-e", RECORDER_PATH});
        pid_t pid = 0;
        auto result = Measure([&] { return (pid = Spawn(terminal)) > 0; });
        Finish(pid, 10s);
        return result;
    }

    std::optional<double> Starter() {
        tarn::ConsoleStarter starter(
            tarn::ConsoleStarterOptions{.consoleProgram = TARN_CONSOLE_PATH});
        const auto command = tarn::BuildEncryptCommand(
            {.fileName = (Documents() / "letter.txt").string(), .userIds = "Bob"},
            {Own().string(), tarn::PathStyle::Posix});
        if (!command) {
            return std::nullopt;
        }
        auto result = Measure([&] { return starter.Start(*command.value); });
        EndChildrenExcept(tarn_);
        return result;
    }

    bool StartTarn() {
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (::chdir(Own().c_str()) == 0) {
                ::execl(TARN_PATH, TARN_PATH, static_cast<char*>(nullptr));
            }
            ::_exit(127);
        }
        tarn_ = pid;
        display_ = XOpenDisplay(nullptr);
        return display_ != nullptr &&
               Xdotool({"search", "--sync", "--onlyvisible", "--name", "^Tarn v1\\.2$"});
    }

    void StopTarn() {
        if (display_ != nullptr) {
            XCloseDisplay(display_);
        }
        if (tarn_ > 0) {
            ::kill(tarn_, SIGTERM);
            Finish(tarn_, 10s);
        }
    }

    // Opens the Encrypt dialog and fills it in with xdotool, untimed; times the click on OK alone.
    std::optional<double> OkInEncryptDialog() {
        // xdotool's type takes every word after it as text, so each typing is a run of its own;
        // typed faster, keys get lost.
        const std::string dialog = "^Encrypt a File $";
        // A key chained after a search goes to the found window as a synthetic event, and the
        // real key of the same name is then lost once; so the focus is set first, apart.
        if (!Xdotool({"search", "--sync", "--onlyvisible", "--name", "^Tarn v1\\.2$", "windowfocus",
                      "--sync"}) ||
            !Xdotool({"key", "--clearmodifiers", "--delay", "100", "alt+p", "e"}) ||
            !Xdotool(
                {"search", "--sync", "--onlyvisible", "--name", dialog, "windowfocus", "--sync"}) ||
            !Xdotool({"type", "--delay", "30", (Documents() / "letter.txt").string()}) ||
            !Xdotool({"key", "shift+Tab", "shift+Tab", "shift+Tab"}) ||
            !Xdotool({"type", "--delay", "30", "Bob"})) {
            return std::nullopt;
        }
        // The pointer goes to the middle of OK (2220,3510 twips, 1515x375, at 15 twips a pixel)
        // and the button is pressed untimed; a click happens on the release, which is timed. A
        // mnemonic (Alt+O) would add the 100 ms that Qt shows a button pressed before clicking.
        // Without --sync: a pointer already there from the last run never "moves", and --sync
        // would wait for that; the pause below lets the move land.
        if (!Xdotool({"search", "--onlyvisible", "--name", dialog, "mousemove", "--window", "%1",
                      "198", "246"})) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(300ms);
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XSync(display_, False);
        std::this_thread::sleep_for(50ms);
        auto result = Measure([&] {
            XTestFakeButtonEvent(display_, 1, False, CurrentTime);
            XFlush(display_);
            return true;
        });
        // The dialog closes once its command has started; the next run opens a fresh one.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (Xdotool({"search", "--onlyvisible", "--name", dialog}) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(20ms);
        }
        EndTerminalsOf(tarn_);
        EndChildrenExcept(tarn_);
        return result;
    }

  private:
    fs::path Own() const { return root_ / "own"; }
    fs::path Documents() const { return root_ / "documents"; }
    fs::path Stamp() const { return root_ / "stamp"; }

    fs::path root_;
    pid_t tarn_ = 0;
    Display* display_ = nullptr;
};

struct Row {
    const char* key;
    const char* what;
    std::function<std::optional<double>()> measure;
    std::vector<double> samples;
    int failures = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 10;
    if (std::getenv("DISPLAY") == nullptr || runs < 1) {
        std::fprintf(stderr, "usage: DISPLAY=:N bench_console [RUNS]\n");
        return 2;
    }
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    std::string pattern = (fs::temp_directory_path() / "tarn-bench-XXXXXX").string();
    const fs::path root = ::mkdtemp(pattern.data());
    Bench bench(root);
    if (!bench.Prepare() || !bench.StartTarn()) {
        std::fprintf(stderr, "bench_console: could not prepare the folder or start tarn\n");
        bench.StopTarn();
        fs::remove_all(root);
        return 1;
    }
    std::vector<Row> rows = {
        {"xterm", "bare terminal: xterm -e PROGRAM", [&] { return bench.BareTerminal({"xterm"}); }},
        // What the starter runs in a UTF-8 locale when x-terminal-emulator is xterm's wrapper.
        {"uxterm", "bare terminal: xterm -class UXTerm -u8 FACE -e PROGRAM",
         [&] {
             std::vector<std::string> words = {"xterm", "-class", "UXTerm", "-u8"};
             const std::vector<std::string> face = tarn::XtermFaceOptions();
             words.insert(words.end(), face.begin(), face.end());
             return bench.BareTerminal(words);
         }},
        {"x-terminal-emulator", "bare terminal: x-terminal-emulator -e PROGRAM",
         [&] { return bench.BareTerminal({"x-terminal-emulator"}); }},
        {"starter", "ConsoleStarter::Start to PGP program", [&] { return bench.Starter(); }},
        {"ok", "OK clicked in Encrypt a File to PGP program",
         [&] { return bench.OkInEncryptDialog(); }},
    };
    // One run of each, unmeasured, so that every program is in the page cache.
    for (Row& row : rows) {
        row.measure();
    }
    for (int run = 0; run < runs; ++run) {
        for (Row& row : rows) {
            // A kind that failed twice without one success is not tried again.
            if (row.samples.empty() && row.failures >= 2) {
                ++row.failures;
                continue;
            }
            if (const auto ms = row.measure()) {
                row.samples.push_back(*ms);
            } else {
                ++row.failures;
            }
        }
    }
    bench.StopTarn();
    fs::remove_all(root);

    std::printf("%-52s %10s %8s %8s %6s\n", "from ... to the program running", "median ms", "min",
                "max", "runs");
    for (const Row& row : rows) {
        if (row.samples.empty()) {
            std::printf("%-52s %10s %8s %8s %3d/%d\n", row.what, "-", "-", "-", 0, runs);
            continue;
        }
        std::printf("%-52s %10.1f %8.1f %8.1f %3zu/%d\n", row.what, Median(row.samples),
                    *std::min_element(row.samples.begin(), row.samples.end()),
                    *std::max_element(row.samples.begin(), row.samples.end()), row.samples.size(),
                    runs);
    }
    // The goal holds against the terminal the starter really runs (xterm as UXTerm here).
    for (const std::size_t bare : {std::size_t{0}, std::size_t{1}}) {
        if (!rows[bare].samples.empty() && !rows.back().samples.empty()) {
            std::printf("%-52s %10.1f   (goal: within 10 ms)\n",
                        (std::string("OK to program less ") + rows[bare].key).c_str(),
                        Median(rows.back().samples) - Median(rows[bare].samples));
        }
    }
    if (argc > 2) {
        std::ofstream summary(argv[2]);
        for (const Row& row : rows) {
            if (!row.samples.empty()) {
                summary << row.key << '\t' << Median(row.samples) << '\n';
            }
        }
    }
    return 0;
}
