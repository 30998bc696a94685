#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace tarn::testing {

// What a finished helper program left behind: its status and everything it printed.
struct ProgramRun {
    bool finished = false;  // false when it was killed for taking too long
    int exitCode = -1;      // -1 when it ended by a signal
    int signal = 0;
    std::string output;  // stdout and stderr together
};

// The argument and environment vectors execve takes: argv as given, this process's
// environment with extraEnv set over it. Made before fork, since the child may only exec.
class ExecArguments {
  public:
    ExecArguments(const std::vector<std::string>& argv,
                  const std::map<std::string, std::string>& extraEnv)
        : argv_(argv) {
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            if (!extraEnv.contains(entry.substr(0, entry.find('=')))) {
                env_.push_back(entry);
            }
        }
        for (const auto& [name, value] : extraEnv) {
            env_.push_back(name + "=" + value);
        }
        for (std::string& a : argv_) {
            argPointers_.push_back(a.data());
        }
        argPointers_.push_back(nullptr);
        for (std::string& e : env_) {
            envPointers_.push_back(e.data());
        }
        envPointers_.push_back(nullptr);
    }

    // Replaces the calling (child) process; returns only when the exec failed.
    void Run() const { ::execve(argPointers_[0], argPointers_.data(), envPointers_.data()); }

  private:
    std::vector<std::string> argv_;
    std::vector<std::string> env_;
    std::vector<char*> argPointers_;
    std::vector<char*> envPointers_;
};

// Runs argv[0] (a full path) in folder, in a process group of its own, with stdin from /dev/null
// and the given variables added to the environment, waiting at most `limit`.
inline ProgramRun RunProgram(const std::vector<std::string>& argv,
                             const std::filesystem::path& folder,
                             const std::map<std::string, std::string>& extraEnv = {},
                             std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    ExecArguments exec(argv, extraEnv);

    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);  // its own group, as in a terminal window: signals to it spare the test
        const int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, 0);
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        if (::chdir(folder.c_str()) == 0) {
            exec.Run();
        }
        ::_exit(127);
    }
    ::close(out[1]);
    ProgramRun run;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    char buffer[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            ::kill(pid, SIGKILL);
            break;
        }
        pollfd p{out[0], POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
            continue;
        }
        const ssize_t got = ::read(out[0], buffer, sizeof buffer);
        if (got <= 0) {
            run.finished = true;
            break;
        }
        run.output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status)) {
        run.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        run.signal = WTERMSIG(status);
    }
    return run;
}

// Starts argv[0] (a full path) in folder without waiting, with stdin from /dev/null, its output
// appended to logFile and the given variables added to the environment; gives its pid.
inline pid_t StartProgram(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                          const std::map<std::string, std::string>& extraEnv,
                          const std::filesystem::path& logFile) {
    ExecArguments exec(argv, extraEnv);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDONLY);
        const int out = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ::dup2(null, 0);
        ::dup2(out, 1);
        ::dup2(out, 2);
        if (::chdir(folder.c_str()) == 0) {
            exec.Run();
        }
        ::_exit(127);
    }
    return pid;
}

}  // namespace tarn::testing
