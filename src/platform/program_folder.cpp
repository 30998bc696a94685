/*
 * Finds the program's, the user's and gpg's folders from /proc, the environment and the user
 * database.
 */
#include "platform/program_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace tarn {

std::filesystem::path ProgramFolder() {
    std::error_code ec;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return std::filesystem::current_path(ec);
    }
    return program.parent_path();
}

std::filesystem::path HomeFolder() {
    std::error_code ec;
    // A relative HOME is passed over, since its meaning would change with the current folder.
    if (const char* home = std::getenv("HOME");
        home != nullptr && *home == '/' && std::filesystem::is_directory(home, ec)) {
        return home;
    }
    if (const passwd* user = ::getpwuid(::getuid());
        user != nullptr && user->pw_dir != nullptr && *user->pw_dir == '/') {
        return user->pw_dir;
    }
    return "/";
}

std::filesystem::path GnupgFolder() {
    // An empty value counts as unset; any other is taken unchecked, even a relative one.
    if (const char* home = std::getenv("GNUPGHOME"); home != nullptr && *home != '\0') {
        return home;
    }
    return HomeFolder() / ".gnupg";
}

}  // namespace tarn
