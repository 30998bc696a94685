// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/output/private_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "files/durable.h"
#include "platform/message_catalogue.h"
#include "platform/owned_fd.h"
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

// The names in a folder held open, but for "." and "..".
std::vector<std::string> NamesIn(int folder) {
    std::vector<std::string> names;
    // A descriptor of its own, which the listing closes, and which starts at the first entry.
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* const dir = listed < 0 ? nullptr : ::fdopendir(listed);
    if (dir == nullptr) {
        if (listed >= 0) {
            ::close(listed);
        }
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            names.emplace_back(name);
        }
    }
    ::closedir(dir);
    return names;
}

// Wipes and removes what is in a folder held open, but the entry `kept`: files with the wipe
// routine, folders with what is in them, anything else (a link, whose target is never touched)
// by its entry alone. Every step is relative to the descriptor.
void WipeEntries(int folder, std::string_view kept, const fs::path& shown) {
    for (const std::string& name : NamesIn(folder)) {
        if (name == kept) {
            continue;
        }
        struct stat info {};
        if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            const int inner =
                ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (inner >= 0) {
                WipeEntries(inner, {}, shown / name);
                ::close(inner);
            }
            ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);
            continue;
        }
        if (S_ISREG(info.st_mode) && WipeFileAt(folder, name, shown / name).wiped) {
            continue;
        }
        ::unlinkat(folder, name.c_str(), 0);  // a second name, a link, a pipe: the entry only
    }
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A folder's name in `parent` when it is the folder held open as `folder`.
bool IsNamed(int parent, const std::string& name, const struct stat& folder) {
    struct stat named {};
    return !name.empty() && ::fstatat(parent, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISDIR(named.st_mode) && SameFile(named, folder);
}

// Where the kernel finds a folder held open now.
fs::path WhereNow(int folder) {
    std::error_code ec;
    return fs::read_symlink("/proc/self/fd/" + std::to_string(folder), ec);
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
int HoldLock(int folder) {
    const int fd = ::openat(folder, kNewLockName,
                            O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        return -1;
    }
    if (LockWhole(fd) && ::renameat(folder, kNewLockName, folder, kLockName) == 0) {
        return fd;
    }
    ::close(fd);
    ::unlinkat(folder, kNewLockName, 0);
    return -1;
}

// The lock of a private folder's run, now held by this process, when that run has ended; -1
// while it lives, and when nothing shows that it ended.
int TakeLockOfEndedRun(int folder) {
    const int fd =
        ::openat(folder, kLockName, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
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

// Wipes a private folder held open, lock last, and removes it from `parent`, where it was made
// as `name` (its name there now, should it have been renamed). Gives where it was found when
// that was not where it was made.
std::optional<fs::path> WipeAndRemove(int parent, int folder, const std::string& name,
                                      const fs::path& madeAs) {
    WipeEntries(folder, kLockName, madeAs);
    ::unlinkat(folder, kLockName, 0);
    struct stat self {};
    if (::fstat(folder, &self) != 0) {
        return std::nullopt;
    }
    if (IsNamed(parent, name, self)) {
        ::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
        return std::nullopt;
    }
    // Only the user may move it to another folder; others can only rename it in its own.
    const fs::path now = WhereNow(folder);
    const std::string renamed = now.filename().string();
    if (IsNamed(parent, renamed, self)) {
        ::unlinkat(parent, renamed.c_str(), AT_REMOVEDIR);
    }
    return now.empty() ? fs::path("(a name that cannot be told)") : now;
}

// Says that a folder held open was found elsewhere than where it was made.
void SayMoved(Console& console, const fs::path& madeAs, const fs::path& found) {
    console.Say(
        TranslatedForm("pgp: the private folder '%1' was found moved to '%2'; it is wiped "
                       "there.",
                       {FullName(madeAs), found.string()}));
}

// Whether others than the user may rename and replace what is in a folder: they may write in
// it, and it is not sticky. Write for the group counts unless the group is the user's own (a
// group of the user's name with no other member).
bool OthersMayChange(const struct stat& folder) {
    if ((folder.st_mode & S_ISVTX) != 0) {
        return false;
    }
    const uid_t user = ::geteuid();
    if ((folder.st_mode & S_IWOTH) != 0 || (folder.st_uid != user && (folder.st_mode & S_IWUSR))) {
        return true;
    }
    if ((folder.st_mode & S_IWGRP) == 0) {
        return false;
    }
    const passwd* const account = ::getpwuid(user);
    const group* const owners = ::getgrgid(folder.st_gid);
    if (account == nullptr || owners == nullptr ||
        std::string_view(owners->gr_name) != account->pw_name) {
        return true;
    }
    for (char* const* member = owners->gr_mem; *member != nullptr; ++member) {
        if (std::string_view(*member) != account->pw_name) {
            return true;
        }
    }
    return false;
}

// Once a run for each such folder: a private folder there can be renamed, and a link put at
// its name, by others while the run lasts.
void WarnIfOthersMayChange(Console& console, int parent, const fs::path& shown) {
    static std::set<std::pair<dev_t, ino_t>> warned;
    struct stat info {};
    if (::fstat(parent, &info) != 0 || !OthersMayChange(info) ||
        !warned.insert({info.st_dev, info.st_ino}).second) {
        return;
    }
    console.Say(
        TranslatedForm("pgp: others may write in '%1' and it is not sticky: while this runs "
                       "they can rename or replace what is made there.",
                       {FullName(shown)}));
}

// A fresh name of this run's form in `parent`, made there as a folder only the user can enter.
std::string MakeFolderIn(int parent) {
    constexpr std::string_view kLetters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const std::string prefix = FolderPrefix();
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[6];
        if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
            return {};
        }
        std::string name = prefix;
        for (const unsigned char byte : random) {
            name += kLetters[byte % kLetters.size()];
        }
        if (::mkdirat(parent, name.c_str(), S_IRWXU) == 0) {
            return name;
        }
        if (errno != EEXIST) {
            return {};
        }
    }
    return {};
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
    const OwnedFd folders(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folders) {
        return;
    }
    for (const std::string& name : NamesIn(folders.get())) {
        const auto owner = OwnerOfFolder(name);
        if (!owner || owner->boot != boot) {
            continue;
        }
        // Looked at through the descriptor the wipe then uses: a link is never followed.
        const OwnedFd folder(
            ::openat(folders.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat info {};
        if (!folder || ::fstat(folder.get(), &info) != 0 || info.st_uid != ::geteuid()) {
            continue;
        }
        const OwnedFd lock(TakeLockOfEndedRun(folder.get()));
        if (!lock) {
            continue;
        }
        const fs::path found = parent / name;
        const auto moved = WipeAndRemove(folders.get(), folder.get(), name, found);
        console.Say(
            TranslatedForm("pgp: wiped '%1', left behind by an earlier run that was stopped.",
                           {ShownName(found)}));
        if (moved) {
            SayMoved(console, found, *moved);
        }
    }
}

PrivateFolder::PrivateFolder(Console& console, const fs::path& parent) : console_(console) {
    const auto failed = [&](const std::string& why) {
        return PgpFailure(ExitCode::UnknownFileError,
                          "Cannot make a private folder in '" + parent.string() + "': " + why);
    };
    parent_ = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent_ < 0) {
        throw failed(ErrnoText());
    }
    name_ = MakeFolderIn(parent_);
    if (name_.empty()) {
        const std::string why = ErrnoText();
        ::close(parent_);
        throw failed(why);
    }
    madeAs_ = parent / name_;
    // Inherited by the programs this run starts, which reach the folder through its number.
    const OwnedFd opened(
        ::openat(parent_, name_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    folder_ = opened ? ::fcntl(opened.get(), F_DUPFD, 10) : -1;
    // Only what was made a moment ago: a folder of the user's, empty, that only the user can
    // enter. Another one, put at the name meanwhile, is not touched.
    struct stat info {};
    if (folder_ < 0 || ::fstat(folder_, &info) != 0 || info.st_uid != ::geteuid() ||
        (info.st_mode & 07777) != S_IRWXU || !NamesIn(folder_).empty()) {
        const std::string why = folder_ < 0 ? ErrnoText() : "it was replaced as it was made";
        if (folder_ >= 0) {
            ::close(folder_);
        }
        ::close(parent_);
        throw failed(why);
    }
    path_ = "/proc/self/fd/" + std::to_string(folder_);
    struct stat reached {};
    if (::stat(path_.c_str(), &reached) != 0 || !SameFile(reached, info)) {
        ::unlinkat(parent_, name_.c_str(), AT_REMOVEDIR);
        ::close(folder_);
        ::close(parent_);
        throw failed("it cannot be reached through /proc/self/fd");
    }
    lock_ = HoldLock(folder_);
    WarnIfOthersMayChange(console, parent_, parent);
}

PrivateFolder::~PrivateFolder() {
    if (const auto moved = WipeAndRemove(parent_, folder_, name_, madeAs_)) {
        SayMoved(console_, madeAs_, *moved);
    }
    if (lock_ >= 0) {
        ::close(lock_);
    }
    ::close(folder_);
    ::close(parent_);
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
