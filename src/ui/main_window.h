#pragma once

#include <QMainWindow>

#include "ui/app_context.h"

namespace tarn::ui {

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
    void StartDesktopProgram(DesktopProgram program);
    bool FinishStartUp();

    AppContext& context_;
};

}  // namespace tarn::ui
