// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "invocation/command_line.h"

namespace tarn {

// The most characters a console window's title has; a longer one is cut and ends in "...".
inline constexpr std::size_t kConsoleTitleLimit = 80;

// The title of a console window for what the user asked, "Tarn: Encrypt letter.txt for Bob":
// control characters and bytes that are no UTF-8 shown as escapes, never raw, and cut to
// kConsoleTitleLimit characters.
std::string ConsoleWindowTitle(std::string_view request);

// A file name as a title shows it: its last part, or the whole name when that part is empty.
std::string_view ShownFileName(std::string_view name, PathStyle style);

// A text from a box with its leading and trailing blanks removed.
std::string_view TrimmedBlanks(std::string_view text);

}  // namespace tarn
