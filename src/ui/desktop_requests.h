// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <optional>
#include <string>

#include "ui/app_context.h"
#include "ui/file_kind.h"

class QWidget;

namespace tarn::ui {

// Opens the operation's dialog with the file chosen in it; without an operation the file's
// contents choose the dialog. A file that cannot be read is reported and opens nothing; null
// then.
QWidget* OpenWithFile(AppContext& context, std::optional<FileOperation> operation,
                      const std::string& given);

// Makes the file the choice of a dialog that carries a file chooser: its folder in the drive
// and folder lists, its row selected once listed, its full name in the name box.
void ChooseFileIn(QWidget& dialog, const std::string& file);

// What the desktop asks of every window, watched for the whole program: files dropped on the
// main window or on a file dialog, Enter pressing a dialog's OK and Escape its Cancel.
class DesktopEvents final : public QObject {
  public:
    explicit DesktopEvents(AppContext& context, QObject* parent = nullptr);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool Dropped(QWidget& window, QEvent& event);
    bool KeyPressed(QWidget& focus, QEvent& event);

    AppContext& context_;
};

}  // namespace tarn::ui
