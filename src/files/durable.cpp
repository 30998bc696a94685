#include "files/durable.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace tarn {

bool SyncToDisk(const std::filesystem::path& fileOrFolder) {
    int fd = -1;
    do {
        fd = ::open(fileOrFolder.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

bool SyncToDisk(std::FILE* openFile) {
    return std::fflush(openFile) == 0 && ::fsync(::fileno(openFile)) == 0;
}

bool SyncFolderOf(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.parent_path();
    return SyncToDisk(folder.empty() ? std::filesystem::path(".") : folder);
}

}  // namespace tarn
