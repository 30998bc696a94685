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

// SyncToDisk of the folder that holds path (the current folder for a bare name).
bool SyncFolderOf(const std::filesystem::path& path);

}  // namespace tarn
