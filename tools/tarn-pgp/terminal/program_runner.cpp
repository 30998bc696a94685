// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/terminal/program_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <utility>

#include "platform/program_search.h"
#include "tarn-pgp/terminal/console.h"
#include "tarn-pgp/terminal/interrupts.h"
#include "tarn-pgp/terminal/shown_text.h"

extern char** environ;

namespace tarn::pgp {

namespace {

// A pipe whose read end stays here and whose write end becomes fd `target` in the child; what
// comes through is kept, relayed escaped to `relayTo`, or both.
struct Capture {
    int fds[2] = {-1, -1};
    int target = -1;
    std::string* into = nullptr;
    int relayTo = -1;
    ShownStream shown;
    // Lines beginning with one of `hidden` are kept but not relayed; the start of a line is
    // held only while it could still be one of them.
    std::vector<std::string> hidden;
    std::string lineStart;
    bool atLineStart = true;
    bool hiding = false;
    // Once a line holds `quietFrom`, nothing more is relayed; until then each line is held
    // until it ends, so that the line holding it is never shown in part.
    std::string quietFrom;
    std::string pendingLine;
    bool quiet = false;
    // Told each whole line kept (watchLines) or before each piece relayed.
    StatusWatcher* watcher = nullptr;
    bool watchLines = false;
    std::size_t watched = 0;

    bool Open(int childFd, std::string* text, int relay = -1) {
        target = childFd;
        into = text;
        relayTo = relay;
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            return false;
        }
        // Kept above the child's standard numbers, so no dup2 maps a descriptor onto itself.
        for (int& fd : fds) {
            const int high = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
            ::close(fd);
            fd = high;
        }
        return fds[0] >= 0 && fds[1] >= 0;
    }
    void Take(std::string_view piece) {
        if (into) {
            into->append(piece);
            for (std::size_t end = 0;
                 watcher && watchLines && (end = into->find('\n', watched)) != std::string::npos;
                 watched = end + 1) {
                watcher->Line(std::string_view(*into).substr(watched, end - watched));
            }
        }
        if (relayTo < 0) {
            return;
        }
        if (quietFrom.empty()) {
            Relay(piece);
            return;
        }
        pendingLine.append(piece);
        std::size_t end = 0;
        while (!quiet && (end = pendingLine.find('\n')) != std::string::npos) {
            const std::string line = pendingLine.substr(0, end + 1);
            pendingLine.erase(0, end + 1);
            quiet = line.find(quietFrom) != std::string::npos;
            if (!quiet) {
                Relay(line);
            }
        }
    }
    void Relay(std::string_view piece) {
        Write(shown.Take(hidden.empty() ? std::string(piece) : Unhidden(piece)));
    }
    bool MayBeHidden(std::string_view start) const {
        return std::any_of(hidden.begin(), hidden.end(),
                           [&](const std::string& prefix) { return prefix.starts_with(start); });
    }
    void Write(const std::string& text) {
        if (watcher && !text.empty()) {
            watcher->BeforeRelay();
        }
        WriteAll(relayTo, text);
    }
    std::string Unhidden(std::string_view piece) {
        std::string shownPart;
        for (const char c : piece) {
            if (hiding) {
                hiding = c != '\n';
                atLineStart = !hiding;
                continue;
            }
            if (!atLineStart) {
                shownPart += c;
                atLineStart = c == '\n';
                continue;
            }
            lineStart += c;
            if (std::find(hidden.begin(), hidden.end(), lineStart) != hidden.end()) {
                hiding = true;
                atLineStart = false;
                lineStart.clear();
            } else if (!MayBeHidden(lineStart)) {
                shownPart += lineStart;
                atLineStart = c == '\n';
                lineStart.clear();
            }
        }
        return shownPart;
    }
    void CloseWriteEnd() {
        if (fds[1] >= 0) {
            ::close(fds[1]);
            fds[1] = -1;
        }
    }
    void CloseReadEnd() {
        if (fds[0] >= 0) {
            ::close(fds[0]);
            fds[0] = -1;
            if (relayTo >= 0) {
                if (!quiet && !quietFrom.empty() &&
                    pendingLine.find(quietFrom) == std::string::npos) {
                    Relay(std::exchange(pendingLine, {}));
                }
                Write(shown.Take(std::exchange(lineStart, {})) + shown.Finish());
            }
        }
    }
};

// What the child does between fork and exec, prepared before the fork so that the child only
// makes system calls.
class Spawner {
  public:
    Spawner() {
        sigemptyset(&defaults_);
        for (const int signal : kCaughtSignals) {
            sigaddset(&defaults_, signal);
        }
        sigaddset(&defaults_, SIGPIPE);
        sigaddset(&defaults_, SIGXFSZ);
    }

