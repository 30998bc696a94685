// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

namespace tarn {

// The full name a program shows and acts on for `name` given in the folder `from`: its folder
// is resolved through the file system the way the kernel opens it, so a ".." after a symbolic
// link climbs from where the link leads, never by text. The last part is kept as given, so a
// link there is still the link. When the folder cannot be resolved (it is missing), the name is
// only made absolute, never shortened by text into some other file's name.
std::filesystem::path ResolvedName(const std::filesystem::path& name,
                                   const std::filesystem::path& from);

// The same from the current folder; empty when that folder cannot be told.
std::filesystem::path ResolvedName(const std::filesystem::path& name);

}  // namespace tarn
