// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <string_view>

#include "ui/window_id.h"

class QWidget;

namespace tarn::ui {

class AppContext;

// Makes a window of one kind; the window places itself, loads its fields and deletes itself
// when it closes (unless it is one that hides instead).
using WindowFactory = QWidget* (*)(AppContext& context);

// A window of the program: its id, its object name, the context its texts are translated in
// (marked there with QT_TRANSLATE_NOOP; windows of one unit share it), its maker and the button
// Escape presses (its Cancel, or what closes it where there is none).
struct WindowKind {
    WindowId id;
    const char* objectName;
    const char* texts;
    WindowFactory make;
    const char* escapeButton = "Command2";
};

// Every window kind of the program, in the order of WindowId.
std::span<const WindowKind> WindowTable();

const WindowKind& KindOf(WindowId id);

// The kind whose object name this is; null for a widget that is none of the table's windows
// (the main window, a message box, a menu).
const WindowKind* KindNamed(std::string_view objectName);

}  // namespace tarn::ui
