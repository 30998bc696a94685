// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_head.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tarn {

std::optional<std::string> ReadFileHead(const std::filesystem::path& file, std::size_t limit) {
    struct stat named {};
    // stat follows symbolic links, so a link to a regular file is read like the file itself.
    if (::stat(file.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) {
        return std::nullopt;
    }
    int fd = -1;
    do {
        fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat opened {};
    std::optional<std::string> head;
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)) {
        // The buffer starts at the full limit and is cut to what arrived: with a limit of 4096, a
        // 10-byte file gives 10 bytes and an empty file an empty string, not nullopt.
        head.emplace(limit, '\0');
        std::size_t got = 0;
        while (got < limit) {
            const ssize_t piece = ::read(fd, head->data() + got, limit - got);
            if (piece > 0) {
                got += static_cast<std::size_t>(piece);
            } else if (piece == 0) {
                break;
            } else if (errno != EINTR) {
                // A failed read drops the bytes already read, so a partial head is never given as
                // a whole one.
                head.reset();
                break;
            }
        }
        if (head) {
            head->resize(got);
        }
    }
    ::close(fd);
    return head;
}

}  // namespace tarn
