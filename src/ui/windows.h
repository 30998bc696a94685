#pragma once

#include <QWidget>
#include <span>
#include <string_view>

#include "ui/app_context.h"

namespace tarn::ui {

// Makes a window of one kind; the window places itself, loads its fields and deletes itself
// when it closes (unless it is one that hides instead).
using WindowFactory = QWidget* (*)(AppContext& context);

// A window the program opens by name: the menu, the key panel and the dialogs use these names.
struct WindowKind {
    std::string_view name;
    WindowFactory make;
};

// Every window kind of the program, from the table in window_table.cpp.
std::span<const WindowKind> WindowTable();

// Shows the named window, or brings it to the front when it is open; null when the table has
// no such window.
QWidget* ShowWindow(AppContext& context, std::string_view name);

// Shows the named window made by `make` (in place of the table's maker), or brings it to the
// front when it is open.
QWidget* ShowWindow(AppContext& context, std::string_view name, WindowFactory make);

// Puts the window's left edge at the main window's and its top 700 twips below the main
// window's top.
void PlaceBelowMain(QWidget& window, const AppContext& context);

}  // namespace tarn::ui
