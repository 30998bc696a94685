// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/processes.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <sstream>
#include <thread>

// Runs other programs for the tests and looks at what is running. RunProgram opens a pipe, has
// Spawn start the program on it, lets Collect gather output and wait status, and calls KillGroup
// when no status came. StartProgram shares Spawn but sends output to a log file and hands back the
// pid, which the caller must still wait for through WaitBounded, AwaitEnd or Stop. A wait that
// succeeds reaps the child, so its status can be had only once. ReadProcessStatus and
// RunningProcesses instead read /proc, for processes that need not be children.
extern char** environ;

namespace tarn::testing {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Never negative, because poll takes a negative timeout as no limit at all. Part milliseconds are
// cut off, so 0.9 ms left gives 0.
int MillisecondsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

// This process's environment with extraEnv set over it.
std::vector<std::string> Environment(const std::map<std::string, std::string>& extraEnv) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        // An inherited variable that extraEnv also names is left out, so the name does not appear
        // twice in the child's environment.
        if (!extraEnv.contains(entry.substr(0, entry.find('=')))) {
            env.push_back(entry);
        }
    }
    for (const auto& [name, value] : extraEnv) {
        env.push_back(name + "=" + value);
    }
    return env;
}

// The pointers lead into the strings of words, which must outlive them and stay unchanged. The
// closing null marks the end of the list for exec.
std::vector<char*> Pointers(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    for (std::string& word : words) {
        pointers.push_back(word.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Where a started program's standard output and error go: a pipe, or a log file appended to.
struct Output {
    int pipe = -1;
    fs::path logFile;
};

pid_t Spawn(std::vector<std::string> argv, const fs::path& folder,
            const std::map<std::string, std::string>& extraEnv, const Output& output) {
    // With no words, args.front() below would be the closing null pointer.
    if (argv.empty()) {
        return -1;
    }
    std::vector<std::string> env = Environment(extraEnv);
    const std::vector<char*> args = Pointers(argv);
    const std::vector<char*> envp = Pointers(env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A program that asks for input reads end of file at once instead of waiting on the terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (output.pipe >= 0) {
        // The copy made by dup2 stays open across exec, while the pipe's own descriptors, opened
        // with O_CLOEXEC, close.
        posix_spawn_file_actions_adddup2(&actions, output.pipe, STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.logFile.c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0600);
    }
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // The actions run in the order added, so a relative log path is opened from this process's
    // folder, before the change to the program's.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own, so that a timeout takes its children (gpg, gpg-agent) too.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    pid_t pid = -1;
    const int failed =
        posix_spawnp(&pid, args.front(), &actions, &attributes, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return failed == 0 ? pid : -1;
}

// The wait status of pid once it has ended, before the deadline.
std::optional<int> WaitStatus(pid_t pid, Clock::time_point deadline) {
    // The child is checked before the clock, so one that has already ended still gives its status
    // when the deadline is past.
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            return status;
        }
        if ((done < 0 && errno != EINTR) || Clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(2ms);
    }
}

// Reads what pid prints until the pipe closes, or until pid has ended and nothing more is
// waiting (a daemon it started may hold the pipe open), or until the deadline; gives pid's wait
// status when it ended in time.
std::optional<int> Collect(pid_t pid, int pipe, Clock::time_point deadline, std::string& output) {
    std::optional<int> status;
    for (bool open = true; open;) {
        pollfd polled{pipe, POLLIN, 0};
        // Waits of at most 50 ms let the loop notice that pid has ended even if the pipe stays
        // open. Once the status is known the timeout is 0, which only drains what is already
        // waiting.
        const int ready = ::poll(&polled, 1, status ? 0 : std::min(50, MillisecondsLeft(deadline)));
        if (ready > 0) {
            char buffer[4096];
            const ssize_t got = ::read(pipe, buffer, sizeof buffer);
            if (got > 0) {
                output.append(buffer, static_cast<std::size_t>(got));
            }
            open = got > 0 || (got < 0 && errno == EINTR);
        } else if (status || MillisecondsLeft(deadline) == 0) {
            break;
        } else if (int raw = 0; ::waitpid(pid, &raw, WNOHANG) == pid) {
            status = raw;
        }
    }
    // A program may close its output before it ends, so the time left goes to waiting for it. A
    // status already taken must be reused, since a second waitpid would fail.
    return status ? status : WaitStatus(pid, deadline);
}

}  // namespace

ProgramRun RunProgram(const std::vector<std::string>& argv, const fs::path& folder,
                      const std::map<std::string, std::string>& extraEnv,
                      std::chrono::milliseconds limit) {
    ProgramRun run;
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        return run;
    }
    const auto deadline = Clock::now() + limit;
    const pid_t pid = Spawn(argv, folder, extraEnv, {.pipe = out[1]});
    ::close(out[1]);
    // This process's write end had to be closed first, or the pipe would never report its end.
    const std::optional<int> status =
        pid > 0 ? Collect(pid, out[0], deadline, run.output) : std::nullopt;
    ::close(out[0]);
    if (!status) {
        if (pid > 0) {
            KillGroup(pid);
        }
        return run;
    }
    run.finished = true;
    // A program killed by SIGKILL gives exit code -1 and signal 9.
    run.exitCode = ExitCodeOf(*status);
    run.signal = WIFSIGNALED(*status) ? WTERMSIG(*status) : 0;
    return run;
}

pid_t StartProgram(const std::vector<std::string>& argv, const fs::path& folder,
                   const std::map<std::string, std::string>& extraEnv, const fs::path& logFile) {
    return Spawn(argv, folder, extraEnv, {.logFile = logFile});
}

// Leaves the program running when time runs out. A program ended by a signal gives -1, not an
// empty result.
std::optional<int> WaitBounded(pid_t pid, std::chrono::milliseconds limit) {
    const std::optional<int> status = WaitStatus(pid, Clock::now() + limit);
    return status ? std::optional(ExitCodeOf(*status)) : std::nullopt;
}

bool AwaitEnd(pid_t pid, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    for (;;) {
        const pid_t done = ::waitpid(pid, nullptr, WNOHANG);
        // ECHILD means there is no such child left to wait for, as when it was reaped earlier, and
        // counts as ended.
        if (done == pid || (done < 0 && errno == ECHILD)) {
            return true;
        }
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(10ms);
    }
}

void Stop(pid_t pid, std::chrono::milliseconds grace) {
    // kill would take 0 as this process's own group and -1 as every process it may signal.
    if (pid <= 0) {
        return;
    }
    ::kill(pid, SIGTERM);
    if (!AwaitEnd(pid, grace)) {
        ::kill(pid, SIGKILL);
        AwaitEnd(pid, grace);
    }
}

// Needs a positive pid that leads its own group, as Spawn arranges. The wait has no deadline
// because SIGKILL cannot be caught or ignored.
void KillGroup(pid_t pid) {
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

int ExitCodeOf(int waitStatus) {
    return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
}

// A process reaped after its stat file was opened makes the read fail with ESRCH (an ifstream
// throws there), so the file is read with plain calls and any failure counts as its end.
std::optional<ProcessStatus> ReadProcessStatus(pid_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string stat;
    char buffer[512];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) != 0) {
        if (got < 0 && errno != EINTR) {
            break;
        }
        if (got > 0) {
            stat.append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(fd);
    // The name stands in parentheses and may hold spaces and parentheses itself.
    const auto open = stat.find('(');
    const auto close = stat.rfind(')');
    // A negative count here means that the loop above stopped on a read error, so the text may be
    // incomplete.
    if (got < 0 || open == std::string::npos || close == std::string::npos || close < open) {
        return std::nullopt;
    }
    // From "42 (a) b) S 7" the first "(" and the last ")" give the name "a) b", leaving state S
    // and parent 7.
    ProcessStatus status{.pid = pid, .name = stat.substr(open + 1, close - open - 1)};
    std::istringstream fields(stat.substr(close + 1));
    if (!(fields >> status.state >> status.parent)) {
        return std::nullopt;
    }
    return status;
}

std::vector<ProcessStatus> RunningProcesses() {
    std::vector<ProcessStatus> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        // A process that ended since the folder was listed gives no status and is skipped.
        if (auto status = ReadProcessStatus(static_cast<pid_t>(std::stol(name)))) {
            found.push_back(std::move(*status));
        }
    }
    return found;
}

std::vector<std::string> Answering(const std::string& typed, std::vector<std::string> argv) {
    // The shell takes typed as $0 and the program with its arguments as "$@", so neither is parsed
    // as shell code. The pipe replaces the /dev/null input that Spawn sets, and the exit status is
    // the program's, as the last in the pipeline.
    argv.insert(argv.begin(), {"/bin/sh", "-c", "printf '%s' \"$0\" | \"$@\"", typed});
    return argv;
}

}  // namespace tarn::testing
