// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The object names tests find windows and controls by, named for what they are. The names are
// the ones the windows had in the program's first design, where every dialog's OK button is
// "Decrypt": `Click(window, kOk)` presses OK in whichever window.

#include "ui/window_id.h"

namespace tarn::testing {

// The name each window carries, written apart from the program's own table so that a slip in a
// row of it shows.
inline const char* ObjectName(ui::WindowId window) {
    switch (window) {
        case ui::WindowId::About:
            return "Form2";
        case ui::WindowId::Encrypt:
            return "Signed";
        case ui::WindowId::Decrypt:
            return "Form3";
        case ui::WindowId::Sign:
            return "Form4";
        case ui::WindowId::Wipe:
            return "Form6";
        case ui::WindowId::AddKey:
            return "Pkluc";
        case ui::WindowId::KeyPanel:
            return "Form5";
        case ui::WindowId::RemoveKey:
            return "Okluc";
        case ui::WindowId::EditKey:
            return "Zmeno";
        case ui::WindowId::ViewKeys:
            return "PZvazok";
        case ui::WindowId::RemoveSignature:
            return "OSKluc";
        case ui::WindowId::SignKey:
            return "PodpisK";
        case ui::WindowId::ExtractKey:
            return "Kkluc";
        case ui::WindowId::Settings:
            return "Form1";
        case ui::WindowId::Browse:
            break;
    }
    return "Form7";
}

// In every dialog.
inline constexpr const char* kOk = "Decrypt";
inline constexpr const char* kFrame = "Frame1";  // under all of a window's controls
// Cancel where the window has no name of its own for it below.
inline constexpr const char* kCancel = "Command2";

// The file chooser's lists, alike in every window that has one.
inline constexpr const char* kFileList = "File1";
inline constexpr const char* kFolderList = "Dir1";
inline constexpr const char* kDriveList = "Drive1";

namespace encrypt {
inline constexpr const char* kFileNameCaption = "Text3";
inline constexpr const char* kFileName = "Text2";
inline constexpr const char* kAscii = "Check1";
inline constexpr const char* kWipe = "Check2";
inline constexpr const char* kSign = "Check3";
inline constexpr const char* kIdea = "Check4";
inline constexpr const char* kUserIdsCaption = "Text4";
inline constexpr const char* kUserIds = "Text1";
}  // namespace encrypt

namespace decrypt {
inline constexpr const char* kFileNameCaption = "Text1";
inline constexpr const char* kFileName = "Text3";
inline constexpr const char* kIntact = "Check1";
inline constexpr const char* kSeparate = "Check2";
inline constexpr const char* kView = "Check3";
inline constexpr const char* kOriginalName = "Check4";
}  // namespace decrypt

namespace sign {
inline constexpr const char* kFileNameCaption = "Text1";
inline constexpr const char* kFileName = "Text3";
inline constexpr const char* kSeparate = "Check1";
}  // namespace sign

namespace wipe {
inline constexpr const char* kFileNameCaption = "Text1";
inline constexpr const char* kFileName = "Text3";
}  // namespace wipe

namespace add_key {
inline constexpr const char* kFileNameCaption = "Text2";
inline constexpr const char* kFileName = "Text3";
inline constexpr const char* kKeyRingCaption = "Text6";
inline constexpr const char* kKeyRing = "Text1";
}  // namespace add_key

namespace key_panel {
inline constexpr const char* kGenerate = "Command1";
inline constexpr const char* kAddKey = "Command9";
inline constexpr const char* kRemoveKey = "Command8";
inline constexpr const char* kEditKey = "Command7";
inline constexpr const char* kExtractKey = "Command6";
inline constexpr const char* kViewKeys = "Command5";
inline constexpr const char* kCheckSignatures = "Command4";
inline constexpr const char* kSignKey = "Command3";
inline constexpr const char* kRemoveSignature = "Command10";
inline constexpr const char* kEditTrust = "Command11";
inline constexpr const char* kClose = "Command2";
inline constexpr const char* kPicture = "Picture1";
}  // namespace key_panel

// The six key dialogs: one to three boxes from the top, each with its caption to its left.
namespace key_dialog {
inline constexpr const char* kUserId = "Text1";
inline constexpr const char* kSecondBox = "Text2";  // the key ring where there are two boxes
inline constexpr const char* kThirdBox = "Text3";
inline constexpr const char* kFirstCaption = "Text4";
inline constexpr const char* kSecondCaption = "Text5";
inline constexpr const char* kThirdCaption = "Text6";
inline constexpr const char* kKeyRing = kSecondBox;
inline constexpr const char* kAscii = "Check1";  // Extract a Key only
}  // namespace key_dialog

namespace sign_key {
inline constexpr const char* kOwnUserId = key_dialog::kSecondBox;
inline constexpr const char* kKeyRing = key_dialog::kThirdBox;
}  // namespace sign_key

namespace extract_key {
inline constexpr const char* kKeyFile = key_dialog::kSecondBox;
inline constexpr const char* kKeyRing = key_dialog::kThirdBox;
}  // namespace extract_key

namespace settings {
inline constexpr const char* kPathFrame = "Frame6";
inline constexpr const char* kPath = "Text4";
inline constexpr const char* kBrowse = "Command1";
inline constexpr const char* kAscii = "Check1";
inline constexpr const char* kWipe = "Check2";
inline constexpr const char* kSign = "Check3";
inline constexpr const char* kIdea = "Check4";
inline constexpr const char* kView = "Check5";
inline constexpr const char* kOriginalName = "Check6";
inline constexpr const char* kIntact = "Check7";
inline constexpr const char* kSeparateAndStore = "Check8";
inline constexpr const char* kSeparate = "Check9";  // Defaults for Signing Files
inline constexpr const char* kExtractAscii = "Check10";
inline constexpr const char* kCancel = "Command3";
}  // namespace settings

namespace browse {
inline constexpr const char* kFileNameCaption = "Text1";
inline constexpr const char* kFileName = "Text4";
inline constexpr const char* kCancel = "Command3";
}  // namespace browse

namespace about {
inline constexpr const char* kTitle = "Text1";
inline constexpr const char* kRule = "Line1";
inline constexpr const char* kOpenPadlock = "Picture1";
inline constexpr const char* kClosedPadlock = "Picture2";
inline constexpr const char* kClose = "Command1";
}  // namespace about

}  // namespace tarn::testing
