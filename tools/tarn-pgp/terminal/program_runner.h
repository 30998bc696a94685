#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tarn::pgp {

// Where a started program's standard output or standard error goes.
enum class Stream {
    Shared,    // the terminal, as it is
    Escaped,   // relayed to ours as it comes, control characters shown escaped (and kept)
    Captured,  // kept in RunResult, not shown
    Silenced,  // thrown away
};

// The descriptor a started program writes the lines that RunOptions::captureStatus keeps.
inline constexpr int kStatusDescriptor = 3;

struct RunOptions {
    Stream output = Stream::Shared;
    Stream errors = Stream::Shared;
    bool captureStatus = false;  // kStatusDescriptor into RunResult::status
    // Escaped standard error: lines beginning with one of these are not shown (kept in
    // `errors`).
    std::vector<std::string> hiddenLines;
    // Escaped standard error: from the first line holding this text on, nothing more is shown
    // (all is kept in `errors`). Lines are then relayed whole, once they end.
    std::string quietFrom;
    // Variables set (or, with an empty value, removed) for the program over ours.
    std::vector<std::pair<std::string, std::string>> environment;
};

struct RunResult {
    bool started = false;
    int exitCode = -1;         // -1 when the program ended by a signal
    bool interrupted = false;  // the user pressed Ctrl-C (or a hang-up came) meanwhile
    std::string output;        // standard output, when captured or escaped
    std::string status;
    std::string errors;  // standard error, when escaped or captured

    bool ok() const { return started && exitCode == 0; }
};

// The program a bare name stands for: the first executable file of that name in an absolute
// PATH folder, never one in the current folder. A name with a slash is taken as it is.
std::string FindProgram(const std::string& name);

// Starts argv[0] (see FindProgram) by argv, never through a shell, waits for it and gives its
// exit status. Ctrl-C reaches the program; this process only notes it. The program is ended
// (SIGTERM) when this process dies, however it dies, so that nothing goes on writing plain text
// that no one will remove.
RunResult RunProgram(const std::vector<std::string>& argv, const RunOptions& options = {});

// Ends the operation when the user pressed Ctrl-C while the program ran.
void StopIfInterrupted(const RunResult& run);

}  // namespace tarn::pgp
