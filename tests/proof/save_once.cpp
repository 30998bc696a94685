// SPDX-License-Identifier: GPL-3.0-or-later
// Saves tarn.ini or SRUN.BAT once, so that a test can watch the save from outside.
// Usage: tarn_save_once settings|script short|long FOLDER. Exit status: 0 saved, 1 the save's
// own failure message, 2 another message, 3 wrong usage.
#include <string_view>

#include "saved_file.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        return 3;
    }
    const std::string_view which = argv[1];
    const tarn::proof::SavedFile* file =
        which == tarn::proof::kSettingsFile.name ? &tarn::proof::kSettingsFile
        : which == tarn::proof::kScriptFile.name ? &tarn::proof::kScriptFile
                                                 : nullptr;
    if (file == nullptr) {
        return 3;
    }
    const auto message = file->save(std::string_view(argv[2]) == "long", argv[3]);
    return !message ? 0 : *message == file->failure ? 1 : 2;
}
