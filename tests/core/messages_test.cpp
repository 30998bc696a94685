// SPDX-License-Identifier: GPL-3.0-or-later
#include "messages/messages.h"

#include <gtest/gtest.h>

#include "support/printers.h"

namespace tarn {
namespace {

// Every fixed message box as its user reads it, typos included: the text, the icon beside it
// and the title above it.
TEST(Messages, ReadWordForWordAsUsersHaveAlwaysSeenThem) {
    // The two icons are easy to swap: failures show the exclamation mark, while a box asking for
    // missing information shows the critical icon.
    constexpr auto kError = MessageIcon::Exclamation;
    constexpr auto kMissing = MessageIcon::Critical;
    // Long texts are built from adjacent literals that the compiler joins without adding anything,
    // so the blank at the end of a piece belongs to the message.
    const struct {
        const char* name;
        // The message functions are called while the table is being built, before the first
        // comparison.
        Message shown;
        // Text, icon and title, in that order, spelled out here rather than taken from the
        // messages. A change of wording therefore has to be made in both places. Near twins differ
        // on purpose: the request for a file name to encrypt has no full stop, the general one
        // has.
        Message expected;
    } cases[] = {
        {"settings not read",
         messages::SettingsReadError(),
         {"Error while trying to read settings from TARN.INI file", kError, "Tarn found an Error"}},
        {"settings not saved",
         messages::SettingsSaveError(),
         {"Error while trying to save settings to TARN.INI file", kError, "Tarn found an Error"}},
        {"script not read",
         messages::ScriptReadError(),
         {"File Error while trying to read SRUN.BAT", kError, "Tarn found an Error"}},
        {"script not written",
         messages::ScriptWriteError(),
         {"File Error while writting PGP Path to SRUN.BAT", kError, "Tarn found an Error"}},
        {"a blank in the PGP path",
         messages::PathHasBlank(),
         {"Since PGP is executed in DOS, its path cannot contain a space. Please either type the "
          "DOS name of the directory (e.g. C:\\PROGRA~1\\PGP.EXE for C:\\Program "
          "Files\\PGP.EXE) or add the directory to your path in AUTOEXEC.BAT and type only "
          "PGP.EXE here.",
          kError, "Tarn has a problem"}},
        {"nothing started", messages::FileError(), {"File Error", kError, "Tarn found an Error"}},
        {"start-up failed",
         messages::InitialisationError(),
         {"Error while initializing Tarn", kError, "Tarn found an Error"}},
        {"settings saved",
         messages::SettingsSaved(),
         {"Settings were saved", MessageIcon::Information, "Tarn Settings"}},
        {"no file to encrypt",
         messages::MissingFileNameEncrypt(),
         {"Please type in the file name", kMissing, "Missing Information"}},
        {"no user to encrypt for",
         messages::MissingUserId(),
         {"Please type in the name of the user for whom you are encrypting the file.", kMissing,
          "Missing Information"}},
        {"no file",
         messages::MissingFileName(),
         {"Please type in the file name.", kMissing, "Missing Information"}},
        {"a name that cannot be passed on",
         messages::NameNotExact(),
         {"This file name cannot be passed on exactly as it is typed, so nothing was started. "
          "Please choose the file from the file list.",
          kError, "Tarn found an Error"}},
        {"more than nine words",
         messages::TooManyWords(),
         {"PGP receives only nine words after the launcher script, and this command has more, "
          "so it was not started. Please shorten the list of user IDs.",
          kError, "Tarn found an Error"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole message is compared, so a wrong icon or title fails even when the text is
        // right. A failed row does not end the loop, and one run reports every message that
        // differs.
        EXPECT_EQ(c.shown, c.expected);
    }
}

}  // namespace
}  // namespace tarn
