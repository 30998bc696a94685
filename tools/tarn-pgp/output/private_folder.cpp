#include "tarn-pgp/output/private_folder.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "files/durable.h"
#include "platform/message_catalogue.h"
#include "platform/wipe.h"
#include "tarn-pgp/exit_codes.h"
#include "tarn-pgp/output/output_names.h"
#include "tarn-pgp/terminal/questions.h"

namespace tarn::pgp {

namespace fs = std::filesystem;

namespace {

std::string ErrnoText() {
    return std::strerror(errno);
}

// rename without replacing; link and unlink where the file system lacks the flag.
bool RenameNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    if (::link(from.c_str(), to.c_str()) != 0) {
        return false;
    }
    ::unlink(from.c_str());
    return true;
}

bool SameFile(const fs::path& a, const fs::path& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

constexpr std::string_view kFolderPrefix = ".pgp-";

std::string ReadSmallFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::string text;
    std::getline(in, text);
    return text;
}

// The first eight hex digits of this boot's identity.
std::string BootTag() {
    std::string tag;
    for (const char c : ReadSmallFile("/proc/sys/kernel/random/boot_id")) {
        if (std::isxdigit(static_cast<unsigned char>(c)) && tag.size() < 8) {
            tag += c;
        }
    }
    return tag.size() == 8 ? tag : std::string();
}

// When a process started, in clock ticks after boot (field 22 of /proc/PID/stat).
std::optional<unsigned long long> StartTime(const std::string& pid) {
    const std::string stat = ReadSmallFile(("/proc/" + pid + "/stat").c_str());
    const auto close = stat.rfind(')');
    if (close == std::string::npos) {
        return std::nullopt;
    }
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    for (int index = 3; index <= 22 && fields >> field; ++index) {
        if (index == 22) {
            unsigned long long start = 0;
            const auto [end, error] =
                std::from_chars(field.data(), field.data() + field.size(), start);
            if (error == std::errc() && end == field.data() + field.size()) {
                return start;
            }
        }
    }
    return std::nullopt;
}

// ".pgp-BOOT-PID-START-" for this run; the old form ".pgp-" when /proc cannot tell.
std::string FolderPrefix() {
    const std::string boot = BootTag();
    const auto start = StartTime("self");
    if (boot.empty() || !start) {
        return std::string(kFolderPrefix);
    }
    return std::string(kFolderPrefix) + boot + "-" + std::to_string(::getpid()) + "-" +
           std::to_string(*start) + "-";
}

void WipeFolder(const fs::path& folder) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.is_regular_file(ec) && !entry.is_symlink(ec)) {
            WipeFile(entry.path());
        }
    }
    fs::remove_all(folder, ec);
}

// The file whose lock a run holds on its private folder. It is locked under another name and
// renamed, so that a later run never finds it free while its run is still taking the lock.
constexpr const char* kLockName = ".lock";
constexpr const char* kNewLockName = ".lock-new";

// An open file description's own lock: released only when the run ends, whichever way, and
// one that another run in any process namespace of this machine cannot take meanwhile.
bool LockWhole(int fd) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// The lock this run holds on its folder; -1 where the file system keeps no locks, and the
// folder then never passes for a dead run's.
int HoldLock(const fs::path& folder) {
    const fs::path staged = folder / kNewLockName;
    const int fd = ::open(staged.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd < 0) {
        return -1;
    }
    if (LockWhole(fd) && ::rename(staged.c_str(), (folder / kLockName).c_str()) == 0) {
        return fd;
    }
    ::close(fd);
    ::unlink(staged.c_str());
    return -1;
}

