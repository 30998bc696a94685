// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/durable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tarn {

// Forces files and folders onto the disk and carries a file's mode and owner over to its
// replacement. ReplaceFileAtomically syncs the open file before its rename and the folder after
// it.
bool SyncToDisk(const std::filesystem::path& fileOrFolder) {
    int fd = -1;
    do {
        fd = ::open(fileOrFolder.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    // Close stands first so the descriptor is released even when fsync failed.
    return ::close(fd) == 0 && synced;
}

bool SyncToDisk(std::FILE* openFile) {
    // fsync sees only what the kernel holds, so stdio's buffer must be flushed first.
    return std::fflush(openFile) == 0 && ::fsync(::fileno(openFile)) == 0;
}

bool KeepModeAndOwner(std::FILE* openFile, const std::filesystem::path& model) {
    struct stat was {};
    struct stat now {};
    const int fd = ::fileno(openFile);
    if (::stat(model.c_str(), &was) != 0 || ::fstat(fd, &now) != 0) {
        return false;
    }
    // The owner first: a change of owner clears the set-ID bits the mode may hold.
    if ((was.st_uid != now.st_uid || was.st_gid != now.st_gid) &&
        ::fchown(fd, was.st_uid, was.st_gid) != 0) {
        return false;
    }
    // The mask drops the file type, so 0100644 becomes 0644.
    return ::fchmod(fd, was.st_mode & 07777) == 0;
}

bool SyncFolderOf(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.parent_path();
    return SyncToDisk(folder.empty() ? std::filesystem::path(".") : folder);
}

}  // namespace tarn
