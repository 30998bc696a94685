// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "files/text_file.h"
#include "messages/messages.h"

namespace tarn {

// Turns the program's options into a small text file and back. Reading splits the text into lines
// and the lines into comma-separated items, then hands the items one by one to ApplyItem, which
// fills AppSettings by key prefix and can stop the load. Writing builds the whole text from the
// record before the file is replaced. Both directions walk kFlagKeys, so a flag added to that
// table is read and written without further code.
const std::array<FlagKey, 10> kFlagKeys = {{
    {"Encryption", "Wipe", &AppSettings::wipe},
    {"Encryption", "Ascii", &AppSettings::ascii},
    {"Encryption", "Sign", &AppSettings::sign},
    {"Encryption", "Idea", &AppSettings::idea},
    {"Decryption", "Intact", &AppSettings::intact},
    {"Decryption", "View", &AppSettings::view},
    {"Decryption", "Break", &AppSettings::brk},
    {"Decryption", "Original", &AppSettings::original},
    {"Sign", "Separate", &AppSettings::separate},
    {"Extract Key", "XAscii", &AppSettings::xascii},
}};

namespace {

constexpr std::string_view kXPosition = "XPosition = ";
constexpr std::string_view kYPosition = "YPosition = ";
constexpr std::string_view kFirst = "First";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::optional<double> ParseNumber(std::string_view text) {
    text = TrimBlanks(text);
    if (text.empty()) {
        return std::nullopt;
    }
    // from_chars takes a leading minus but no plus, so a plus is dropped here.
    if (text.front() == '+') {
        text.remove_prefix(1);
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up, so "12abc" is refused; from_chars also accepts "inf" and
    // "nan", which isfinite turns away.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// A whole number of 16 bits, a half rounding to the even neighbour.
std::optional<std::int16_t> ParseInt16(std::string_view text) {
    const auto value = ParseNumber(text);
    if (!value) {
        return std::nullopt;
    }
    const double rounded = std::nearbyint(*value);
    // Tested after rounding and before the cast, which is undefined out of range: 32767.4 becomes
    // 32767 and passes, 32767.5 becomes 32768 and is refused.
    if (rounded < std::numeric_limits<std::int16_t>::min() ||
        rounded > std::numeric_limits<std::int16_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(rounded);
}

// Each rule is tested against every item, so one item may satisfy several.
bool ApplyItem(std::string_view item, AppSettings& settings) {
    if (item.starts_with(kXPosition)) {
        // Kept as raw text, so a bad left edge never fails the load; MainLeftValue judges it
        // later.
        settings.mainLeft = std::string(item.substr(kXPosition.size()));
    }
    if (item.starts_with(kYPosition)) {
        const auto top = ParseInt16(item.substr(kYPosition.size()));
        if (!top) {
            return false;
        }
        settings.mainTop = *top;
    }
    // SettingsFileText writes no such item, so the mark is gone from the file after a save.
    if (item.starts_with(kFirst)) {
        settings.firstStart = true;
    }
    for (const FlagKey& flag : kFlagKeys) {
        if (item.starts_with(flag.key)) {
            // The value is the last four characters, whatever stands between it and the key: "Wipe
            // = True" gives "True". The min keeps the subtraction from wrapping should a key
            // shorter than four characters be added.
            settings.*flag.field =
                std::string(item.substr(item.size() - std::min<std::size_t>(4, item.size())));
        }
    }
    return true;
}

// Items of a line: a comma ends an item as a line end does; leading blanks are dropped.
template <typename Visit>
bool ForEachItem(const std::string& line, Visit visit) {
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = line.find(',', start);
        // The item is a view into the line, so visit must copy what it keeps. An empty line still
        // yields one empty item, which matches no rule.
        std::string_view item(line.data() + start,
                              (comma == std::string::npos ? line.size() : comma) - start);
        while (!item.empty() && IsBlank(item.front())) {
            item.remove_prefix(1);
        }
        if (!visit(item)) {
            return false;
        }
        if (comma == std::string::npos) {
            return true;
        }
        start = comma + 1;
    }
}

}  // namespace

bool IsSet(std::string_view flagText) {
    return flagText == "True";
}

// Four letters, because ApplyItem reads back four: "False" would return as "alse".
std::string FlagText(bool ticked) {
    return ticked ? "True" : "Fals";
}

std::optional<Message> LoadSettings(AppSettings& settings, const std::filesystem::path& workDir) {
    const auto text = ReadSmallFile(workDir / kSettingsFileName);
    if (!text) {
        return messages::SettingsReadError();
    }
    return ApplySettingsText(settings, *text);
}

std::optional<Message> ApplySettingsText(AppSettings& settings, const std::string& text) {
    for (const std::string& line : SplitLines(text)) {
        const bool ok = ForEachItem(
            line, [&settings](std::string_view item) { return ApplyItem(item, settings); });
        if (!ok) {
            // Items applied before the bad one are not undone.
            return messages::SettingsReadError();
        }
    }
    return std::nullopt;
}

std::string SettingsFileText(const AppSettings& settings) {
    std::string text;
    const auto line = [&text](std::string_view content) {
        text += content;
        text += "\r\n";
    };
    line("Tarn 1.2 for Windows 95 Configuration File");
    line("; Written by Tarn on Exit and by its Settings window; positions are in twips.");
    line("");
    line("[Window]");
    line(std::string(kXPosition) + settings.mainLeft);
    line(std::string(kYPosition) + std::to_string(settings.mainTop));
    std::string_view section;
    for (const FlagKey& flag : kFlagKeys) {
        // A heading is written whenever the section changes, so flags of one section must stay
        // together in kFlagKeys or its heading appears twice.
        if (flag.section != section) {
            section = flag.section;
            line("");
            line('[' + std::string(section) + ']');
        }
        line(std::string(flag.key) + " = " + settings.*flag.field);
    }
    line("");
    return text;
}

std::optional<Message> SaveSettings(const AppSettings& settings,
                                    const std::filesystem::path& workDir) {
    if (!ReplaceFileAtomically(workDir / kSettingsFileName, SettingsFileText(settings))) {
        return messages::SettingsSaveError();
    }
    return std::nullopt;
}

std::optional<double> MainLeftValue(std::string_view mainLeft) {
    if (TrimBlanks(mainLeft).empty()) {
        return 0.0;
    }
    return ParseNumber(mainLeft);
}

// to_chars writes the shortest text that reads back as the same float, with a point in any locale;
// a decimal comma would split the item on reading. It adds no terminating null, hence the string
// built up to end.
std::string MainLeftText(float twips) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, twips);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

}  // namespace tarn
