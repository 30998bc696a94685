// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/decrypt_window.h"

#include <QCheckBox>
#include <QPushButton>
#include <array>

#include "invocation/file_commands.h"
#include "ui/dialog_look.h"
#include "ui/file_chooser.h"
#include "ui/file_kind.h"
#include "ui/pictures.h"
#include "ui/run_operation.h"
#include "ui/show_window.h"
#include "ui/window_id.h"

namespace tarn::ui {

namespace {

// Left, top, width and height in twips. The left column ends at 60 + 2715 = 2775, 45 short of the
// right one at 2820, and the lists end at 2535, above the boxes that begin at 2700.
const FileChooserLayout kChooser = {
    "Text1",
    "Text3",
    {135, 180, 1020, 210},
    {60, 360, 2715, 285},
    {60, 720, 2715, 1815},
    {2820, 360, 2715, 1830},
    {2820, 2220, 2715, 315},
};

// Tab goes through the chooser, then down the left pair of boxes, down the right pair and on to
// the buttons. The names must match those given to the controls in the constructor.
const std::array kTabOrder = {"Text3",  "File1",  "Dir1",   "Drive1",  "Check1",
                              "Check2", "Check3", "Check4", "Decrypt", "Command2"};

// Decrypts the chosen file, with the options of the four boxes.
class DecryptWindow final : public QWidget {
  public:
    explicit DecryptWindow(AppContext& context) : context_(context) {
        DialogBuilder build(*this, {ObjectNameOf(WindowId::Decrypt),
                                    QT_TRANSLATE_NOOP("DecryptWindow", "Decrypt a File"), 5580,
                                    3870, Border::FixedToolWindow, IconOf(Picture::OpenPadlock)});
        FileChooserOptions options;
        // Set by name on a default object, so the other chooser options keep their defaults.
        options.selectAllOnFocus = true;
        chooser_ = AddFileChooser(build, kChooser, options, context_);
        intact_ =
            build.CheckBox("Check1", QT_TRANSLATE_NOOP("DecryptWindow", "&Leave Signature Intact"),
                           {120, 2760, 2055, 255});
        separate_ = build.CheckBox(
            "Check2", QT_TRANSLATE_NOOP("DecryptWindow", "&Separate Signature and Store it"),
            {120, 3000, 2595, 255});
        view_ = build.CheckBox("Check3", QT_TRANSLATE_NOOP("DecryptWindow", "&View on Screen"),
                               {2880, 2700, 1575, 255});
        original_ = build.CheckBox(
            "Check4", QT_TRANSLATE_NOOP("DecryptWindow", "Save to Original &File Name"),
            {2880, 3000, 2355, 255});
        auto* ok = build.Button("Decrypt", QT_TRANSLATE_NOOP("DecryptWindow", "&OK"),
                                {720, 3360, 1815, 375});
        auto* cancel = build.Button("Command2", QT_TRANSLATE_NOOP("DecryptWindow", "&Cancel"),
                                    {3060, 3360, 1815, 375});
        build.Finish(kTabOrder);

        PlaceBelowMain(*this, context_);
        // The settings are read once, as the window is built. From then on the ticks belong to
        // this window: Ok reads the boxes, and nothing here writes them back to the settings.
        const AppSettings& settings = context_.settings;
        intact_->setChecked(IsSet(settings.intact));
        separate_->setChecked(IsSet(settings.brk));
        view_->setChecked(IsSet(settings.view));
        original_->setChecked(IsSet(settings.original));

        connect(ok, &QPushButton::clicked, this, &DecryptWindow::Ok);
        // Activating a file starts the decryption at once, with the ticks as they stand.
        connect(chooser_, &FileChooser::FileActivated, this, &DecryptWindow::Ok);
        // Cancel only closes; unlike the Add a Key window, it does not bring up the key panel.
        connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    }

  private:
    void Ok() {
        const std::optional<std::string> name = ChosenFileName(context_, *chooser_);
        // No name, no command: the window stays open with its ticks as they are.
        if (!name) {
            return;
        }
        // The values are matched to the request's fields by position. The flags are plain bools,
        // so two of them swapped would still compile and give the wrong option. The last one is no
        // box: it is worked out from the file name when OK is pressed.
        const DecryptRequest request{*name,
                                     intact_->isChecked(),
                                     separate_->isChecked(),
                                     view_->isChecked(),
                                     original_->isChecked(),
                                     IsSeparateSignatureFile(*name)};
        StartOperationAndClose(*this, context_,
                               BuildDecryptCommand(request, context_.commandContext()));
    }

    // The context must outlive the window. The pointers below have no initial value, so the
    // constructor must set each of them before a signal can reach Ok.
    AppContext& context_;
    FileChooser* chooser_;
    QCheckBox* intact_;
    QCheckBox* separate_;
    QCheckBox* view_;
    QCheckBox* original_;
};

}  // namespace

QWidget* MakeDecryptWindow(AppContext& context) {
    return new DecryptWindow(context);
}

}  // namespace tarn::ui