    void Redirect(int from, int to) { redirects_.push_back({from, to}); }
    void SetEnvironment(const std::vector<std::pair<std::string, std::string>>& changes) {
        if (changes.empty()) {
            return;
        }
        for (char** entry = environ; *entry; ++entry) {
            const std::string_view variable(*entry);
            const auto changed = std::any_of(
                changes.begin(), changes.end(),
                [&](const auto& change) { return variable.starts_with(change.first + "="); });
            if (!changed) {
                environment_.emplace_back(variable);
            }
        }
        for (const auto& [name, value] : changes) {
            if (!value.empty()) {
                environment_.push_back(name + "=" + value);
            }
        }
        for (std::string& entry : environment_) {
            environmentPointers_.push_back(entry.data());
        }
        environmentPointers_.push_back(nullptr);
    }
    void Silence(int fd) { silenced_.push_back(fd); }
    void GiveNoInput() { noInput_ = true; }
    void LimitFileSize(std::uint64_t bytes) { fileSizeLimit_ = bytes; }

    pid_t Spawn(const std::vector<std::string>& argv) {
        const std::string program = FindProgram(argv.front());
        if (program.empty()) {
            return -1;
        }
        std::vector<char*> pointers;
        for (const std::string& word : argv) {
            pointers.push_back(const_cast<char*>(word.c_str()));
        }
        pointers.push_back(nullptr);
        const int nothing =
            silenced_.empty() && !noInput_ ? -1 : ::open("/dev/null", O_RDWR | O_CLOEXEC);
        // Tells the parent why exec failed; closed by a good exec.
        int report[2] = {-1, -1};
        if (::pipe2(report, O_CLOEXEC) != 0) {
            CloseIfOpen(nothing);
            return -1;
        }
        const pid_t parent = ::getpid();
        // vfork: the child borrows this process's memory until exec instead of copying its page
        // tables. No handler of ours may run in the child meanwhile, where it would write into
        // that memory, so every signal waits until the child has put the defaults back.
        sigset_t all;
        sigset_t before;
        sigfillset(&all);
        ::sigprocmask(SIG_SETMASK, &all, &before);
        // NOLINTNEXTLINE(bugprone-unsafe-functions,clang-analyzer-security.insecureAPI.vfork)
        const pid_t pid = ::vfork();
        if (pid == 0) {
            // NOLINTNEXTLINE(clang-analyzer-unix.Vfork): it only makes system calls, then execs
            RunChild(program, pointers.data(), parent, nothing, report[1]);
        }
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
        ::close(report[1]);
        CloseIfOpen(nothing);
        if (pid < 0) {
            ::close(report[0]);
            return -1;
        }
        int error = 0;
        ssize_t got = 0;
        do {
            got = ::read(report[0], &error, sizeof error);
        } while (got < 0 && errno == EINTR);
        ::close(report[0]);
        if (got > 0) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            return -1;
        }
        return pid;
    }

  private:
    static void CloseIfOpen(int fd) {
        if (fd >= 0) {
            ::close(fd);
        }
    }

    // /dev/null as `fd` of the program. It took that very number when ours was closed, and
    // dup2 then leaves it to be closed by exec.
    static bool GiveNothing(int nothing, int fd) {
        if (nothing < 0) {
            return false;
        }
        return nothing == fd ? ::fcntl(fd, F_SETFD, 0) == 0 : ::dup2(nothing, fd) >= 0;
    }

    [[noreturn]] void RunChild(const std::string& program, char* const* argv, pid_t parent,
                               int nothing, int report) const {
        // Ended with this process: a SIGKILL to it leaves no gpg writing on. The parent may
        // have died before the request took hold.
        if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != parent) {
            ::_exit(127);
        }
        for (int signal = 1; signal < NSIG; ++signal) {
            if (sigismember(&defaults_, signal) == 1) {
                ::signal(signal, SIG_DFL);
            }
        }
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        for (const auto& [from, to] : redirects_) {
            if (::dup2(from, to) < 0) {
                ::_exit(127);
            }
        }
        for (const int fd : silenced_) {
            if (!GiveNothing(nothing, fd)) {
                ::_exit(127);
            }
        }
        if (noInput_ && !GiveNothing(nothing, STDIN_FILENO)) {
            ::_exit(127);
        }
        if (fileSizeLimit_ > 0) {
            const rlimit limit{fileSizeLimit_, fileSizeLimit_};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                ::_exit(127);
            }
        }
        ::execve(program.c_str(), argv,
                 environmentPointers_.empty() ? environ : environmentPointers_.data());
        const int error = errno;
        [[maybe_unused]] const ssize_t written = ::write(report, &error, sizeof error);
        ::_exit(127);
    }

    sigset_t defaults_;
    std::vector<std::pair<int, int>> redirects_;
    std::vector<int> silenced_;
    std::vector<std::string> environment_;
    std::vector<char*> environmentPointers_;
    bool noInput_ = false;
    rlim_t fileSizeLimit_ = 0;
};

