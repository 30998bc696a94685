// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into tarn-pgp by a test: the first time the program opens the name in
// TARN_MOVE_ON_OPEN, the folder TARN_MOVE_FROM is first renamed to TARN_MOVE_TO and a link to
// TARN_MOVE_LINK put at its name, as another user racing the program could do between its look
// at the folder and its work in it.
#include <fcntl.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

bool moved = false;

int MoveThenOpen(int dirFd, const char* path, int flags, mode_t mode) {
    const char* name = std::getenv("TARN_MOVE_ON_OPEN");
    const char* from = std::getenv("TARN_MOVE_FROM");
    const char* to = std::getenv("TARN_MOVE_TO");
    const char* link = std::getenv("TARN_MOVE_LINK");
    if (!moved && name != nullptr && from != nullptr && to != nullptr && link != nullptr &&
        std::strcmp(path, name) == 0) {
        moved = true;
        if (::rename(from, to) == 0) {
            ::symlink(link, from);
        }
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
    return MoveThenOpen(dirFd, path, flags, mode);
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int openat64(int dirFd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    return MoveThenOpen(dirFd, path, flags, mode);
}
