// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tarn {

// Where a program named without a folder is looked for. A program named with a folder is run
// only by its full path.
enum class ProgramLookup {
    WorkingDirectory,  // the first word given to the host
    PathOnly,          // a program named in a script: never the working directory
};

// Runs programs and batch scripts in the console window, with the terminal passed on, and says
// in one line when something could not run or failed. What it prints itself shows outside text
// (names, paths, words, the folder) with its control characters escaped.
class ConsoleHost {
  public:
    ConsoleHost(std::ostream& out, std::ostream& report) : out_(out), report_(report) {}

    // Shows the command line as the window's first line, after the folder it runs in as a
    // prompt, so the whole of it can be read whatever the window's title says.
    void ShowCommandLine(const std::vector<std::string>& words);

    // Runs the program words[0] with the words after it and waits for it; false when it could
    // not start or did not end with status 0.
    bool RunProgram(const std::vector<std::string>& words, ProgramLookup lookup);

    // Runs a batch script (a full path, or a bare name in the working directory), its arguments
    // as %1 to %9; false when it could not be read or a program in it failed. A script larger
    // than kSmallFileLimit is not read.
    bool RunBatchScript(const std::string& script, const std::vector<std::string>& arguments);

  private:
    void Report(const std::string& line);

    std::ostream& out_;
    std::ostream& report_;
};

}  // namespace tarn
