#pragma once

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <string>

namespace tarn::testing {

struct StartedXvfb {
    pid_t pid = -1;
    std::string display;  // ":N", empty when Xvfb did not say it accepts clients in time
};

// Starts Xvfb, which picks a free display number and tells it once it accepts clients; its
// output goes to logFile (appended), or nowhere when that is empty.
inline StartedXvfb StartXvfb(const std::string& screen, const std::string& logFile, int waitMs) {
    int pipe[2];
    if (::pipe(pipe) != 0) {
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipe[1], 3);
        const int out = logFile.empty()
                            ? ::open("/dev/null", O_WRONLY)
                            : ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0",
                 screen.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipe[1]);
    std::string number;
    pollfd ready{pipe[0], POLLIN, 0};
    char c = 0;
    while (::poll(&ready, 1, waitMs) > 0 && ::read(pipe[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    ::close(pipe[0]);
    return {pid, number.empty() ? std::string() : ":" + number};
}

}  // namespace tarn::testing
