// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/program_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace tarn {

// Works out where the program, its shared data, the user's home and gpg's keys lie. SharedFolder
// starts from ProgramFolder, and GnupgFolder falls back on HomeFolder. When the link to the
// running program can't be read, the current folder stands in for the program's own.
std::filesystem::path ProgramFolder() {
    std::error_code ec;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return std::filesystem::current_path(ec);
    }
    return program.parent_path();
}

std::filesystem::path SharedFolder(const std::filesystem::path& part) {
    const std::filesystem::path program = ProgramFolder();
    // The nearer prefix wins. For a program in /usr/libexec/tarn, /usr/libexec/share is tried
    // first, then /usr/share.
    for (const std::filesystem::path& prefix :
         {program.parent_path(), program.parent_path().parent_path()}) {
        std::filesystem::path folder = prefix / "share" / part;
        std::error_code ec;
        if (std::filesystem::is_directory(folder, ec)) {
            return folder;
        }
    }
    return {};
}

std::filesystem::path HomeFolder() {
    std::error_code ec;
    if (const char* home = std::getenv("HOME");
        home != nullptr && *home == '/' && std::filesystem::is_directory(home, ec)) {
        return home;
    }
    // Reached also when HOME is relative or names no existing folder.
    if (const passwd* user = ::getpwuid(::getuid());
        user != nullptr && user->pw_dir != nullptr && *user->pw_dir == '/') {
        return user->pw_dir;
    }
    return "/";
}

std::filesystem::path GnupgFolder() {
    if (const char* home = std::getenv("GNUPGHOME"); home != nullptr && *home != '\0') {
        return home;
    }
    return HomeFolder() / ".gnupg";
}

}  // namespace tarn
