// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>

#include "ui/app_context.h"

namespace tarn::ui {

// Says that nothing on the machine opens what the menu entry asks for, and where the page is
// and which manual page tells the same, so the user can still read it.
Message NothingOpens(DesktopProgram program, const DesktopLookup& lookup);

// The program's window: a caption and the menu that opens every other window. Loading it starts
// the program; its Exit entry saves the settings and ends it.
class MainWindow final : public QMainWindow {
  public:
    explicit MainWindow(AppContext& context);

    // Start-up: settings, first-start renames, placement, caption.
    void Load();
    // Stores the window's place, saves the settings and ends the program.
    void Exit();

  private:
    void BuildMenu();
    // F10, the first platform's key for the menu bar.
    void OpenMenuBar();
    void StartDesktopProgram(DesktopProgram program);
    bool FinishStartUp();

    AppContext& context_;
};

}  // namespace tarn::ui
