#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tarn {

// Starts argv[0] (a path) with the remaining words as its arguments, in its own session, without
// a shell and without waiting; false when it could not be started.
bool StartDetached(const std::vector<std::string>& argv);

// As StartDetached, and calls `ended` with the program's exit status (or -1 when a signal ended
// it) from the thread that waits for it.
bool StartWatched(const std::vector<std::string>& argv, std::function<void(int)> ended);

// The first file called name in the absolute folders of searchPath that may be run (a name
// with a slash: itself, when absolute); empty when none.
std::filesystem::path FindProgram(const std::string& name,
                                  const std::vector<std::filesystem::path>& searchPath);

// The absolute folders of the PATH variable.
std::vector<std::filesystem::path> SearchPathFolders();

}  // namespace tarn
