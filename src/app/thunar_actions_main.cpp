// SPDX-License-Identifier: GPL-3.0-or-later
// Puts Tarn's Encrypt, Decrypt, Sign and Wipe into Thunar's menu of a file, which Thunar reads
// from the user's own actions file alone. Usage: tarn-thunar-actions STARTER (the command the
// entries run); `tarn --add-file-manager-actions` starts it.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>

#include "app/thunar_actions.h"
#include "files/text_file.h"
#include "invocation/escaped_text.h"

namespace fs = std::filesystem;

namespace {

// Far more than any list of actions, with every translation Thunar ships.
constexpr std::uintmax_t kLargestFile = std::uintmax_t{16} * 1024 * 1024;

// The folder an XDG variable names, when it names one by an absolute path.
std::optional<fs::path> AbsoluteFrom(const char* variable) {
    const char* value = std::getenv(variable);
    if (value == nullptr || value[0] != '/') {
        return std::nullopt;
    }
    return fs::path(value);
}

// A regular file's bytes, through links; nothing when it is no such file or cannot be read.
std::optional<std::string> ReadRegularFile(const fs::path& path) {
    std::error_code error;
    const auto status = fs::status(path, error);
    if (error || !fs::is_regular_file(status) || fs::file_size(path, error) > kLargestFile ||
        error) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in && !in.eof()) {
        return std::nullopt;
    }
    return bytes.str();
}

// What Thunar reads while the user has no file of their own: the first system one.
std::string SystemActions() {
    const char* dirs = std::getenv("XDG_CONFIG_DIRS");
    std::istringstream folders(dirs != nullptr && dirs[0] != '\0' ? dirs : "/etc/xdg");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (folder.starts_with('/')) {
            if (auto text = ReadRegularFile(fs::path(folder) / "Thunar/uca.xml")) {
                return *text;
            }
        }
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] != '/') {
        std::cerr << "Usage: tarn-thunar-actions STARTER (the absolute path of tarn)\n";
        return 2;
    }
    std::optional<fs::path> config = AbsoluteFrom("XDG_CONFIG_HOME");
    if (!config) {
        const std::optional<fs::path> home = AbsoluteFrom("HOME");
        if (!home) {
            std::cerr << "tarn: HOME is not set, so Thunar's actions file cannot be found.\n";
            return 1;
        }
        config = *home / ".config";
    }
    const fs::path file = *config / "Thunar" / "uca.xml";
    const std::string shown = tarn::EscapeControls(file.string());

    std::error_code error;
    std::string old;
    if (fs::exists(fs::symlink_status(file, error))) {
        const std::optional<std::string> text = ReadRegularFile(file);
        if (!text) {
            std::cerr << "tarn: " << shown << " could not be read, so it was left as it was.\n";
            return 1;
        }
        old = *text;
    } else {
        // Written from the system's list, so its actions stay in the menu beside Tarn's.
        old = SystemActions();
    }
    const tarn::ThunarActions merged = tarn::WithTarnActions(old, argv[1]);
    if (!merged.text) {
        std::cerr << "tarn: " << shown << " cannot be read as Thunar's custom actions ("
                  << tarn::EscapeControls(merged.problem) << "), so it was left as it was.\n";
        return 1;
    }
    fs::create_directories(file.parent_path(), error);
    if (!tarn::ReplaceFileAtomically(file, *merged.text)) {
        std::cerr << "tarn: " << shown << " could not be written, so it was left as it was.\n";
        return 1;
    }
    std::cout << "Encrypt, Decrypt, Sign and Wipe Out with Tarn are in Thunar's menu of a file,"
                 " from "
              << shown
              << ".\nA Thunar that runs shows them once it is started again (thunar -q ends "
                 "it).\n";
    return 0;
}
