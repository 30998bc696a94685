// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/sign_window.h"

#include <QCheckBox>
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

// Lets the user pick a file and starts the command that signs it. The constructor puts the shared
// file chooser, a tick box and two buttons into the window. The OK button and the chooser's
// FileActivated signal both lead to Ok, which takes the chosen name and the tick, builds the
// command and hands it over together with the window to be closed.
const FileChooserLayout kChooser = {
    "Text1",
    "Text3",
    {60, 180, 855, 210},
    {60, 360, 2715, 285},
    {60, 720, 2715, 1815},
    {2820, 360, 2715, 1830},
    {2820, 2220, 2715, 315},
};

// These names must match those of the widgets: "Text3" is the one given in kChooser above, so a
// change there is needed here too.
const std::array kTabOrder = {"Text3", "File1", "Dir1", "Drive1", "Check1", "Decrypt", "Command2"};

// Signs the chosen file, the signature in the file or beside it.
class SignWindow final : public QWidget {
  public:
    explicit SignWindow(AppContext& context) : context_(context) {
        DialogBuilder build(
            *this, {ObjectNameOf(WindowId::Sign), QT_TRANSLATE_NOOP("SignWindow", "Sign a File"),
                    5580, 3510, Border::FixedToolWindow, IconOf(Picture::WritingHand)});
        chooser_ = AddFileChooser(build, kChooser, {}, context_);
        separate_ = build.CheckBox(
            "Check1", QT_TRANSLATE_NOOP("SignWindow", "&Separate Signature from Message"),
            {660, 2760, 2775, 195});
        auto* ok =
            build.Button("Decrypt", QT_TRANSLATE_NOOP("SignWindow", "&OK"), {660, 3000, 1815, 375});
        auto* cancel = build.Button("Command2", QT_TRANSLATE_NOOP("SignWindow", "&Cancel"),
                                    {3060, 3000, 1815, 375});
        build.Finish(kTabOrder);

        // The setting gives the starting state alone. A tick changed here goes into this one
        // request and is not written back to the settings.
        separate_->setChecked(IsSet(context_.settings.separate));
        PlaceBelowMain(*this, context_);

        connect(ok, &QPushButton::clicked, this, &SignWindow::Ok);
        connect(chooser_, &FileChooser::FileActivated, this, &SignWindow::Ok);
        connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    }

  private:
    void Ok() {
        const std::optional<std::string> name = ChosenFileName(context_, *chooser_);
        // Without a name no command is started and the window stays open for another choice.
        if (!name) {
            return;
        }
        const SignRequest request{*name, separate_->isChecked()};
        StartOperationAndClose(*this, context_,
                               BuildSignCommand(request, context_.commandContext()));
    }

    AppContext& context_;
    FileChooser* chooser_;
    QCheckBox* separate_;
};

}  // namespace

QWidget* MakeSignWindow(AppContext& context) {
    return new SignWindow(context);
}

}  // namespace tarn::ui
