// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarn {

// The mount points a user can pick files from, "/" first, then in the order the system lists
// them; kernel and runtime file systems are left out.
std::vector<std::string> MountedFileSystems();

// The same from the text of a mounts table (as /proc/self/mounts holds it).
std::vector<std::string> MountPointsFromTable(std::string_view mountsTable);

// The mount point among mounts that holds path: the longest one that is path or above it.
std::string MountPointOf(std::string_view path, const std::vector<std::string>& mounts);

// True when the folder can be listed now.
bool CanListFolder(const std::string& folder);

}  // namespace tarn
