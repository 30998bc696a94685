// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wipe.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <signal.h>
#include <stdio.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "messages/translatable.h"
#include "platform/message_catalogue.h"
#include "platform/owned_fd.h"

namespace tarn {

namespace {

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
    return {false, TranslatedForm("Not wiped: %1 %2.", {Quoted(file), why})};
}

// A wipe that stopped partway: the file may be partly overwritten.
WipeResult Failed(const std::filesystem::path& file, const std::string& stepAndReason) {
    return {false, TranslatedForm("Wipe of %1 failed while %2.", {Quoted(file), stepAndReason})};
}

// A wipe that stopped after the file was overwritten and moved to a hidden name, so that the
// user can find what is left.
WipeResult FailedAfterRename(const std::filesystem::path& file, const char* step,
                             const std::string& hidden) {
    const std::string reason = ErrnoText();
    return {false,
            TranslatedForm("Wipe of %1 failed while %2: %3; its overwritten content is left as %4 "
                           "in the same folder.",
                           {Quoted(file), Translated(step), reason, Quoted(hidden)})};
}

// Why a file of this kind must not be wiped; nothing when it may be.
std::optional<std::string> RefusalFor(const struct stat& st) {
    if (S_ISLNK(st.st_mode)) {
        return Translated("is a symbolic link (its target is left alone)");
    }
    if (S_ISDIR(st.st_mode)) {
        return Translated("is a directory");
    }
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
        return Translated("is a device");
    }
    if (S_ISFIFO(st.st_mode)) {
        return Translated("is a pipe");
    }
    if (S_ISSOCK(st.st_mode)) {
        return Translated("is a socket");
    }
    if (!S_ISREG(st.st_mode)) {
        return Translated("is not a regular file");
    }
    if (st.st_nlink > 1) {
        return Translated("has other hard links, which would keep its content");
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
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done <= 0) {
            if (done == 0) {
                errno = EIO;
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

// Bytes written so far over all the passes, told to the caller's progress.
struct PassCount {
    const WipeProgress& progress;
    std::uint64_t total = 0;
    std::uint64_t written = 0;

    void Add(std::size_t bytes) {
        written += bytes;
        if (progress) {
            progress(written, total);
        }
    }
};

// One pass over the ranges, flushed to the disk through the descriptor: the file may be
// write-only for this process, and its name may by now belong to another file.
bool OverwritePass(int fd, const std::vector<ByteRange>& ranges, Fill fill, PassCount& count) {
    constexpr std::int64_t kChunk = 1 << 16;
    std::vector<unsigned char> buffer(kChunk, 0);
    for (const ByteRange& range : ranges) {
        for (std::int64_t done = 0; done < range.length;) {
            const auto length = static_cast<std::size_t>(std::min(range.length - done, kChunk));
            if (fill == Fill::Random && !FillRandom(buffer)) {
                return false;
            }
            if (!WriteAll(fd, buffer.data(), length, static_cast<off_t>(range.offset + done))) {
                return false;
            }
            done += static_cast<std::int64_t>(length);
            count.Add(length);
        }
    }
    return ::fsync(fd) == 0;
}

// Sets a signal to be ignored for as long as it lives, then puts the old action back.
class IgnoredSignal {
  public:
    explicit IgnoredSignal(int signal) : signal_(signal) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        saved_ = ::sigaction(signal_, &ignore, &previous_) == 0;
    }
    ~IgnoredSignal() {
        if (saved_) {
            ::sigaction(signal_, &previous_, nullptr);
        }
    }
    IgnoredSignal(const IgnoredSignal&) = delete;
    IgnoredSignal& operator=(const IgnoredSignal&) = delete;

  private:
    int signal_;
    struct sigaction previous_ {};
    bool saved_ = false;
};

bool HasEffectiveCapability(int capability) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &header, data) != 0) {
        return false;
    }
    return (data[capability / 32].effective & (1u << (capability % 32))) != 0;
}

