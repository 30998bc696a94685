// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarn {

// The largest text file the readers take: far more than tarn.ini, SRUN.BAT or any batch script
// needs, and small enough that a planted file cannot hold up the start or fill the memory.
inline constexpr std::size_t kSmallFileLimit = std::size_t{64} * 1024;

// Reads a regular file of at most kSmallFileLimit bytes; nothing when it cannot be opened or
// read, is no regular file (a FIFO or a device would block or never end) or is larger. Never
// reads more than one byte past the limit.
std::optional<std::string> ReadSmallFile(const std::filesystem::path& path);

// Splits text into lines: CR LF, a lone LF and a lone CR all end a line.
std::vector<std::string> SplitLines(const std::string& text);

// Replaces path with content: a new file beside it, written and fsync'd, then renamed over the
// old one, and the folder fsync'd, so a crash or a failure at any step leaves the old file or the
// new one whole. Gives false on any failure; a failure before the rename leaves the old file
// in place, and one after it (the folder could not be synced) still counts as a failed save.
// The new file gets a random name of its own, created exclusively, so two instances saving at
// once never write into each other's file. It keeps the old file's mode and owner (a save that
// cannot keep the owner fails), and a symbolic link stays a link: the file at the end of its
// chain is replaced, by a new file made beside it.
bool ReplaceFileAtomically(const std::filesystem::path& name, const std::string& content);

}  // namespace tarn
