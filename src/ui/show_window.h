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

// Puts the window's left edge at the main window's and its top 700 twips below the main
// window's top, moved as little as keeps it on the main window's screen.
void PlaceBelowMain(QWidget& window, const AppContext& context);

}  // namespace tarn::ui
