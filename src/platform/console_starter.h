// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "invocation/command_line.h"

namespace tarn {

// What the console starter starts: the host program and the terminals to try, in order.
struct ConsoleStarterOptions {
    std::filesystem::path consoleProgram;  // empty: tarn-console beside the running program
    // Names looked up on PATH, or paths. Each is started as TERMINAL -T TITLE -e HOST WORDS...
    std::vector<std::string> terminals = {"x-terminal-emulator", "xterm"};
    // Asked at every start: while it says a screen reader runs, the terminals whose text the
    // accessibility bus shows come first, among those above and these, and the console's
    // environment says so (kScreenReaderVariable).
    std::function<bool()> screenReaderRuns = [] { return false; };
    std::vector<std::string> readableTerminals = {"gnome-terminal", "xfce4-terminal"};
};

// Starts each command in a terminal window of its own, in the command's working directory,
// running the console host with the command's words; never waits for it.
class ConsoleStarter : public ProcessStarter {
  public:
    ConsoleStarter() : ConsoleStarter(ConsoleStarterOptions{}) {}
    explicit ConsoleStarter(ConsoleStarterOptions options);

    bool Start(const CommandLine& command) override;

    // The process id of the terminal started last; 0 before any start succeeded.
    pid_t lastTerminal() const { return lastTerminal_; }

  private:
    ConsoleStarterOptions options_;
    pid_t lastTerminal_ = 0;
};

// A terminal's program file, the options it is started with before its title, and how it is
// given the title and the program it runs.
struct TerminalProgram {
    std::string program;
    std::vector<std::string> options;
    std::string titleOption = "-T";
    std::string titlePrefix;       // put before the title in its argument
    std::string titleSpecials;     // characters the terminal reads in a title as its own codes
    std::string runOption = "-e";  // the host and its words follow it, each word an argument
    bool readable = false;         // shows its text on the accessibility bus
};

// The options that give xterm a face whose missing glyphs come from any other installed font.
std::vector<std::string> XtermFaceOptions();

// The window title for a command: the title it was composed with, else its text with control
// characters shown as blanks.
std::string ConsoleTitle(const CommandLine& command);

// The argument vector that starts a terminal running the host with the given words.
std::vector<std::string> TerminalArguments(const TerminalProgram& terminal,
                                           const std::string& title,
                                           const std::string& consoleProgram,
                                           const std::vector<std::string>& words);

}  // namespace tarn
