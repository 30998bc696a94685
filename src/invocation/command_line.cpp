// SPDX-License-Identifier: GPL-3.0-or-later
#include "invocation/command_line.h"

#include "messages/messages.h"

namespace tarn {

namespace {
// Splits full file names into directory and bare name, joins the two again and resolves typed
// names, all as text without looking at the disk. Both path styles run through the same code and
// differ in the separator and a few drive, root and home rules. RunCommand hands a finished
// command to the starter and turns a false result into a message.
char Separator(PathStyle style) {
    return style == PathStyle::Dos ? '\\' : '/';
}
}  // namespace

TargetPath SplitTargetPath(std::string_view fullName, PathStyle style) {
    const std::size_t last = fullName.rfind(Separator(style));
    if (last == std::string_view::npos) {
        return {};
    }
    std::string directory(fullName.substr(0, last));
    // In "/a.txt" the separator is at 0 and nothing stands before it; without this step the root
    // would look like a missing directory.
    if (style == PathStyle::Posix && directory.empty()) {
        directory = '/';
    }
    return {std::move(directory), std::string(fullName.substr(last + 1))};
}

std::string WorkingDirectoryFor(std::string_view directory, PathStyle style) {
    // In DOS "A:" alone means the drive's current directory, so the backslash is needed to reach
    // the root.
    if (style == PathStyle::Dos && directory.size() == 2 && directory[1] == ':') {
        return std::string(directory) + "\\";
    }
    return std::string(directory);
}

std::string JoinPath(std::string_view directory, std::string_view name, PathStyle style) {
    std::string path(directory);
    if (path.empty() || path.back() != Separator(style)) {
        path += Separator(style);
    }
    path += name;
    return path;
}

std::string TypedFileName(std::string_view typed, std::string_view shownFolder,
                          std::string_view home, PathStyle style) {
    const char separator = Separator(style);
    const bool full = typed.starts_with(separator) ||
                      (style == PathStyle::Dos && typed.size() >= 2 && typed[1] == ':');
    if (typed.empty() || full) {
        return std::string(typed);
    }
    // "~bob/x" matches neither test below and is joined to the shown folder like any other name.
    if (style == PathStyle::Posix && !home.empty()) {
        if (typed == "~") {
            return std::string(home);
        }
        if (typed.starts_with("~/")) {
            return JoinPath(home, typed.substr(2), style);
        }
    }
    return JoinPath(shownFolder, typed, style);
}

std::optional<Message> RunCommand(const CommandLine& command, ProcessStarter& starter) {
    if (!starter.Start(command)) {
        return messages::FileError();
    }
    return std::nullopt;
}

}  // namespace tarn
