#include "invocation/command_line.h"

#include "messages/messages.h"

namespace tarn {

namespace {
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
    if (style == PathStyle::Posix && directory.empty()) {
        directory = '/';
    }
    return {std::move(directory), std::string(fullName.substr(last + 1))};
}

std::string WorkingDirectoryFor(std::string_view directory, PathStyle style) {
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

std::optional<Message> RunCommand(const CommandLine& command, ProcessStarter& starter) {
    if (!starter.Start(command)) {
        return messages::FileError();
    }
    return std::nullopt;
}

}  // namespace tarn
