// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tarn::testing {

// What a helper program left behind: how it ended and everything it printed.
struct ProgramRun {
    bool finished = false;  // false when it was killed for taking too long, or never started
    int exitCode = -1;      // -1 when it ended by a signal
    int signal = 0;
    std::string output;  // standard output and standard error together
};

// Runs argv[0] (a path, or a name looked up on PATH) in folder, in a process group of its own
// (as in a terminal window: signals to it spare the test), with no input and the given
// variables set over this process's environment. Waits at most `limit` in all, then kills the
// whole group.
ProgramRun RunProgram(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                      const std::map<std::string, std::string>& extraEnv = {},
                      std::chrono::milliseconds limit = std::chrono::seconds(20));

// Starts argv[0] as RunProgram does but without waiting, its output appended to logFile; gives
// its pid, or -1 when it could not be started.
pid_t StartProgram(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                   const std::map<std::string, std::string>& extraEnv,
                   const std::filesystem::path& logFile);

// Waits at most `limit` for pid, a child of this process, to end and reaps it; its exit code
// (-1 after a signal), or nothing when it still runs or was reaped elsewhere.
std::optional<int> WaitBounded(pid_t pid, std::chrono::milliseconds limit);

// True once pid has ended within `limit`, reaped here or already by a test that reaps all its
// children.
bool AwaitEnd(pid_t pid, std::chrono::milliseconds limit);

// Asks pid to end (SIGTERM) and kills it (SIGKILL) when it has not within `grace`; reaps it.
void Stop(pid_t pid, std::chrono::milliseconds grace = std::chrono::seconds(5));

// Kills pid and its process group at once and reaps pid.
void KillGroup(pid_t pid);

// The exit code of a wait status: -1 when a signal ended the program.
int ExitCodeOf(int waitStatus);

// What /proc/PID/stat tells of one process: its name, state letter and parent.
struct ProcessStatus {
    pid_t pid = 0;
    pid_t parent = 0;
    char state = '?';
    std::string name;
};

// The status of one process, or nothing when it has ended (and was reaped).
std::optional<ProcessStatus> ReadProcessStatus(pid_t pid);

// Every process there is; those that end while the list is being made are left out.
std::vector<ProcessStatus> RunningProcesses();

// argv run with `typed` on its standard input, as a user answering its question.
std::vector<std::string> Answering(const std::string& typed, std::vector<std::string> argv);

}  // namespace tarn::testing
