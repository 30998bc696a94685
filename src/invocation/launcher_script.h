// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "messages/message.h"

namespace tarn {

inline constexpr const char* kLauncherScriptName = "SRUN.BAT";
inline constexpr const char* kWipeUtilityName = "SDEL.COM";

// The four CR LF lines of the launcher script for a PGP path.
std::string LauncherScriptText(std::string_view pgpPath);

// Replaces the launcher script in workDir; the old script stays whole on a failure.
std::optional<Message> WriteLauncherScript(std::string_view pgpPath,
                                           const std::filesystem::path& workDir);

// Reads the PGP path back from the script into pgpPath: all before the arguments when line 2
// ends as LauncherScriptText writes it, else all before the blank in front of its first "+".
// pgpPath keeps its value when line 2 holds no "+" or the script cannot be read (it is missing,
// no regular file, larger than kSmallFileLimit or shorter than two lines).
std::optional<Message> ReadPgpPathFromScript(const std::filesystem::path& workDir,
                                             std::string& pgpPath);

// The reading rules of ReadPgpPathFromScript applied to the text of a script.
std::optional<Message> ReadPgpPathFromScriptText(const std::string& text, std::string& pgpPath);

// Cleans the path typed in the Settings window against the held one; refuses a path with an
// inner blank unless it is the held path.
Outcome<std::string> NormalisePgpPath(std::string typed, std::string_view held);

}  // namespace tarn
