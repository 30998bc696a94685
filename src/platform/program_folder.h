// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

namespace tarn {

// The folder that holds the running program file; the helper programs live beside it.
std::filesystem::path ProgramFolder();

// A folder of the shared data the program was built or installed with ("tarn/help", "locale"):
// below share/ beside bin/ in a build, beside libexec/tarn/ when installed; empty when neither
// holds it.
std::filesystem::path SharedFolder(const std::filesystem::path& part);

// The user's home folder: $HOME when it names a folder, else the one the user database gives;
// the root folder when neither does.
std::filesystem::path HomeFolder();

// Where gpg keeps the user's keys: $GNUPGHOME when set, else .gnupg in the home folder.
std::filesystem::path GnupgFolder();

}  // namespace tarn
