// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window_table.h"

#include <array>
#include <cstddef>

#include "ui/windows/about_window.h"
#include "ui/windows/add_key_window.h"
#include "ui/windows/browse_window.h"
#include "ui/windows/decrypt_window.h"
#include "ui/windows/encrypt_window.h"
#include "ui/windows/key_dialogs.h"
#include "ui/windows/key_panel_window.h"
#include "ui/windows/settings_window.h"
#include "ui/windows/sign_window.h"
#include "ui/windows/wipe_window.h"

namespace tarn::ui {

namespace {

// The array's size follows from its rows. A new window needs its row at the same place as its id
// in the enum, and kLastWindowId must move when the new id is the last. Rows that name no button
// leave that field at its default.
constexpr std::array kWindows = {
    WindowKind{WindowId::About, "Form2", "AboutWindow", &MakeAboutWindow,
               "Command1"},  // its one button closes
    WindowKind{WindowId::Encrypt, "Signed", "EncryptWindow", &MakeEncryptWindow},
    WindowKind{WindowId::Decrypt, "Form3", "DecryptWindow", &MakeDecryptWindow},
    WindowKind{WindowId::Sign, "Form4", "SignWindow", &MakeSignWindow},
    WindowKind{WindowId::Wipe, "Form6", "WipeWindow", &MakeWipeWindow},
    WindowKind{WindowId::AddKey, "Pkluc", "AddKeyWindow", &MakeAddKeyWindow},
    WindowKind{WindowId::KeyPanel, "Form5", "KeyPanelWindow", &MakeKeyPanelWindow},
    WindowKind{WindowId::RemoveKey, "Okluc", "KeyDialogs", &MakeRemoveKeyWindow},
    WindowKind{WindowId::EditKey, "Zmeno", "KeyDialogs", &MakeEditKeyWindow},
    WindowKind{WindowId::ViewKeys, "PZvazok", "KeyDialogs", &MakeViewKeysWindow},
    WindowKind{WindowId::RemoveSignature, "OSKluc", "KeyDialogs", &MakeRemoveSignatureWindow},
    WindowKind{WindowId::SignKey, "PodpisK", "KeyDialogs", &MakeSignKeyWindow},
    WindowKind{WindowId::ExtractKey, "Kkluc", "KeyDialogs", &MakeExtractKeyWindow},
    WindowKind{WindowId::Settings, "Form1", "SettingsWindow", &MakeSettingsWindow, "Command3"},
    WindowKind{WindowId::Browse, "Form7", "BrowseWindow", &MakeBrowseWindow, "Command3"},
};

// A row for every id, at the id's place, so KindOf needs no search and no id is left out.
constexpr bool EveryIdAtItsPlace() {
    // With the Encrypt and Decrypt rows swapped, row 1 would hold id 2 and the check would fail.
    for (std::size_t i = 0; i < kWindows.size(); ++i) {
        if (kWindows[i].id != static_cast<WindowId>(i)) {
            return false;
        }
    }
    // The loop alone would accept a table cut short: without the Browse row the other 14 still
    // match their places, but the last would be Settings.
    return kWindows.back().id == kLastWindowId;
}
// A row out of order stops the build instead of opening the wrong window.
static_assert(EveryIdAtItsPlace(), "kWindows holds each WindowId once, in the enum's order");

}  // namespace

std::span<const WindowKind> WindowTable() {
    // The span points into the constant table, so it stays valid for the whole run.
    return kWindows;
}

const WindowKind& KindOf(WindowId id) {
    // The id's number is the row's index: SignKey is 11 and reads row 11. A value outside the
    // table makes at() throw rather than read past the end.
    return kWindows.at(static_cast<std::size_t>(id));
}

const WindowKind* KindNamed(std::string_view objectName) {
    for (const WindowKind& kind : kWindows) {
        // The text is compared, case included. The main window's name is in no row, so looking it
        // up gives null, which callers must expect.
        if (kind.objectName == objectName) {
            return &kind;
        }
    }
    return nullptr;
}

const char* ObjectNameOf(WindowId id) {
    return KindOf(id).objectName;
}

}  // namespace tarn::ui
