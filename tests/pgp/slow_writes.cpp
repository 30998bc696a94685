// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into a program by the progress tests: every write to a regular file first waits
// TARN_SLOW_WRITES_MS milliseconds, as on a slow disk, so that work on a few megabytes lasts
// long enough to show its progress on any machine. With TARN_SLOW_WRITES_BLOCK (bytes) it waits
// that long for every block a write holds, begun or whole, so that the pace does not hang on
// how a program cuts its writes (gpg 2.2 writes 8 KiB at a time, gpg 2.4 more).
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

namespace {

long Setting(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::atol(value) : 0L;
}

void WaitIfFile(int fd, size_t size) {
    static const long milliseconds = Setting("TARN_SLOW_WRITES_MS");
    static const long block = Setting("TARN_SLOW_WRITES_BLOCK");
    struct stat st {};
    if (milliseconds > 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const auto blocks = block > 0 && size > 0
                                ? static_cast<long>((size + static_cast<size_t>(block) - 1) /
                                                    static_cast<size_t>(block))
                                : 1L;
        const long total = milliseconds * blocks;
        const timespec wait{total / 1000, total % 1000 * 1000000};
        ::nanosleep(&wait, nullptr);
    }
}

}  // namespace

// glibc's own parameter names are reserved identifiers.
// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" ssize_t write(int fd, const void* data, size_t size) {
    WaitIfFile(fd, size);
    return ::syscall(SYS_write, fd, data, size);
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
    WaitIfFile(fd, size);
    return ::syscall(SYS_pwrite64, fd, data, size, offset);
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" ssize_t pwrite64(int fd, const void* data, size_t size, off_t offset) {
    WaitIfFile(fd, size);
    return ::syscall(SYS_pwrite64, fd, data, size, offset);
}
