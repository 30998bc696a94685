// SPDX-License-Identifier: GPL-3.0-or-later
// Prepares Tarn's working folder: writes the launcher script naming the PGP program and a
// settings file, each only when it is missing. Usage: tarn-prepare-folder FOLDER PGP-PROGRAM
#include <filesystem>
#include <iostream>

#include "invocation/launcher_script.h"
#include "settings/settings.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: tarn-prepare-folder FOLDER PGP-PROGRAM\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    int failures = 0;
    if (!std::filesystem::exists(folder / tarn::kLauncherScriptName, ec)) {
        if (auto failed = tarn::WriteLauncherScript(argv[2], folder)) {
            std::cerr << "tarn-prepare-folder: " << failed->text << '\n';
            ++failures;
        }
    }
    if (!std::filesystem::exists(folder / tarn::kSettingsFileName, ec)) {
        if (auto failed = tarn::SaveSettings(tarn::AppSettings{}, folder)) {
            std::cerr << "tarn-prepare-folder: " << failed->text << '\n';
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
