// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include "ui/app_context.h"
#include "ui/window_table.h"

namespace tarn::ui {

// Shows the window, or brings it to the front when it is open.
QWidget* ShowWindow(AppContext& context, WindowId id);

// Shows the window made by `make` (in place of the table's maker), or brings it to the front
// when it is open.
QWidget* ShowWindow(AppContext& context, WindowId id, WindowFactory make);

// Closes the window once another window has taken the activation from it: at once when it has
// none, after a few seconds when no other window takes it. A window closed while the one taking
// its place (a console, a dialog it opened) is still on its way leaves the activation to the
// window manager, which hands it to another Tarn window in between, and a screen reader follows
// it there and announces it. Shown again meanwhile, the window stays.
void CloseAfterHandOver(QWidget& window);

// Whether the window is waiting to close so.
bool ClosesAfterHandOver(const QWidget& window);

// Puts the window's left edge at the main window's and its top 700 twips below the main
// window's top, moved as little as keeps it on the main window's screen.
void PlaceBelowMain(QWidget& window, const AppContext& context);

}  // namespace tarn::ui
