// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/syscall.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/processes.h"

// Gives the tests a private X display, hands to work its windows, and a view of the processes
// started under the test. Hands runs a command-line tool for each action, with DISPLAY set to its
// own display, so no X connection is held here. The process functions each read a fresh table, in
// which ended but unreaped processes do not appear. Nearly everything that has to wait goes
// through WaitUntil.
extern char** environ;

namespace tarn::testing {

namespace fs = std::filesystem;

// The condition is tried before the clock is read, so it is checked at least once even with a
// limit of 0. With 250ms and a quick condition the checks fall at about 0, 100, 200 and 300ms. A
// slow condition is not cut short.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(100ms);
    }
}

namespace {

// Each running process and its parent.
std::map<pid_t, std::pair<pid_t, std::string>> ProcessTable() {
    std::map<pid_t, std::pair<pid_t, std::string>> table;
    for (const auto& process : RunningProcesses()) {
        // A zombie has ended and only waits to be reaped; counting it would keep End waiting for a
        // process that is already gone.
        if (process.state != 'Z') {
            table[process.pid] = {process.parent, process.name};
        }
    }
    return table;
}

bool Answers(const std::string& display) {
    const ProgramRun run =
        RunProgram({"/usr/bin/xdpyinfo"}, fs::temp_directory_path(), {{"DISPLAY", display}}, 20s);
    return run.finished && run.exitCode == 0;
}

}  // namespace

// After three failures server_ is left empty, so name() gives an empty string and pid() gives 0;
// callers tell failure by that.
PrivateDisplay::PrivateDisplay(const fs::path& logFile) {
    // A server that another one raced for its number answers no client; it is tried again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        server_.emplace("1024x768x24", logFile, 30s);
        if (!server_->display().empty() && Answers(server_->display())) {
            return;
        }
        server_.reset();
    }
}

const std::string& PrivateDisplay::name() const {
    static const std::string none;
    return server_ ? server_->display() : none;
}

pid_t PrivateDisplay::pid() const {
    return server_ ? server_->pid() : 0;
}

// The output is handed over even when the tool fails, which Windows relies on.
bool Hands::Xdotool(std::vector<std::string> words, std::string* output) const {
    words.insert(words.begin(), "/usr/bin/xdotool");
    const ProgramRun run = RunProgram(words, fs::temp_directory_path(), {{"DISPLAY", display_}});
    if (output != nullptr) {
        *output = run.output;
    }
    return run.finished && run.exitCode == 0;
}

// The result of the call is ignored because xdotool search also fails when nothing matches, which
// here just means an empty list. Words that are not all digits are dropped, so a message in the
// output is not taken for a window id.
std::vector<std::string> Hands::Windows(const std::string& captionPattern) const {
    std::string found;
    Xdotool({"search", "--onlyvisible", "--name", captionPattern}, &found);
    std::vector<std::string> ids;
    std::istringstream lines(found);
    for (std::string id; lines >> id;) {
        if (id.find_first_not_of("0123456789") == std::string::npos) {
            ids.push_back(id);
        }
    }
    return ids;
}

std::optional<std::string> Hands::AwaitWindow(const std::string& captionPattern,
                                              std::chrono::milliseconds limit) const {
    std::vector<std::string> ids;
    // The condition stores each search in ids, so the windows that ended the wait are the ones
    // returned from, without a second search.
    if (!WaitUntil([&] { return !(ids = Windows(captionPattern)).empty(); }, limit)) {
        return std::nullopt;
    }
    return ids.front();
}

bool Hands::AwaitNoWindow(const std::string& captionPattern,
                          std::chrono::milliseconds limit) const {
    return WaitUntil([&] { return Windows(captionPattern).empty(); }, limit);
}

bool Hands::Focus(const std::string& window) const {
    // No window manager runs, so the window is given the input focus directly.
    return Xdotool({"windowfocus", "--sync", window});
}

bool Hands::Keys(const std::vector<std::string>& keys) const {
    std::vector<std::string> words = {"key", "--clearmodifiers", "--delay", "150"};
    words.insert(words.end(), keys.begin(), keys.end());
    return Xdotool(words);
}

// The -- lets text that begins with a dash be typed instead of read as an option.
bool Hands::Type(const std::string& text) const {
    return Xdotool({"type", "--clearmodifiers", "--delay", "30", "--", text});
}

