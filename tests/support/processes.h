#pragma once

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace tarn::testing {

// What /proc/PID/stat tells of one process: its name, state letter and parent.
struct ProcessStatus {
    pid_t pid = 0;
    pid_t parent = 0;
    char state = '?';
    std::string name;
};

// The status of one process, or nothing when it has ended. A process reaped after its stat file
// was opened makes the read fail with ESRCH (an ifstream throws there), so the file is read
// with plain calls and any failure counts as the process having ended.
inline std::optional<ProcessStatus> ReadProcessStatus(pid_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string stat;
    char buffer[512];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) != 0) {
        if (got < 0 && errno != EINTR) {
            break;
        }
        if (got > 0) {
            stat.append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(fd);
    // The name stands in parentheses and may hold spaces and parentheses itself.
    const auto open = stat.find('(');
    const auto close = stat.rfind(')');
    if (got < 0 || open == std::string::npos || close == std::string::npos || close < open) {
        return std::nullopt;
    }
    ProcessStatus status{.pid = pid, .name = stat.substr(open + 1, close - open - 1)};
    std::istringstream fields(stat.substr(close + 1));
    if (!(fields >> status.state >> status.parent)) {
        return std::nullopt;
    }
    return status;
}

// Every process there is; those that end while the list is being made are left out.
inline std::vector<ProcessStatus> RunningProcesses() {
    std::vector<ProcessStatus> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        if (auto status = ReadProcessStatus(static_cast<pid_t>(std::stol(name)))) {
            found.push_back(std::move(*status));
        }
    }
    return found;
}

}  // namespace tarn::testing
