// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarn {

// What a desktop entry starts when it is opened without a file: its Exec line as words, with
// the file codes left out, and whether it asks for a terminal.
struct DesktopEntryCommand {
    std::vector<std::string> words;
    bool terminal = false;

    bool operator==(const DesktopEntryCommand&) const = default;
};

// Reads the [Desktop Entry] group of a .desktop file's text (found at `file`, which %k names).
// Nothing when it is no application, is hidden, or has no Exec line that splits into words by
// the Desktop Entry rules (double quotes, backslash escapes, the field codes the rules name).
std::optional<DesktopEntryCommand> ReadDesktopEntry(std::string_view text,
                                                    const std::filesystem::path& file);

}  // namespace tarn
