// Preloaded into a program by the progress tests: every write to a regular file first waits
// TARN_SLOW_WRITES_MS milliseconds, as on a slow disk, so that work on a few megabytes lasts
// long enough to show its progress on any machine.
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

namespace {

void WaitIfFile(int fd) {
    static const long milliseconds = [] {
        const char* value = std::getenv("TARN_SLOW_WRITES_MS");
        return value != nullptr ? std::atol(value) : 0L;
    }();
    struct stat st {};
    if (milliseconds > 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const timespec wait{milliseconds / 1000, milliseconds % 1000 * 1000000};
        ::nanosleep(&wait, nullptr);
    }
}

}  // namespace

// glibc's own parameter names are reserved identifiers.
// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" ssize_t write(int fd, const void* data, size_t size) {
    WaitIfFile(fd);
    return ::syscall(SYS_write, fd, data, size);
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
    WaitIfFile(fd);
    return ::syscall(SYS_pwrite64, fd, data, size, offset);
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" ssize_t pwrite64(int fd, const void* data, size_t size, off_t offset) {
    WaitIfFile(fd);
    return ::syscall(SYS_pwrite64, fd, data, size, offset);
}
