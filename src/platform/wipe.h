#pragma once

#include <filesystem>
#include <string>

namespace tarn {

struct WipeResult {
    bool wiped = false;
    std::string message;  // one line for the user: what was done, or why refused
};

// Overwrites a regular file in place (random bytes, then zeros), flushes it, renames it to a
// random name in its folder, truncates and removes it. Refuses, touching nothing, anything that
// is not a regular file with a single link: a missing file, a directory, a symbolic link (its
// target is never touched), a hard-linked file, a device, a pipe or a socket.
WipeResult WipeFile(const std::filesystem::path& file);

}  // namespace tarn
