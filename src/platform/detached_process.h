#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tarn {

// Starts argv[0] (a path) with the remaining words as its arguments, in its own session, without
// a shell and without waiting; false when it could not be started.
bool StartDetached(const std::vector<std::string>& argv);

// The first file called name in the folders of searchPath that may be run; empty when none.
std::filesystem::path FindProgram(const std::string& name,
                                  const std::vector<std::filesystem::path>& searchPath);

// The folders of the PATH variable.
std::vector<std::filesystem::path> SearchPathFolders();

}  // namespace tarn
