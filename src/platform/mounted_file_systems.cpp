// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mounted_file_systems.h"

#include <dirent.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>

namespace tarn {

namespace {

// Turns the kernel's mount table into the mount points worth offering to a user, and tells which
// of them holds a path. MountedFileSystems reads the table and hands its text to
// MountPointsFromTable, which splits each line, unescapes the mount point and keeps it when
// IsUserFileSystem agrees. MountPointOf works on such a list with the same IsUnder test. Nothing
// is cached, so each call to MountedFileSystems reads the table anew.
constexpr std::array<std::string_view, 21> kSystemTypes = {
    "proc",   "sysfs",   "devtmpfs",    "devpts",   "cgroup",    "cgroup2",    "securityfs",
    "pstore", "debugfs", "tracefs",     "mqueue",   "hugetlbfs", "configfs",   "fusectl",
    "bpf",    "autofs",  "binfmt_misc", "efivarfs", "nsfs",      "rpc_pipefs", "ramfs"};

constexpr std::array<std::string_view, 4> kSystemFolders = {"/proc", "/sys", "/dev", "/run"};

// The slash check keeps "/running" from counting as under "/run". With "/" as the folder only "/"
// itself matches an ordinary path, so callers treat the root on its own.
bool IsUnder(std::string_view path, std::string_view folder) {
    return path == folder ||
           (path.starts_with(folder) && path.size() > folder.size() && path[folder.size()] == '/');
}

bool IsUserFileSystem(std::string_view mountPoint, std::string_view type) {
    if (std::find(kSystemTypes.begin(), kSystemTypes.end(), type) != kSystemTypes.end()) {
        return false;
    }
    // Must come before the folder test: "/run/media/usb" is also under "/run" and would be dropped
    // there.
    if (IsUnder(mountPoint, "/run/media")) {
        return true;
    }
    return std::none_of(kSystemFolders.begin(), kSystemFolders.end(),
                        [&](std::string_view folder) { return IsUnder(mountPoint, folder); });
}

// The table writes blanks and a few other characters as octal escapes (\040).
std::string Unescape(std::string_view field) {
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string_view digits = field.substr(i + 1, 3);
            if (std::all_of(digits.begin(), digits.end(),
                            [](char c) { return c >= '0' && c <= '7'; })) {
                // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a blank; skipping 3 here and 1 in the loop
                // passes all four characters.
                text += static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 +
                                          (digits[2] - '0'));
                i += 3;
                continue;
            }
        }
        text += field[i];
    }
    return text;
}

}  // namespace

std::vector<std::string> MountPointsFromTable(std::string_view mountsTable) {
    // Seeding "/" keeps it first, and present even when the table is empty; the table's own "/"
    // line then falls out as a duplicate.
    std::vector<std::string> mounts = {"/"};
    std::istringstream lines{std::string(mountsTable)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string device, mountPoint, type;
        if (!(fields >> device >> mountPoint >> type)) {
            continue;
        }
        // Unescaped only after the split, since a real blank would have cut the name in two.
        mountPoint = Unescape(mountPoint);
        if (IsUserFileSystem(mountPoint, type) &&
            std::find(mounts.begin(), mounts.end(), mountPoint) == mounts.end()) {
            mounts.push_back(mountPoint);
        }
    }
    return mounts;
}

std::vector<std::string> MountedFileSystems() {
    std::ifstream table("/proc/self/mounts");
    std::ostringstream text;
    text << table.rdbuf();
    return MountPointsFromTable(text.str());
}

std::string MountPointOf(std::string_view path, const std::vector<std::string>& mounts) {
    std::string best = "/";
    for (const std::string& mount : mounts) {
        const bool holds = mount == "/" || IsUnder(path, mount);
        if (holds && mount.size() > best.size()) {
            best = mount;
        }
    }
    return best;
}

bool CanListFolder(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return false;
    }
    ::closedir(dir);
    return true;
}

}  // namespace tarn
