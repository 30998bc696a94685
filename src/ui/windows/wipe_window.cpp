// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/wipe_window.h"

#include <QPushButton>
#include <array>

#include "invocation/file_commands.h"
#include "ui/dialog_look.h"
#include "ui/file_chooser.h"
#include "ui/pictures.h"
#include "ui/run_operation.h"
#include "ui/show_window.h"
#include "ui/window_id.h"

namespace tarn::ui {

namespace {

// Lets the user pick a file and starts the command that wipes it. The constructor combines the
// shared file chooser with an OK and a Cancel button. Ok asks the chooser for the name, builds the
// wipe command from it and starts it while closing the window; without a name it does nothing more
// and the window stays.
const FileChooserLayout kChooser = {
    "Text1",
    "Text3",
    {120, 180, 1020, 210},
    {60, 360, 2715, 285},
    {60, 720, 2715, 1815},
    {2820, 360, 2715, 1830},
    {2820, 2220, 2715, 315},
};

const std::array kTabOrder = {"Text3", "File1", "Dir1", "Drive1", "Decrypt", "Command2"};

// Wipes the chosen file with the wipe utility. A double-click only fills the name box, so a
// file is never wiped by a slip of the mouse.
class WipeWindow final : public QWidget {
  public:
    explicit WipeWindow(AppContext& context) : context_(context) {
        DialogBuilder build(*this, {ObjectNameOf(WindowId::Wipe),
                                    QT_TRANSLATE_NOOP("WipeWindow", "Wipe Out a File"), 5580, 3255,
                                    Border::FixedToolWindow, IconOf(Picture::ClosedPadlock)});
        FileChooserOptions options;
        // Has to be set before AddFileChooser, which is given the options as the chooser is made.
        options.doubleClickRuns = false;
        chooser_ = AddFileChooser(build, kChooser, options, context_);
        auto* ok =
            build.Button("Decrypt", QT_TRANSLATE_NOOP("WipeWindow", "&OK"), {675, 2700, 1815, 375});
        auto* cancel = build.Button("Command2", QT_TRANSLATE_NOOP("WipeWindow", "&Cancel"),
                                    {3030, 2700, 1815, 375});
        build.Finish(kTabOrder);

        PlaceBelowMain(*this, context_);
        // The OK button is the one way to Ok. The chooser's FileActivated signal is deliberately
        // left unconnected; connecting it as the signing window does would add a second way to
        // start a wipe.
        connect(ok, &QPushButton::clicked, this, &WipeWindow::Ok);
        connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    }

  private:
    void Ok() {
        const std::optional<std::string> name = ChosenFileName(context_, *chooser_);
        if (!name) {
            return;
        }
        // The request carries the file name and nothing else, as this window offers no options for
        // the wipe.
        const WipeRequest request{*name};
        StartOperationAndClose(*this, context_,
                               BuildWipeCommand(request, context_.commandContext()));
    }

    AppContext& context_;
    FileChooser* chooser_;
};

}  // namespace

QWidget* MakeWipeWindow(AppContext& context) {
    return new WipeWindow(context);
}

}  // namespace tarn::ui
