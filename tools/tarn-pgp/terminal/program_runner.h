// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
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

// Where a started program's standard input comes from.
enum class Input {
    Terminal,  // ours, as it is
    Nothing,   // /dev/null: a program that would read an answer or data there reads its end
};

// The descriptor a started program writes the lines that RunOptions::captureStatus keeps.
inline constexpr int kStatusDescriptor = 3;

// Sees a program's status lines as they come (the line without its end), and is told before
// any other text of the program is relayed to the terminal, so that a line of its own there (a
// progress line) can make way for it.
class StatusWatcher {
  public:
    virtual ~StatusWatcher() = default;
    virtual void Line(std::string_view line) = 0;
    virtual void BeforeRelay() = 0;
};

struct RunOptions {
    Input input = Input::Terminal;
    Stream output = Stream::Shared;
    Stream errors = Stream::Shared;
    bool captureStatus = false;        // kStatusDescriptor into RunResult::status
    StatusWatcher* watcher = nullptr;  // with captureStatus
    // Escaped standard error: lines beginning with one of these are not shown (kept in
    // `errors`).
    std::vector<std::string> hiddenLines;
    // Escaped standard error: from the first line holding this text on, nothing more is shown
    // (all is kept in `errors`). Lines are then relayed whole, once they end.
    std::string quietFrom;
    // Variables set (or, with an empty value, removed) for the program over ours.
    std::vector<std::pair<std::string, std::string>> environment;
    // The most bytes any file the program writes may hold (a write past it ends the program);
    // 0 for none of ours.
    std::uint64_t fileSizeLimit = 0;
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
