// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tarn {

// What a name in a folder is, as a file list sees it; a symbolic link is what it leads to.
enum class EntryKind {
    Folder,
    File,
    Program,  // a file someone may run; told apart only when programs are asked for
    Other,    // devices, pipes, sockets, dangling links
};

// Gets each name with its kind; gives false to stop the listing.
using FolderVisitor = std::function<bool(std::string_view name, EntryKind kind)>;

// Lists a folder's names but "." and "..", in the order the file system keeps them. The kind
// comes from the folder itself where it can, so a large folder costs no look at each file.
// Gives false when the folder cannot be read.
bool ListFolder(const std::string& folder, bool findPrograms, const FolderVisitor& visit);

}  // namespace tarn
