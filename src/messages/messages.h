// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message.h"

// Marks a text for the translators' tools (lupdate reads it as QT_TRANSLATE_NOOP); the core never
// translates: the windows show a message through one funnel, which translates it there.
#define TARN_TRANSLATE_NOOP(context, text) text

// Every fixed message of the program, worded exactly as users have always seen them; the
// windows show each in the user's language (context "Messages").
namespace tarn::messages {

inline constexpr const char* kErrorTitle = TARN_TRANSLATE_NOOP("Messages", "Tarn found an Error");
inline constexpr const char* kMissingTitle = TARN_TRANSLATE_NOOP("Messages", "Missing Information");
inline constexpr const char* kPathProblemTitle =
    TARN_TRANSLATE_NOOP("Messages", "Tarn has a problem");
inline constexpr const char* kSettingsTitle = TARN_TRANSLATE_NOOP("Messages", "Tarn Settings");

inline Message Error(const char* text) {
    return {text, MessageIcon::Exclamation, kErrorTitle};
}
inline Message Missing(const char* text) {
    return {text, MessageIcon::Critical, kMissingTitle};
}

inline Message SettingsReadError() {
    return Error(
        TARN_TRANSLATE_NOOP("Messages", "Error while trying to read settings from TARN.INI file"));
}
inline Message SettingsSaveError() {
    return Error(
        TARN_TRANSLATE_NOOP("Messages", "Error while trying to save settings to TARN.INI file"));
}
inline Message ScriptReadError() {
    return Error(TARN_TRANSLATE_NOOP("Messages", "File Error while trying to read SRUN.BAT"));
}
inline Message ScriptWriteError() {
    return Error(TARN_TRANSLATE_NOOP("Messages", "File Error while writting PGP Path to SRUN.BAT"));
}
inline Message PathHasBlank() {
    return {
        TARN_TRANSLATE_NOOP(
            "Messages",
            "Since PGP is executed in DOS, its path cannot contain a space. Please either type the "
            "DOS name of the directory (e.g. C:\\PROGRA~1\\PGP.EXE for C:\\Program "
            "Files\\PGP.EXE) or add the directory to your path in AUTOEXEC.BAT and type only "
            "PGP.EXE here."),
        MessageIcon::Exclamation, kPathProblemTitle};
}
inline Message FileError() {
    return Error(TARN_TRANSLATE_NOOP("Messages", "File Error"));
}
inline Message InitialisationError() {
    return Error(TARN_TRANSLATE_NOOP("Messages", "Error while initializing Tarn"));
}
inline Message SettingsSaved() {
    return {TARN_TRANSLATE_NOOP("Messages", "Settings were saved"), MessageIcon::Information,
            kSettingsTitle};
}

// Missing-information messages of the file dialogs.
inline Message MissingFileNameEncrypt() {
    return Missing(TARN_TRANSLATE_NOOP("Messages", "Please type in the file name"));
}
inline Message MissingUserId() {
    return Missing(TARN_TRANSLATE_NOOP(
        "Messages", "Please type in the name of the user for whom you are encrypting the file."));
}
inline Message MissingFileName() {
    return Missing(TARN_TRANSLATE_NOOP("Messages", "Please type in the file name."));
}

// A typed file name is handed on in UTF-8; one that UTF-8 cannot give back exactly (it shows
// U+FFFD for bytes that could not be read, or holds a NUL) would name some other file.
inline Message NameNotExact() {
    return Error(TARN_TRANSLATE_NOOP(
        "Messages",
        "This file name cannot be passed on exactly as it is typed, so nothing was started. "
        "Please choose the file from the file list."));
}

// The launcher script hands PGP only its first nine arguments; longer commands are refused
// rather than cut silently.
inline Message TooManyWords() {
    return Error(TARN_TRANSLATE_NOOP(
        "Messages",
        "PGP receives only nine words after the launcher script, and this command has more, "
        "so it was not started. Please shorten the list of user IDs."));
}

}  // namespace tarn::messages
