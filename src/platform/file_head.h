// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace tarn {

// The first bytes of a regular file, read without ever waiting on it: nothing when the name is
// not a regular file (a pipe, a device or a socket would make a reader wait, or never end) or
// cannot be read. The kind is checked before the file is opened, and again on what was opened,
// which is opened without waiting, so a name swapped for a pipe in between cannot hold it up.
std::optional<std::string> ReadFileHead(const std::filesystem::path& file, std::size_t limit);

}  // namespace tarn
