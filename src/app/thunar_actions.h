// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace tarn {

// Thunar reads custom actions from one file, the user's own once there is one, so Tarn's
// entries are merged into it rather than shipped beside it.
struct ThunarActions {
    std::optional<std::string> text;  // the file to write; nothing when the old one is refused
    std::string problem;              // why it was refused, with its line and column
};

// The text of Thunar's actions file (uca.xml) with Tarn's Encrypt, Decrypt, Sign and Wipe in
// place of any entries of Tarn's it held (theirs have unique ids starting "tarn-"), each running
// `starter`. Everything else is kept character for character. An empty text gives a file of
// Tarn's entries alone; a text that is not UTF-8, not well-formed XML or not an <actions>
// list is refused.
ThunarActions WithTarnActions(const std::string& text, const std::string& starter);

// What an entry runs, as Thunar splits it: the starter quoted, the operation's option and %f,
// which Thunar replaces by the chosen file's name, quoted.
std::string ThunarCommand(const std::string& starter, const std::string& option);

}  // namespace tarn
