// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tarn::ui {

// Every window the program opens, besides the main window; the table in window_table.cpp gives
// each its object name, its maker and the button Escape presses, in this order.
enum class WindowId {
    About,
    Encrypt,
    Decrypt,
    Sign,
    Wipe,
    AddKey,
    KeyPanel,
    RemoveKey,
    EditKey,
    ViewKeys,
    RemoveSignature,
    SignKey,
    ExtractKey,
    Settings,
    Browse,
};
// The last id: the table's rows run from the first to this one.
inline constexpr WindowId kLastWindowId = WindowId::Browse;

// The window's object name, by which tests and the accessibility tools find it: the name it had
// in the program's first design, kept as it was.
const char* ObjectNameOf(WindowId id);

// The main window's object name; main() makes it once, so it is in no table.
inline constexpr const char* kMainWindowName = "Main";

}  // namespace tarn::ui
