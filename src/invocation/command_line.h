// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "messages/message.h"

namespace tarn {

// DOS paths (backslashes, drive letters) or POSIX paths (slashes). The program sets POSIX
// only; DOS is set by tests alone, and stays so that the first platform's worked examples (`A:`
// meaning the drive's root, `.\-name`, `C:\DOCS\`) keep checking the one splitting and
// composing code on Linux: a rule that held for one separator only would show there.
enum class PathStyle { Dos, Posix };

// A command text (the program and its words), the working directory it starts in, and the
// title of its console window.
struct CommandLine {
    std::string text;
    std::string workingDirectory;
    std::string title;  // empty: the window is named by the text

    // Two commands are the same when they run the same; the title only names the window.
    friend bool operator==(const CommandLine& a, const CommandLine& b) {
        return a.text == b.text && a.workingDirectory == b.workingDirectory;
    }
};

// Where commands are composed from: the program's own working directory, its path style, and
// the user's home folder, where a file asked for by a bare name goes (empty: the own directory).
struct CommandContext {
    std::string ownDirectory;
    PathStyle style = PathStyle::Posix;
    std::string homeDirectory;
};

struct TargetPath {
    std::string directory;
    std::string bareName;

    friend bool operator==(const TargetPath&, const TargetPath&) = default;
};

// Splits at the last separator; a name without one gives two empty parts. A POSIX name
// directly under / has / as its directory.
TargetPath SplitTargetPath(std::string_view fullName, PathStyle style);

// The directory a command starts in for a directory part: a bare drive ("A:") means its root.
std::string WorkingDirectoryFor(std::string_view directory, PathStyle style);

// A file in a directory, with one separator between them.
std::string JoinPath(std::string_view directory, std::string_view name, PathStyle style);

// The full name a name typed in a file window's name box stands for: a full name as it is, "~"
// and "~/..." in the home folder (POSIX, when there is one), anything else in the folder the
// lists show, as a user reads the window. Empty stays empty.
std::string TypedFileName(std::string_view typed, std::string_view shownFolder,
                          std::string_view home, PathStyle style);

// Starts a command without waiting for it; the seam in front of the operating system.
class ProcessStarter {
  public:
    virtual ~ProcessStarter() = default;
    // False when the command could not be started.
    virtual bool Start(const CommandLine& command) = 0;
};

// Starts the command; gives the "File Error" message when it could not be started.
std::optional<Message> RunCommand(const CommandLine& command, ProcessStarter& starter);

}  // namespace tarn
