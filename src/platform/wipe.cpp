#include "platform/wipe.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

namespace tarn {

namespace {

// Closes a descriptor when it goes out of scope.
class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

  private:
    int fd_;
};

// The name as it can be shown on one line: control characters become "?".
std::string Quoted(const std::filesystem::path& file) {
    std::string shown = file.string();
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            c = '?';
        }
    }
    return "\"" + shown + "\"";
}

std::string ErrnoText() {
    return std::strerror(errno);
}

WipeResult Refused(const std::filesystem::path& file, const std::string& why) {
    return {false, "Not wiped: " + Quoted(file) + " " + why + "."};
}

WipeResult Failed(const std::filesystem::path& file, const std::string& step) {
    return {false, "Wipe of " + Quoted(file) + " failed while " + step + ": " + ErrnoText() + "."};
}

// Why a file of this kind must not be wiped; nothing when it may be.
std::optional<std::string> RefusalFor(const struct stat& st) {
    if (S_ISLNK(st.st_mode)) {
        return "is a symbolic link (its target is left alone)";
    }
    if (S_ISDIR(st.st_mode)) {
        return "is a directory";
    }
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
        return "is a device";
    }
    if (S_ISFIFO(st.st_mode)) {
        return "is a pipe";
    }
    if (S_ISSOCK(st.st_mode)) {
        return "is a socket";
    }
    if (!S_ISREG(st.st_mode)) {
        return "is not a regular file";
    }
    if (st.st_nlink > 1) {
        return "has other hard links, which would keep its content";
    }
    return std::nullopt;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool FillRandom(std::vector<unsigned char>& buffer) {
    std::size_t filled = 0;
    while (filled < buffer.size()) {
        const ssize_t got = ::getrandom(buffer.data() + filled, buffer.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        filled += static_cast<std::size_t>(got);
    }
    return true;
}

bool WriteAll(int fd, const unsigned char* data, std::size_t size, off_t offset) {
    while (size > 0) {
        const ssize_t done = ::pwrite(fd, data, size, offset);
        if (done < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += done;
        size -= static_cast<std::size_t>(done);
        offset += done;
    }
    return true;
}

enum class Fill { Random, Zeros };

// One pass over the first `size` bytes, flushed to the disk.
bool OverwritePass(int fd, off_t size, Fill fill) {
    constexpr std::size_t kChunk = 1 << 16;
    std::vector<unsigned char> buffer(kChunk, 0);
    for (off_t offset = 0; offset < size;) {
        const auto length = static_cast<std::size_t>(std::min<off_t>(size - offset, kChunk));
        if (fill == Fill::Random && !FillRandom(buffer)) {
            return false;
        }
        if (!WriteAll(fd, buffer.data(), length, offset)) {
            return false;
        }
        offset += static_cast<off_t>(length);
    }
    return ::fsync(fd) == 0;
}

std::string RandomName() {
    std::vector<unsigned char> bytes(8);
    if (!FillRandom(bytes)) {
        return {};
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name = ".tarn-wipe-";
    for (const unsigned char b : bytes) {
        name += kHex[b >> 4];
        name += kHex[b & 15];
    }
    return name;
}

bool NameTaken(int dirFd, const std::string& name) {
    struct stat st {};
    return ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT;
}

// Moves the name out of the way so the old name does not survive in the folder; never
// replaces a file already there.
std::optional<std::string> RenameToRandom(int dirFd, const std::string& name) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::string fresh = RandomName();
        if (fresh.empty()) {
            return std::nullopt;
        }
        if (::renameat2(dirFd, name.c_str(), dirFd, fresh.c_str(), RENAME_NOREPLACE) == 0) {
            return fresh;
        }
        if (errno == EINVAL && !NameTaken(dirFd, fresh)) {
            // A file system without the no-replace flag: the random name makes a clash unlikely.
            if (::renameat(dirFd, name.c_str(), dirFd, fresh.c_str()) == 0) {
                return fresh;
            }
        }
        if (errno != EEXIST && errno != EINVAL) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace

WipeResult WipeFile(const std::filesystem::path& file) {
    struct stat before {};
    if (::lstat(file.c_str(), &before) != 0) {
        return errno == ENOENT ? Refused(file, "does not exist")
                               : Refused(file, "cannot be examined: " + ErrnoText());
    }
    if (const auto why = RefusalFor(before)) {
        return Refused(file, *why);
    }

    // Work relative to the folder, held open, so the name cannot be redirected midway.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    const std::string name = file.filename().string();
    const Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid()) {
        return Refused(file, "is in a folder that cannot be opened: " + ErrnoText());
    }
    const Fd fd(::openat(dir.get(), name.c_str(),
                         O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) {
        return errno == ELOOP ? Refused(file, "is a symbolic link (its target is left alone)")
                              : Refused(file, "cannot be opened for writing: " + ErrnoText());
    }
    struct stat opened {};
    if (::fstat(fd.get(), &opened) != 0) {
        return Refused(file, "cannot be examined: " + ErrnoText());
    }
    if (const auto why = RefusalFor(opened)) {
        return Refused(file, *why);
    }
    if (!SameFile(before, opened)) {
        return Refused(file, "was replaced while it was being opened");
    }

    if (!OverwritePass(fd.get(), opened.st_size, Fill::Random)) {
        return Failed(file, "overwriting it with random bytes");
    }
    if (!OverwritePass(fd.get(), opened.st_size, Fill::Zeros)) {
        return Failed(file, "overwriting it with zeros");
    }

    struct stat current {};
    if (::fstatat(dir.get(), name.c_str(), &current, AT_SYMLINK_NOFOLLOW) != 0 ||
        !SameFile(current, opened)) {
        return {false, "Wipe of " + Quoted(file) +
                           " stopped after overwriting: the name now belongs to another file."};
    }
    const auto hidden = RenameToRandom(dir.get(), name);
    if (!hidden) {
        return Failed(file, "renaming it");
    }
    if (::ftruncate(fd.get(), 0) != 0 || ::fsync(fd.get()) != 0) {
        return Failed(file, "truncating it");
    }
    if (::unlinkat(dir.get(), hidden->c_str(), 0) != 0) {
        return Failed(file, "removing it");
    }
    ::fsync(dir.get());
    return {true, "Wiped " + Quoted(file) + ": " + std::to_string(opened.st_size) +
                      " bytes overwritten, then renamed and removed."};
}

}  // namespace tarn
