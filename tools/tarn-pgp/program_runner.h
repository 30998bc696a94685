#pragma once

#include <string>
#include <vector>

namespace tarn::pgp {

// What to do with a started program's streams; the terminal is shared unless captured.
struct RunOptions {
    bool captureOutput = false;  // standard output into RunResult::output
    bool captureStatus = false;  // file descriptor 3 (gpg --status-fd 3) into RunResult::status
    bool silenceErrors = false;  // standard error thrown away
};

struct RunResult {
    bool started = false;
    int exitCode = -1;         // -1 when the program ended by a signal
    bool interrupted = false;  // the user pressed Ctrl-C (or a hang-up came) meanwhile
    std::string output;
    std::string status;

    bool ok() const { return started && exitCode == 0; }
};

// The program a bare name stands for: the first executable file of that name in an absolute
// PATH folder, never one in the current folder. A name with a slash is taken as it is.
std::string FindProgram(const std::string& name);

// Starts argv[0] (see FindProgram) by argv, never through a shell, waits for it and gives its
// exit status. Ctrl-C reaches the program; this process only notes it.
RunResult RunProgram(const std::vector<std::string>& argv, const RunOptions& options = {});

// Installs the handlers that turn Ctrl-C, hang-up and termination into a flag.
void CatchInterrupts();
bool WasInterrupted();

}  // namespace tarn::pgp
