// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <filesystem>

namespace tarn {

// Asks the file system to put a file's data, or a folder's entries, on the disk before it
// returns: the one call that every save and every destructive step waits on. Gives false when
// the path cannot be opened or the system reports a failure.
bool SyncToDisk(const std::filesystem::path& fileOrFolder);

// The same for a file already open for writing: its data, whatever its name is by now.
bool SyncToDisk(std::FILE* openFile);

// Gives a new file, still open, the mode and the owner of the file `model` names (followed
// through links). Done on the open file, since its name is in a folder someone else may share;
// false when `model` cannot be read or the owner cannot be kept (another user's file).
bool KeepModeAndOwner(std::FILE* openFile, const std::filesystem::path& model);

// SyncToDisk of the folder that holds path (the current folder for a bare name).
bool SyncFolderOf(const std::filesystem::path& path);

}  // namespace tarn
