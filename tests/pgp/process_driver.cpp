#include "process_driver.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace tarn::testing {

namespace {

using Clock = std::chrono::steady_clock;

std::vector<char*> Pointers(const std::vector<std::string>& argv) {
    std::vector<char*> pointers;
    for (const std::string& word : argv) {
        pointers.push_back(const_cast<char*>(word.c_str()));
    }
    pointers.push_back(nullptr);
    return pointers;
}

int ExitCodeOf(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void KillGroup(pid_t pid) {
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

int MillisecondsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

}  // namespace

Finished RunBounded(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                    std::chrono::seconds limit) {
    Finished finished;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return finished;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own, so that a timeout takes its children (gpg) too.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    const auto pointers = Pointers(argv);
    pid_t pid = -1;
    const int spawned =
        posix_spawnp(&pid, pointers[0], &actions, &attributes, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(fds[1]);
    if (spawned != 0) {
        ::close(fds[0]);
        return finished;
    }
    const auto deadline = Clock::now() + limit;
    while (true) {
        pollfd polled{fds[0], POLLIN, 0};
        const int ready = ::poll(&polled, 1, MillisecondsLeft(deadline));
        if (ready == 0) {
            finished.timedOut = true;
            break;
        }
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        char buffer[4096];
        const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        finished.output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fds[0]);
    if (finished.timedOut) {
        KillGroup(pid);
        return finished;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    finished.exitCode = ExitCodeOf(status);
    return finished;
}

PtySession::PtySession(const std::vector<std::string>& argv, const std::filesystem::path& folder) {
    winsize size{};
    size.ws_row = 40;
    size.ws_col = 100;
    const auto pointers = Pointers(argv);
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
        if (::chdir(folder.c_str()) != 0) {
            ::_exit(126);
        }
        ::setenv("TERM", "xterm", 1);
        ::execvp(pointers[0], pointers.data());
        ::_exit(127);
    }
}

PtySession::~PtySession() {
    if (pid_ > 0 && !exitCode_) {
        KillGroup(pid_);
    }
    if (master_ >= 0) {
        ::close(master_);
    }
}

bool PtySession::ReadSome(std::chrono::milliseconds wait) {
    if (master_ < 0) {
        std::this_thread::sleep_for(wait);
        return false;
    }
    pollfd polled{master_, POLLIN, 0};
    const int ready = ::poll(&polled, 1, static_cast<int>(wait.count()));
    if (ready <= 0) {
        return ready == 0 || errno == EINTR;
    }
    char buffer[4096];
    const ssize_t got = ::read(master_, buffer, sizeof buffer);
    if (got <= 0) {
        return false;  // the program closed the terminal
    }
    transcript_.append(buffer, static_cast<std::size_t>(got));
    return true;
}

bool PtySession::Expect(std::string_view text, std::chrono::seconds limit) {
    if (master_ < 0) {
        return false;
    }
    const auto deadline = Clock::now() + limit;
    while (true) {
        const auto at = transcript_.find(text, matched_);
        if (at != std::string::npos) {
            beforeMatch_ = transcript_.substr(matched_, at - matched_);
            matched_ = at + text.size();
            return true;
        }
        if (Clock::now() >= deadline) {
            return false;
        }
        if (!ReadSome(std::chrono::milliseconds(std::min(100, MillisecondsLeft(deadline))))) {
            // Nothing more can come; one last look happens on the next turn.
            if (transcript_.find(text, matched_) == std::string::npos) {
                return false;
            }
        }
    }
}

void PtySession::Send(std::string_view keys) {
    while (!keys.empty()) {
        const ssize_t written = ::write(master_, keys.data(), keys.size());
        if (written <= 0) {
            return;
        }
        keys.remove_prefix(static_cast<std::size_t>(written));
    }
}

void PtySession::HangUp() {
    if (master_ >= 0) {
        ::close(master_);
        master_ = -1;
    }
}

std::optional<int> PtySession::WaitExit(std::chrono::seconds limit) {
    if (exitCode_) {
        return exitCode_;
    }
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        // Keep reading, or a program blocked on a full terminal would never end.
        ReadSome(std::chrono::milliseconds(50));
        int status = 0;
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            while (ReadSome(std::chrono::milliseconds(10)) && transcript_.size() < (1u << 20)) {
                pollfd polled{master_, POLLIN, 0};
                if (::poll(&polled, 1, 0) <= 0) {
                    break;
                }
            }
            exitCode_ = ExitCodeOf(status);
            return exitCode_;
        }
    }
    return std::nullopt;
}

}  // namespace tarn::testing