// Why this process may not remove the file's name from its folder; nothing when it may. Checked
// before anything is written, so that a wipe that could not finish leaves the file as it was.
// Access is checked for the effective user, whatever the real one is.
std::optional<std::string> RemovalRefusal(int dirFd, const struct stat& folder,
                                          const struct stat& file) {
    if (::faccessat(dirFd, ".", W_OK | X_OK, AT_EACCESS) != 0) {
        return TranslatedForm("cannot be removed: its folder is not writable for you (%1)",
                              {ErrnoText()});
    }
    // In a sticky folder (such as /tmp) only the file's owner, the folder's owner or a process
    // allowed to act as any owner may remove a name.
    const uid_t user = ::geteuid();
    if ((folder.st_mode & S_ISVTX) != 0 && file.st_uid != user && folder.st_uid != user &&
        !HasEffectiveCapability(CAP_FOWNER)) {
        return Translated("cannot be removed: it belongs to another user and its folder is sticky");
    }
    int flags = 0;
    if (::ioctl(dirFd, FS_IOC_GETFLAGS, &flags) == 0 &&
        (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0) {
        return Translated("cannot be removed: its folder is append-only or immutable");
    }
    return std::nullopt;
}

// Why the ranges cannot all be written by this process; nothing when they can.
std::optional<std::string> SizeRefusal(const std::vector<ByteRange>& ranges) {
    struct rlimit limit {};
    if (ranges.empty() || ::getrlimit(RLIMIT_FSIZE, &limit) != 0 ||
        limit.rlim_cur == RLIM_INFINITY) {
        return std::nullopt;
    }
    const auto end = static_cast<rlim_t>(ranges.back().offset + ranges.back().length);
    if (end <= limit.rlim_cur) {
        return std::nullopt;
    }
    return TranslatedForm("is larger than this process may write (its file size limit is %1 bytes)",
                          {std::to_string(limit.rlim_cur)});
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
        std::string fresh = RandomName();
        if (fresh.empty()) {
            return std::nullopt;
        }
        if (::renameat2(dirFd, name.c_str(), dirFd, fresh.c_str(), RENAME_NOREPLACE) == 0) {
            return fresh;
        }
        int error = errno;
        if (error == EINVAL && !NameTaken(dirFd, fresh)) {
            // A file system without the no-replace flag: the random name makes a clash unlikely.
            if (::renameat(dirFd, name.c_str(), dirFd, fresh.c_str()) == 0) {
                return fresh;
            }
            error = errno;
        }
        if (error != EEXIST && error != EINVAL) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::vector<ByteRange>> DataRangesOf(int fd, std::int64_t size) {
    std::vector<ByteRange> ranges;
    off_t position = 0;
    while (position < size) {
        const off_t data = ::lseek(fd, position, SEEK_DATA);
        if (data < 0 && errno == ENXIO) {
            break;  // nothing but a hole up to the end
        }
        if (data < 0) {
            return std::nullopt;
        }
        if (data >= size) {
            break;
        }
        const off_t hole = ::lseek(fd, data, SEEK_HOLE);
        if (hole < 0) {
            return std::nullopt;
        }
        const off_t end = std::min<off_t>(hole, static_cast<off_t>(size));
        ranges.push_back({data, end - data});
        position = end;
    }
    return ranges;
}

std::optional<std::string> OverwriteRanges(int fd, const std::vector<ByteRange>& ranges,
                                           const WipeProgress& progress) {
    // A write past RLIMIT_FSIZE would otherwise end the process halfway through.
    const IgnoredSignal quiet(SIGXFSZ);
    PassCount count{progress};
    for (const ByteRange& range : ranges) {
        count.total += 2 * static_cast<std::uint64_t>(range.length);
    }
    if (!OverwritePass(fd, ranges, Fill::Random, count)) {
        return TranslatedForm("overwriting it with random bytes: %1", {ErrnoText()});
    }
    if (!OverwritePass(fd, ranges, Fill::Zeros, count)) {
        return TranslatedForm("overwriting it with zeros: %1", {ErrnoText()});
    }
    return std::nullopt;
}

WipeResult WipeFile(const std::filesystem::path& file, const WipeProgress& progress) {
    struct stat before {};
    if (::lstat(file.c_str(), &before) != 0) {
        return errno == ENOENT
                   ? Refused(file, Translated("does not exist"))
                   : Refused(file, TranslatedForm("cannot be examined: %1", {ErrnoText()}));
    }
    if (const auto why = RefusalFor(before)) {
        return Refused(file, *why);
    }
    // Work relative to the folder, held open, so the name cannot be redirected midway.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    const OwnedFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir) {
        return Refused(file,
                       TranslatedForm("is in a folder that cannot be opened: %1", {ErrnoText()}));
    }
    return WipeFileAt(dir.get(), file.filename().string(), file, progress);
}

WipeResult WipeFileAt(int folder, const std::string& name, const std::filesystem::path& shown,
                      const WipeProgress& progress) {
    struct stat before {};
    if (::fstatat(folder, name.c_str(), &before, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT
                   ? Refused(shown, Translated("does not exist"))
                   : Refused(shown, TranslatedForm("cannot be examined: %1", {ErrnoText()}));
    }
    if (const auto why = RefusalFor(before)) {
        return Refused(shown, *why);
    }
    struct stat folderStat {};
    if (::fstat(folder, &folderStat) != 0) {
        return Refused(shown,
                       TranslatedForm("is in a folder that cannot be opened: %1", {ErrnoText()}));
    }
    const OwnedFd fd(
        ::openat(folder, name.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!fd) {
        return errno == ELOOP
                   ? Refused(shown, Translated("is a symbolic link (its target is left alone)"))
                   : Refused(shown,
                             TranslatedForm("cannot be opened for writing: %1", {ErrnoText()}));
    }
    struct stat opened {};
    if (::fstat(fd.get(), &opened) != 0) {
        return Refused(shown, TranslatedForm("cannot be examined: %1", {ErrnoText()}));
    }
    if (const auto why = RefusalFor(opened)) {
        return Refused(shown, *why);
    }
    if (!SameFile(before, opened)) {
        return Refused(shown, Translated("was replaced while it was being opened"));
    }
    if (const auto why = RemovalRefusal(folder, folderStat, opened)) {
        return Refused(shown, *why);
    }
    const auto ranges = DataRangesOf(fd.get(), opened.st_size);
    if (!ranges) {
        return Refused(shown, TranslatedForm("cannot be examined for the parts that hold data: %1",
                                             {ErrnoText()}));
    }
    if (const auto why = SizeRefusal(*ranges)) {
        return Refused(shown, *why);
    }

    if (const auto failed = OverwriteRanges(fd.get(), *ranges, progress)) {
        return Failed(shown, *failed);
    }
    struct stat current {};
    if (::fstatat(folder, name.c_str(), &current, AT_SYMLINK_NOFOLLOW) != 0 ||
        !SameFile(current, opened)) {
        return {false,
                TranslatedForm("Wipe of %1 stopped after overwriting: the name now belongs to "
                               "another file.",
                               {Quoted(shown)})};
    }
    const auto hidden = RenameToRandom(folder, name);
    if (!hidden) {
        return Failed(shown, TranslatedForm("renaming it: %1", {ErrnoText()}));
    }
    if (::fsync(folder) != 0) {
        return FailedAfterRename(shown, Translatable("putting its new name on the disk"), *hidden);
    }
    if (::ftruncate(fd.get(), 0) != 0 || ::fsync(fd.get()) != 0) {
        return FailedAfterRename(shown, Translatable("truncating it"), *hidden);
    }
    if (::unlinkat(folder, hidden->c_str(), 0) != 0) {
        return FailedAfterRename(shown, Translatable("removing it"), *hidden);
    }
    if (::fsync(folder) != 0) {
        return Failed(shown, TranslatedForm("putting its removal on the disk: %1", {ErrnoText()}));
    }
    std::int64_t overwritten = 0;
    for (const ByteRange& range : *ranges) {
        overwritten += range.length;
    }
    return {true, TranslatedForm("Wiped %1: %2 bytes overwritten, then renamed and removed.",
                                 {Quoted(shown), std::to_string(overwritten)})};
}

}  // namespace tarn