void ReadInto(Capture& capture) {
    char buffer[8192];
    const ssize_t got = ::read(capture.fds[0], buffer, sizeof buffer);
    if (got > 0) {
        capture.Take(std::string_view(buffer, static_cast<std::size_t>(got)));
    } else if (got == 0 || errno != EINTR) {
        capture.CloseReadEnd();
    }
}

// Reads until every pipe is closed, or until the program has ended and nothing more is waiting:
// a daemon it started (gpg-agent) may hold a pipe open for ever.
bool Drain(std::vector<Capture*>& captures, pid_t pid, int& status) {
    bool ended = false;
    while (true) {
        std::vector<pollfd> polled;
        std::vector<Capture*> owners;
        for (Capture* capture : captures) {
            if (capture->fds[0] >= 0) {
                polled.push_back({capture->fds[0], POLLIN, 0});
                owners.push_back(capture);
            }
        }
        if (polled.empty()) {
            return ended;
        }
        const int ready = ::poll(polled.data(), polled.size(), ended ? 0 : 200);
        if (ready < 0 && errno != EINTR) {
            return ended;
        }
        if (ready == 0 && ended) {
            for (Capture* capture : owners) {
                capture->CloseReadEnd();
            }
            return ended;
        }
        if (ready == 0 && !ended) {
            ended = ::waitpid(pid, &status, WNOHANG) == pid;
            continue;
        }
        for (std::size_t i = 0; ready > 0 && i < polled.size(); ++i) {
            if (polled[i].revents != 0) {
                ReadInto(*owners[i]);
            }
        }
    }
}

// The terminal's modes, put back when a program was killed before it could restore them (gpg
// leaves the terminal raw when Ctrl-C ends a question).
class TerminalModes {
  public:
    TerminalModes() : saved_(::tcgetattr(STDIN_FILENO, &modes_) == 0) {}
    void Restore() const {
        if (saved_) {
            ::tcsetattr(STDIN_FILENO, TCSANOW, &modes_);
        }
    }

  private:
    termios modes_{};
    bool saved_;
};

int WaitFor(pid_t pid, const TerminalModes& modes, bool reaped, int status) {
    while (!reaped && ::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    if (!WIFEXITED(status)) {
        modes.Restore();
        return -1;
    }
    return WEXITSTATUS(status);
}

}  // namespace

std::string FindProgram(const std::string& name) {
    const ProgramLocation found = LocateProgram(name, SearchPathVariable());
    // A relative path (a PAGER of the user's own) is taken as it is, as a shell would.
    return found.problem == ProgramProblem::RelativePath ? name : found.path;
}

void StopIfInterrupted(const RunResult& run) {
    if (run.interrupted) {
        StopAtUsersRequest();
    }
}

RunResult RunProgram(const std::vector<std::string>& argv, const RunOptions& options) {
    RunResult result;
    Capture output;
    Capture errors;
    Capture status;
    std::vector<Capture*> captures;
    Spawner spawner;
    const auto route = [&](Stream stream, int fd, Capture& capture, std::string* into) {
        switch (stream) {
            case Stream::Shared:
                return true;
            case Stream::Silenced:
                spawner.Silence(fd);
                return true;
            case Stream::Captured:
            case Stream::Escaped:
                if (!capture.Open(fd, into, stream == Stream::Escaped ? fd : -1)) {
                    return false;
                }
                if (fd == STDERR_FILENO) {
                    capture.hidden = options.hiddenLines;
                    capture.quietFrom = options.quietFrom;
                }
                capture.watcher = options.watcher;
                capture.watchLines = fd == kStatusDescriptor;
                captures.push_back(&capture);
                spawner.Redirect(capture.fds[1], fd);
                return true;
        }
        return false;
    };
    const bool routed = route(options.output, STDOUT_FILENO, output, &result.output) &&
                        route(options.errors, STDERR_FILENO, errors, &result.errors) &&
                        (!options.captureStatus ||
                         route(Stream::Captured, kStatusDescriptor, status, &result.status));
    spawner.SetEnvironment(options.environment);
    if (options.input == Input::Nothing) {
        spawner.GiveNoInput();
    }
    spawner.LimitFileSize(options.fileSizeLimit);
    const TerminalModes modes;
    const pid_t pid = routed ? spawner.Spawn(argv) : -1;
    for (Capture* capture : captures) {
        capture->CloseWriteEnd();
    }
    if (pid < 0) {
        for (Capture* capture : captures) {
            capture->CloseReadEnd();
        }
        return result;
    }
    result.started = true;
    int waitStatus = 0;
    const bool reaped = Drain(captures, pid, waitStatus);
    result.exitCode = WaitFor(pid, modes, reaped, waitStatus);
    result.interrupted = WasInterrupted();
    return result;
}

}  // namespace tarn::pgp
