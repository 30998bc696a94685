// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into tarn-sdel by a test: the first time the program opens the name in
// TARN_SWAP_NAME, the file TARN_SWAP_WITH is first renamed over it, as a process racing the wipe
// could do between its look at the file and its open.
#include <fcntl.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

bool swapped = false;

int SwapThenOpen(int dirFd, const char* path, int flags, mode_t mode) {
    const char* name = std::getenv("TARN_SWAP_NAME");
    const char* with = std::getenv("TARN_SWAP_WITH");
    if (!swapped && name != nullptr && with != nullptr && std::strcmp(path, name) == 0) {
        swapped = true;
        ::renameat(dirFd, with, dirFd, name);
    }
    return static_cast<int>(::syscall(SYS_openat, dirFd, path, flags, mode));
}

mode_t ModeOf(int flags, va_list args) {
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(args, unsigned)) : 0;
}

}  // namespace

// glibc's own parameter names are reserved identifiers.
// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int openat(int dirFd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    return SwapThenOpen(dirFd, path, flags, mode);
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int openat64(int dirFd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    return SwapThenOpen(dirFd, path, flags, mode);
}
