// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "invocation/launcher_script.h"
#include "messages/message.h"
#include "messages/messages.h"
#include "settings/settings.h"

namespace tarn::proof {

// One of the two files Tarn replaces in its working folder, with two contents to save in turn:
// a short one written in one go and a long one that needs several writes.
struct SavedFile {
    std::string_view name;  // in test names
    const char* fileName;
    std::string (*text)(bool longVersion);
    std::optional<Message> (*save)(bool longVersion, const std::filesystem::path& workDir);
    Message failure;
};

inline AppSettings SettingsVersion(bool longVersion) {
    AppSettings settings;
    settings.wipe = FlagText(longVersion);
    settings.sign = FlagText(!longVersion);
    settings.mainLeft = longVersion ? std::string(20000, '7') : "1590";
    settings.mainTop = longVersion ? -2040 : 315;
    return settings;
}

inline std::string PgpPathVersion(bool longVersion) {
    return longVersion ? "/opt/" + std::string(20000, 'p') + "/tarn-pgp" : "/usr/bin/tarn-pgp";
}

inline const SavedFile kSettingsFile{
    "settings",
    kSettingsFileName,
    [](bool longVersion) { return SettingsFileText(SettingsVersion(longVersion)); },
    [](bool longVersion, const std::filesystem::path& workDir) {
        return SaveSettings(SettingsVersion(longVersion), workDir);
    },
    messages::SettingsSaveError(),
};

inline const SavedFile kScriptFile{
    "script",
    kLauncherScriptName,
    [](bool longVersion) { return LauncherScriptText(PgpPathVersion(longVersion)); },
    [](bool longVersion, const std::filesystem::path& workDir) {
        return WriteLauncherScript(PgpPathVersion(longVersion), workDir);
    },
    messages::ScriptWriteError(),
};

inline void PrintTo(const SavedFile* file, std::ostream* os) {
    *os << file->fileName;
}

}  // namespace tarn::proof