std::string Hands::WindowTree() const {
    const ProgramRun run = RunProgram({"/usr/bin/xwininfo", "-root", "-tree"},
                                      fs::temp_directory_path(), {{"DISPLAY", display_}});
    return run.output;
}

// Climbs from each process with a wanted name through its parents until it meets this process. If
// the test is 100, a shell 200 and its xterm 300, the climb from 300 goes to 200 and then 100, and
// 300 is kept. It gives up at process 1 or at a parent not in the table, so orphans adopted by
// init are not found.
std::vector<pid_t> DescendantsNamed(const std::vector<std::string>& names) {
    const auto table = ProcessTable();
    const pid_t self = ::getpid();
    std::vector<pid_t> found;
    for (const auto& [pid, entry] : table) {
        if (std::find(names.begin(), names.end(), entry.second) == names.end()) {
            continue;
        }
        for (pid_t up = entry.first; up > 1;) {
            if (up == self) {
                found.push_back(pid);
                break;
            }
            const auto parent = table.find(up);
            up = parent == table.end() ? 0 : parent->second.first;
        }
    }
    return found;
}

bool HasDescendantNamed(const std::vector<std::string>& names) {
    return !DescendantsNamed(names).empty();
}

// A host with a live child is still busy, so only one without children is looked at further.
bool WaitsToBeClosed(pid_t host) {
    for (const auto& process : RunningProcesses()) {
        if (process.parent == host && process.state != 'Z') {
            return false;
        }
    }
    // "NR FIRST-ARGUMENT ...": the call it is blocked in, on descriptor 0.
    std::ifstream call("/proc/" + std::to_string(host) + "/syscall");
    long number = -1;
    std::string descriptor;
    // For a process that is not blocked the file says "running", which does not parse as a number,
    // so the answer is false; so it is if the file cannot be read.
    return call >> number >> descriptor && number == SYS_read && descriptor == "0x0";
}

bool ConsolesAreXterm() {
    // As the starter finds it: x-terminal-emulator on PATH, else xterm, and the wrappers lxterm
    // and uxterm stand for xterm.
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const fs::path terminal = fs::path(folder) / "x-terminal-emulator";
        std::error_code error;
        if (folder.starts_with('/') && fs::exists(terminal, error)) {
            // The name is usually a link, so the program behind it is what counts. The first
            // folder that has it decides, and a link that cannot be resolved gives an empty name
            // and so false.
            const std::string file = fs::canonical(terminal, error).filename().string();
            return file == "xterm" || file == "lxterm" || file == "uxterm";
        }
    }
    return true;
}

void End(pid_t pid) {
    // Reaping works only for a child of this process; for any other the call fails without harm
    // and the table alone decides.
    auto gone = [pid] {
        ::waitpid(pid, nullptr, WNOHANG);
        return ProcessTable().count(pid) == 0;
    };
    // SIGKILL follows only if the process outlives SIGTERM by five seconds.
    for (const int signal : {SIGTERM, SIGKILL}) {
        ::kill(pid, signal);
        if (WaitUntil(gone, 5s)) {
            return;
        }
    }
}

std::string ProcessList() {
    std::string list;
    for (const auto& [pid, entry] : ProcessTable()) {
        list += std::to_string(pid) + " " + std::to_string(entry.first) + " " + entry.second + "\n";
    }
    return list;
}

void EndChildrenExcept(pid_t spare) {
    // Read anew at each call, because orphans may be handed to this process while it waits. One
    // that arrives after the SIGTERM pass gets no signal until the SIGKILL pass.
    auto children = [spare] {
        std::vector<pid_t> found;
        for (const auto& [pid, entry] : ProcessTable()) {
            if (entry.first == ::getpid() && pid != spare) {
                found.push_back(pid);
            }
        }
        return found;
    };
    auto reap = [] {
        while (::waitpid(-1, nullptr, WNOHANG) > 0) {
        }
    };
    for (const int signal : {SIGTERM, SIGKILL}) {
        for (const pid_t pid : children()) {
            ::kill(pid, signal);
        }
        if (WaitUntil(
                [&] {
                    reap();
                    return children().empty();
                },
                5s)) {
            return;
        }
    }
}

}  // namespace tarn::testing