// The lock of a private folder's run, now held by this process, when that run has ended; -1
// while it lives, and when nothing shows that it ended.
int TakeLockOfEndedRun(const fs::path& folder) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) {
        return -1;
    }
    const int fd =
        ::openat(dir, kLockName, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    ::close(dir);
    if (fd < 0) {
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || !LockWhole(fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

template <typename Number>
bool ReadNumber(std::string_view text, Number& number) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::optional<FolderOwner> OwnerOfFolder(std::string_view name) {
    if (!name.starts_with(kFolderPrefix)) {
        return std::nullopt;
    }
    name.remove_prefix(kFolderPrefix.size());
    std::vector<std::string_view> parts;
    for (std::size_t at = 0;;) {
        const auto dash = name.find('-', at);
        parts.push_back(name.substr(at, dash - at));
        if (dash == std::string_view::npos) {
            break;
        }
        at = dash + 1;
    }
    FolderOwner owner;
    if (parts.size() != 4 || parts[0].size() != 8 || parts[3].size() != 6 ||
        !ReadNumber(parts[1], owner.pid) || !ReadNumber(parts[2], owner.start) || owner.pid <= 0) {
        return std::nullopt;
    }
    owner.boot = std::string(parts[0]);
    return owner;
}

void WipeLeftFolders(Console& console, const fs::path& parent) {
    const std::string boot = BootTag();
    if (boot.empty()) {
        return;  // the boot cannot be told, so no folder is known to be of this one
    }
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(parent, ec)) {
        const std::string name = entry.path().filename().string();
        const auto owner = OwnerOfFolder(name);
        struct stat info {};
        if (!owner || owner->boot != boot || ::lstat(entry.path().c_str(), &info) != 0 ||
            !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
            continue;
        }
        const int lock = TakeLockOfEndedRun(entry.path());
        if (lock < 0) {
            continue;
        }
        WipeFolder(entry.path());
        ::close(lock);
        console.Say(
            TranslatedForm("pgp: wiped '%1', left behind by an earlier run that was stopped.",
                           {ShownName(entry.path())}));
    }
}

PrivateFolder::PrivateFolder(const fs::path& parent) {
    std::string pattern = (parent / (FolderPrefix() + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw PgpFailure(ExitCode::UnknownFileError, "Cannot make a private folder in '" +
                                                         parent.string() + "': " + ErrnoText());
    }
    path_ = pattern;
    lock_ = HoldLock(path_);
}

PrivateFolder::~PrivateFolder() {
    WipeFolder(path_);
    if (lock_ >= 0) {
        ::close(lock_);
    }
}

std::optional<fs::path> PlaceOutput(Console& console, const fs::path& finished, fs::path wanted,
                                    ExistingName question, Durability durability) {
    bool synced = false;
    const auto syncFile = [&] {
        if (!synced && !SyncToDisk(finished)) {
            throw PgpFailure(
                ExitCode::UnknownFileError,
                TranslatedForm("pgp: the output could not be put on the disk: %1", {ErrnoText()}));
        }
        synced = true;
    };
    const auto syncFolder = [&](const fs::path& placed) {
        if (!SyncFolderOf(placed)) {
            throw PgpFailure(
                ExitCode::UnknownFileError,
                TranslatedForm("pgp: the folder of '%1' could not be put on the disk: %2",
                               {placed.string(), ErrnoText()}));
        }
        return placed;
    };
    if (durability == Durability::Always) {
        syncFile();
    }
    while (true) {
        if (RenameNoReplace(finished, wanted)) {
            return durability == Durability::Always ? syncFolder(wanted) : wanted;
        }
        if (errno != EEXIST) {
            throw PgpFailure(ExitCode::UnknownFileError,
                             "Cannot write '" + ShownName(wanted) + "': " + ErrnoText());
        }
        const std::string shown = ShownName(wanted);
        const bool replace =
            AskYesNo(console, question == ExistingName::Signature ? texts::SignatureExists(shown)
                                                                  : texts::OutputExists(shown));
        if (replace) {
            // The old file goes with the rename, so the new one is on the disk first.
            syncFile();
            if (::rename(finished.c_str(), wanted.c_str()) != 0) {
                throw PgpFailure(ExitCode::UnknownFileError,
                                 "Cannot write '" + shown + "': " + ErrnoText());
            }
            return syncFolder(wanted);
        }
        const std::string other = AskLine(console, texts::kEnterNewFileName);
        if (other.empty()) {
            return std::nullopt;
        }
        wanted = other;
    }
}

OriginalForWipe::OriginalForWipe(const fs::path& original, const PrivateFolder& folder)
    : original_(original), link_(folder.File("original")) {
    linked_ = ::link(original.c_str(), link_.c_str()) == 0;
}

OriginalForWipe::~OriginalForWipe() {
    DropLink();
}

void OriginalForWipe::DropLink() {
    if (linked_) {
        ::unlink(link_.c_str());
        linked_ = false;
    }
}

bool OriginalForWipe::Wipe(Console& console, const fs::path& output) {
    if (!linked_ && SameFile(original_, output)) {
        // No second name could be made and the output took the original's name.
        console.Say(TranslatedForm(
            "pgp: '%1' was replaced by the output; its old content could not be wiped.",
            {ShownName(original_)}));
        return false;
    }
    // While the original still has its name, the second name goes first: the wipe routine
    // refuses a file with two names.
    fs::path target = original_;
    if (linked_ && !SameFile(original_, link_)) {
        target = link_;  // the output took the original's name; only our name is left
    } else {
        DropLink();
    }
    const WipeResult result = WipeFile(target);
    if (target == link_) {
        linked_ = false;
    }
    if (!result.wiped) {
        console.Say(result.message);
        return false;
    }
    console.Say(TranslatedForm("File %1 wiped and deleted.", {ShownName(original_)}));
    return true;
}

}  // namespace tarn::pgp
