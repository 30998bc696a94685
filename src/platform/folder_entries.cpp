// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/folder_entries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarn {

namespace {

// Only links, entries of unknown type and, when programs are wanted, regular files cost a stat,
// the last because the execute bits are not in the folder's entry.
EntryKind KindOf(int folder, const dirent& entry, bool findPrograms) {
    if (entry.d_type == DT_DIR) {
        return EntryKind::Folder;
    }
    if (entry.d_type == DT_REG && !findPrograms) {
        return EntryKind::File;
    }
    if (entry.d_type != DT_REG && entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) {
        return EntryKind::Other;
    }
    struct stat st {};
    // Flags of 0 follow a link to its target; a dangling one fails here and becomes Other.
    if (::fstatat(folder, entry.d_name, &st, 0) != 0) {
        return EntryKind::Other;
    }
    if (S_ISDIR(st.st_mode)) {
        return EntryKind::Folder;
    }
    if (!S_ISREG(st.st_mode)) {
        return EntryKind::Other;
    }
    return findPrograms && (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0 ? EntryKind::Program
                                                                             : EntryKind::File;
}

}  // namespace

// Stopping early by the visitor still counts as success.
bool ListFolder(const std::string& folder, bool findPrograms, const FolderVisitor& visit) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // From here the stream owns fd, which KindOf keeps using until closedir closes it.
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return false;
    }
    while (const dirent* entry = ::readdir(dir)) {
        // This views readdir's own buffer, so a visitor must copy a name it wants to keep.
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        if (!visit(name, KindOf(fd, *entry, findPrograms))) {
            break;
        }
    }
    ::closedir(dir);
    return true;
}

}  // namespace tarn
