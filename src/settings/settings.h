// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "messages/message.h"

namespace tarn {

// The option defaults of the dialogs and the main window's place, held for the whole run.
struct AppSettings {
    // Flag texts: "True", "Fals", empty when never set, or whatever the file held.
    std::string wipe, ascii, sign, idea;
    std::string intact, view, brk, original;
    std::string separate;
    std::string xascii;

    std::string mainLeft;      // text as read, or a number in twips after Exit
    std::int16_t mainTop = 0;  // twips
    bool firstStart = false;
};

inline constexpr const char* kSettingsFileName = "tarn.ini";

// A flag counts as set only when its text is exactly "True".
bool IsSet(std::string_view flagText);
std::string FlagText(bool ticked);

// One flag of the file: its section, its key and the field it fills, in the order the file
// holds them.
struct FlagKey {
    const char* section;
    const char* key;
    std::string AppSettings::*field;
};
extern const std::array<FlagKey, 10> kFlagKeys;

// Reads tarn.ini from workDir into settings; on a failure, what was read before stays.
std::optional<Message> LoadSettings(AppSettings& settings, const std::filesystem::path& workDir);

// The reading rules of LoadSettings applied to the text of a settings file.
std::optional<Message> ApplySettingsText(AppSettings& settings, const std::string& text);

// Replaces tarn.ini in workDir with the record; on a failure the old file stays whole.
std::optional<Message> SaveSettings(const AppSettings& settings,
                                    const std::filesystem::path& workDir);

// The text SaveSettings writes, CR LF lines included.
std::string SettingsFileText(const AppSettings& settings);

// mainLeft as a number: empty is 0, anything that is not a number gives nothing.
std::optional<double> MainLeftValue(std::string_view mainLeft);

// The text Exit stores in mainLeft for a left edge in twips.
std::string MainLeftText(float twips);

}  // namespace tarn
