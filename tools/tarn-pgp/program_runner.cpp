/*
 * Runs another program to its end, collecting its standard output and status text where asked, and
 * tells whether an interrupt came. RunProgram opens the pipes, saves the terminal modes, spawns,
 * closes its own write ends, drains the pipes and only then waits for the exit code. Once
 * CatchInterrupts has been called, a caught signal only sets a flag, and the poll and wait loops
 * retry after it, so the runner stays until the child has ended.
 */
#include "tarn-pgp/program_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>

extern char** environ;

namespace tarn::pgp {

namespace {

// Written by the signal handler, hence the type. Nothing sets it back to 0, so after one interrupt
// each later RunResult of a started program is marked interrupted too.
volatile std::sig_atomic_t interrupted = 0;

void NoteInterrupt(int) {
    interrupted = 1;
}

constexpr std::array<int, 4> kCaughtSignals = {SIGINT, SIGHUP, SIGTERM, SIGQUIT};

// A pipe whose read end stays here and whose write end becomes fd `target` in the child.
struct Capture {
    int fds[2] = {-1, -1};
    int target = -1;
    std::string* into = nullptr;

    bool Open(int childFd, std::string* text) {
        target = childFd;
        into = text;
        // Close-on-exec keeps the raw pipe ends out of the program; the copy that dup2 makes at
        // `target` lacks that flag and stays open.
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
    // Drain sees the end of the data only when no write end is open, so the parent's copy must be
    // closed after the spawn. A second call does nothing.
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
        }
    }
};

class SpawnSetup {
  public:
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions_);
        posix_spawnattr_init(&attributes_);
        sigset_t defaults;
        sigemptyset(&defaults);
        // The program starts with default handling of these signals and with none blocked, even
        // where this process ignores or blocks them.
        for (const int signal : kCaughtSignals) {
            sigaddset(&defaults, signal);
        }
        sigaddset(&defaults, SIGPIPE);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attributes_, &defaults);
        posix_spawnattr_setsigmask(&attributes_, &none);
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attributes_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    void Redirect(int from, int to) { posix_spawn_file_actions_adddup2(&actions_, from, to); }
    void Silence(int fd) {
        posix_spawn_file_actions_addopen(&actions_, fd, "/dev/null", O_WRONLY, 0);
    }

    // `argv` must hold at least the program's name. -1 stands for both a name not found and a
    // failed spawn.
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
        pid_t pid = -1;
        if (posix_spawn(&pid, program.c_str(), &actions_, &attributes_, pointers.data(), environ) !=
            0) {
            return -1;
        }
        return pid;
    }

  private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};

// Reads the pipes side by side: taking one to its end first could leave the program blocked on the
// other, full one, and both sides would wait forever.
void Drain(std::vector<Capture*>& captures) {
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
            return;
        }
        if (::poll(polled.data(), polled.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        for (std::size_t i = 0; i < polled.size(); ++i) {
            if (polled[i].revents == 0) {
                continue;
            }
            char buffer[8192];
            // A hang-up sets revents as well; read then returns the data left in the pipe and 0 at
            // its end, which closes this capture and lets the loop finish.
            const ssize_t got = ::read(polled[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                owners[i]->into->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                owners[i]->CloseReadEnd();
            }
        }
    }
}

// The terminal's modes, put back when a program was killed before it could restore them (gpg
// leaves the terminal raw when Ctrl-C ends a question).
class TerminalModes {
  public:
    // When standard input is no terminal, tcgetattr fails and Restore does nothing.
    TerminalModes() : saved_(::tcgetattr(STDIN_FILENO, &modes_) == 0) {}
    void Restore() const {
        if (saved_) {
            ::tcsetattr(STDIN_FILENO, TCSANOW, &modes_);
        }
    }

  private:
    // Declared before `saved_`, whose initializer fills it; in the other order the {} would clear
    // the modes just read.
    termios modes_{};
    bool saved_;
};

int WaitFor(pid_t pid, const TerminalModes& modes) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    // The program was killed by a signal; -1 cannot be mistaken for an exit code, which is 0 to
    // 255.
    if (!WIFEXITED(status)) {
        modes.Restore();
        return -1;
    }
    return WEXITSTATUS(status);
}

}  // namespace

std::string FindProgram(const std::string& name) {
    // A name with a slash is returned unchecked; if it is wrong, the spawn fails.
    if (name.find('/') != std::string::npos) {
        return name;
    }
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t at = 0;
    while (at <= folders.size()) {
        // With "/a::/b" the entries are "/a", an empty one and "/b"; for the last no colon is
        // found, so the end is the size, 6, and `at` becomes 7, which ends the loop.
        const auto end = std::min(folders.find(':', at), folders.size());
        const std::string folder = folders.substr(at, end - at);
        at = end + 1;
        // An empty or relative entry would mean the target folder, where anyone may leave a file.
        if (folder.empty() || folder.front() != '/') {
            continue;
        }
        std::string candidate = folder + "/" + name;
        struct stat info {};
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

void CatchInterrupts() {
    struct sigaction action {};
    action.sa_handler = NoteInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a question waiting for input gives up
    for (const int signal : kCaughtSignals) {
        ::sigaction(signal, &action, nullptr);
    }
}

bool WasInterrupted() {
    return interrupted != 0;
}

RunResult RunProgram(const std::vector<std::string>& argv, const RunOptions& options) {
    RunResult result;
    Capture output;
    Capture status;
    std::vector<Capture*> captures;
    if (options.captureOutput) {
        if (!output.Open(STDOUT_FILENO, &result.output)) {
            return result;
        }
        captures.push_back(&output);
    }
    if (options.captureStatus) {
        if (!status.Open(3, &result.status)) {
            return result;
        }
        captures.push_back(&status);
    }
    // Taken before the program starts, since the program may change the modes.
    const TerminalModes modes;
    SpawnSetup setup;
    for (Capture* capture : captures) {
        setup.Redirect(capture->fds[1], capture->target);
    }
    if (options.silenceErrors) {
        setup.Silence(STDERR_FILENO);
    }
    const pid_t pid = setup.Spawn(argv);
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
    // Drained before waiting: a program that fills a pipe nobody reads would never exit. With
    // nothing captured Drain returns at once.
    Drain(captures);
    result.exitCode = WaitFor(pid, modes);
    result.interrupted = WasInterrupted();
    return result;
}

}  // namespace tarn::pgp
