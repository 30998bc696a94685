// SPDX-License-Identifier: GPL-3.0-or-later
// Stands in for the PGP program: writes the CLOCK_MONOTONIC time it started running, in
// nanoseconds, to the file named by TARN_BENCH_STAMP, and ends.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

int main() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const char* target = std::getenv("TARN_BENCH_STAMP");
    if (target == nullptr) {
        return 125;
    }
    const std::string line =
        std::to_string(static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec) + "\n";
    // Written whole under a temporary name, then renamed, so a reader never sees half of it.
    const std::string temporary = std::string(target) + ".part";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
        return 126;
    }
    ::close(fd);
    return ::rename(temporary.c_str(), target) == 0 ? 0 : 126;
}
