/*
 * Provides a private folder for unfinished files, moves a finished file to its wanted name without
 * silently replacing another, and wipes an original on request. The folder must outlive an
 * OriginalForWipe, whose second link to the original lies inside it. That link keeps the old data
 * reachable even when the output has taken the original's name, and Wipe works out which name
 * still leads to it. Failures to make the folder or place the output are thrown as PgpFailure; a
 * failed wipe is told on the console and returned as false.
 */
#include "tarn-pgp/private_folder.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/durable.h"
#include "platform/wipe.h"
#include "tarn-pgp/exit_codes.h"
#include "tarn-pgp/questions.h"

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
    // Only these two errors are taken to mean that the flag is not supported. link also fails with
    // EEXIST when `to` exists, so PlaceOutput can read errno the same way on both paths.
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
    // Same device and inode means one file, even under two names; if either cannot be looked up
    // the answer is false.
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace

PrivateFolder::PrivateFolder(const fs::path& parent) {
    std::string pattern = (parent / ".pgp-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in `pattern` and makes the folder open to its
    // owner only.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw PgpFailure(ExitCode::UnknownFileError, "Cannot make a private folder in '" +
                                                         parent.string() + "': " + ErrnoText());
    }
    path_ = pattern;
}

PrivateFolder::~PrivateFolder() {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(path_, ec)) {
        // is_regular_file follows symbolic links, so the second test keeps the wipe from reaching
        // a file that a link points to.
        if (entry.is_regular_file(ec) && !entry.is_symlink(ec)) {
            WipeFile(entry.path());
        }
    }
    fs::remove_all(path_, ec);
}

std::optional<fs::path> PlaceOutput(Console& console, const fs::path& finished, fs::path wanted,
                                    ExistingName question, Durability durability) {
    // With Durability::Always the file is synced before the loop; this flag spares a second sync
    // when an old file is then replaced.
    bool synced = false;
    const auto syncFile = [&] {
        if (!synced && !SyncToDisk(finished)) {
            throw PgpFailure(ExitCode::UnknownFileError,
                             "pgp: the output could not be put on the disk: " + ErrnoText());
        }
        synced = true;
    };
    const auto syncFolder = [&](const fs::path& placed) {
        if (!SyncFolderOf(placed)) {
            throw PgpFailure(ExitCode::UnknownFileError,
                             "pgp: the folder of '" + placed.string() +
                                 "' could not be put on the disk: " + ErrnoText());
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
        // EEXIST alone leads to the question. A `finished` on another file system than `wanted`
        // ends here with EXDEV, since neither rename nor link crosses file systems.
        if (errno != EEXIST) {
            throw PgpFailure(ExitCode::UnknownFileError,
                             "Cannot write '" + wanted.string() + "': " + ErrnoText());
        }
        const std::string shown = wanted.string();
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
        // The new name goes through the same no-replace attempt, so it too may turn out to exist
        // and bring the question again.
        wanted = other;
    }
}

OriginalForWipe::OriginalForWipe(const fs::path& original, const PrivateFolder& folder)
    : original_(original), link_(folder.File("original")) {
    // Fails, for one, when the folder is on another file system; Wipe then has only the original's
    // name to go by.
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
        console.Say("pgp: '" + original_.string() +
                    "' was replaced by the output; its old content could not be wiped.");
        return false;
    }
    // While the original still has its name, the second name goes first: the wipe routine
    // refuses a file with two names.
    fs::path target = original_;
    // If the original was inode 10 and the output, inode 11, was renamed over it, the two names
    // now differ and the link alone still leads to inode 10. If they agree, the link is dropped so
    // that the original keeps just its own name.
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
    console.Say("File " + original_.string() + " wiped and deleted.");
    return true;
}

}  // namespace tarn::pgp
