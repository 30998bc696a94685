// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/add_key_window.h"

#include <QLineEdit>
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

// Rectangles are left, top, width and height in twips. The left column ends at 60 + 2835 = 2895,
// just short of the right one at 2940, and the lists end above the key ring caption at 2820.
const FileChooserLayout kChooser = {
    "Text2",
    "Text3",
    {60, 120, 1020, 210},
    {60, 360, 2835, 285},
    {60, 720, 2835, 1815},
    {2940, 360, 2595, 1830},
    {2940, 2220, 2595, 315},
};

// These are the object names given to the controls, so a control renamed below must be renamed
// here too.
const std::array kTabOrder = {"Text3", "File1", "Dir1", "Drive1", "Text1", "Decrypt", "Command2"};

// Adds the keys of the chosen file to a key ring; Cancel goes back to the key panel.
class AddKeyWindow final : public QWidget {
  public:
    explicit AddKeyWindow(AppContext& context) : context_(context) {
        DialogBuilder build(*this, {ObjectNameOf(WindowId::AddKey),
                                    QT_TRANSLATE_NOOP("AddKeyWindow", "Add a Key to a KeyRing"),
                                    5580, 3750, Border::FixedToolWindow, IconOf(Picture::Key)});
        chooser_ = AddFileChooser(build, kChooser, {}, context_);
        build.Caption("Text6", QT_TRANSLATE_NOOP("AddKeyWindow", "(Key Ring) :"),
                      {60, 2820, 1005, 195});
        keyRing_ = build.TextBox("Text1", {60, 3060, 2835, 285});
        auto* ok = build.Button("Decrypt", QT_TRANSLATE_NOOP("AddKeyWindow", "&OK"),
                                {3360, 2760, 1815, 375});
        auto* cancel = build.Button("Command2", QT_TRANSLATE_NOOP("AddKeyWindow", "&Cancel"),
                                    {3360, 3240, 1815, 375});
        build.Finish(kTabOrder);

        PlaceBelowMain(*this, context_);
        connect(ok, &QPushButton::clicked, this, &AddKeyWindow::Ok);
        // Activating a file in the list does the same as OK, with whatever the key ring box holds
        // at that moment.
        connect(chooser_, &FileChooser::FileActivated, this, &AddKeyWindow::Ok);
        connect(cancel, &QPushButton::clicked, this, &AddKeyWindow::Cancel);
    }

  private:
    void Ok() {
        const std::optional<std::string> name = ChosenFileName(context_, *chooser_);
        // Without a file name nothing starts, and the window stays open with its texts.
        if (!name) {
            return;
        }
        // The key ring text is passed on as typed, also when it is empty.
        const AddKeyRequest request{*name, keyRing_->text().toStdString()};
        StartOperationAndClose(*this, context_,
                               BuildAddKeyCommand(request, context_.commandContext()));
    }

    void Cancel() {
        // The key panel is brought up before this window goes, so there is already a window to
        // hand over to.
        ShowWindow(context_, WindowId::KeyPanel);
        CloseAfterHandOver(*this);
    }

    // Held by reference, so the context must outlive the window.
    AppContext& context_;
    FileChooser* chooser_;
    QLineEdit* keyRing_;
};

}  // namespace

QWidget* MakeAddKeyWindow(AppContext& context) {
    return new AddKeyWindow(context);
}

}  // namespace tarn::ui
