#pragma once

#include <filesystem>

namespace tarn {

// The folder that holds the running program file; the helper programs live beside it.
std::filesystem::path ProgramFolder();

// The user's home folder: $HOME when it names a folder, else the one the user database gives;
// the root folder when neither does.
std::filesystem::path HomeFolder();

// Where gpg keeps the user's keys: $GNUPGHOME when set, else .gnupg in the home folder.
std::filesystem::path GnupgFolder();

}  // namespace tarn
