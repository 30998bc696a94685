// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/encrypt_window.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <array>

#include "invocation/file_commands.h"
#include "ui/dialog_look.h"
#include "ui/file_chooser.h"
#include "ui/key_ring_names.h"
#include "ui/pictures.h"
#include "ui/run_operation.h"
#include "ui/show_window.h"
#include "ui/window_id.h"

namespace tarn::ui {

namespace {

// Left, top, width and height in twips. The left column ends at 60 + 2655 = 2715, 45 short of the
// right one at 2760.
const FileChooserLayout kChooser = {
    "Text3",
    "Text2",
    {60, 120, 975, 210},
    {60, 375, 2655, 285},
    {60, 720, 2655, 1815},
    {2760, 375, 2775, 1830},
    {2760, 2220, 2775, 315},
};

// Text1, the user ID box, comes after the Idea tick that shows or hides it. Qt passes over a
// hidden or disabled box, so with Idea ticked Tab goes from Check4 straight to OK.
const std::array kTabOrder = {"Text2",  "File1",  "Dir1",  "Drive1",  "Check1",  "Check2",
                              "Check3", "Check4", "Text1", "Decrypt", "Command2"};

// Encrypts the chosen file to user IDs, or conventionally when Idea is ticked.
class EncryptWindow final : public QWidget {
  public:
    explicit EncryptWindow(AppContext& context) : context_(context) {
        DialogBuilder build(*this, {ObjectNameOf(WindowId::Encrypt),
                                    QT_TRANSLATE_NOOP("EncryptWindow", "Encrypt a File "), 5580,
                                    4125, Border::FixedToolWindow, IconOf(Picture::ClosedPadlock)});
        chooser_ = AddFileChooser(build, kChooser, {}, context_);
        ascii_ = build.CheckBox("Check1", QT_TRANSLATE_NOOP("EncryptWindow", "&ASCII Output"),
                                {240, 2700, 1275, 375});
        wipe_ =
            build.CheckBox("Check2", QT_TRANSLATE_NOOP("EncryptWindow", "&Wipe Out the Original"),
                           {240, 3000, 1815, 435});
        sign_ = build.CheckBox("Check3", QT_TRANSLATE_NOOP("EncryptWindow", "&Sign the Output"),
                               {240, 3300, 1515, 375});
        idea_ =
            build.CheckBox("Check4", QT_TRANSLATE_NOOP("EncryptWindow", "&Idea (TM) Encryption"),
                           {240, 3660, 1875, 315});
        // Kept in a member, unlike the captions of other windows, because it is shown and hidden
        // together with its box.
        userIdCaption_ = build.Caption("Text4", QT_TRANSLATE_NOOP("EncryptWindow", "User(s) ID"),
                                       {2760, 2820, 1515, 255});
        userIds_ = build.TextBox("Text1", {2760, 3000, 2775, 285});
        MarkAsRequired(*userIds_);
        // Offers names for several recipients in one box, where the key dialogs offer them for a
        // single user ID.
        OfferKeyRingNames(*userIds_, OfferedKeys::Recipients, UserIdBox::SeveralUserIds);
        auto* ok = build.Button("Decrypt", QT_TRANSLATE_NOOP("EncryptWindow", "&OK"),
                                {2220, 3510, 1515, 375});
        auto* cancel = build.Button("Command2", QT_TRANSLATE_NOOP("EncryptWindow", "&Cancel"),
                                    {3900, 3510, 1515, 375});
        build.Finish(kTabOrder);

        PlaceBelowMain(*this, context_);
        const AppSettings& settings = context_.settings;
        ascii_->setChecked(IsSet(settings.ascii));
        wipe_->setChecked(IsSet(settings.wipe));
        sign_->setChecked(IsSet(settings.sign));
        idea_->setChecked(IsSet(settings.idea));
        // Needed at the start: the ticks above are set before toggled is connected, and toggled is
        // not sent at all when a box keeps its state. Without this call a window opened with Idea
        // set would still show the user ID box.
        ShowUserIdsUnlessIdea();

        // However the tick changes: a click, a key, a screen reader's action.
        connect(idea_, &QCheckBox::toggled, this, &EncryptWindow::ShowUserIdsUnlessIdea);
        connect(ok, &QPushButton::clicked, this, &EncryptWindow::Ok);
        // Activating a file starts the encryption at once, with the ticks and user IDs as they
        // stand.
        connect(chooser_, &FileChooser::FileActivated, this, &EncryptWindow::Ok);
        connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    }

  private:
    // Brings the user ID box and its caption in line with the Idea tick. Ticked, toUsers is false
    // and both disappear; unticked, they come back. The text is not cleared, so user IDs typed
    // before are there again.
    void ShowUserIdsUnlessIdea() {
        const bool toUsers = !idea_->isChecked();
        userIds_->setEnabled(toUsers);
        userIds_->setVisible(toUsers);
        userIdCaption_->setVisible(toUsers);
    }

    void Ok() {
        const std::optional<std::string> name = ChosenFileName(context_, *chooser_);
        // Without a file name nothing starts and the window keeps its entries.
        if (!name) {
            return;
        }
        // Matched by position: the order ascii, wipe, sign, idea must follow the request's fields,
        // since swapped bools would still compile. The user IDs go along even when the box is
        // hidden; the idea flag beside them tells the command builder which way was chosen.
        const EncryptRequest request{*name,
                                     userIds_->text().toStdString(),
                                     ascii_->isChecked(),
                                     wipe_->isChecked(),
                                     sign_->isChecked(),
                                     idea_->isChecked()};
        // The command is built while the arguments are worked out, so it is complete before the
        // call can close the window.
        StartOperationAndClose(*this, context_,
                               BuildEncryptCommand(request, context_.commandContext()));
    }

    // The context must outlive the window, and the constructor must set the pointers below before
    // ShowUserIdsUnlessIdea or Ok uses them.
    AppContext& context_;
    FileChooser* chooser_;
    QCheckBox* ascii_;
    QCheckBox* wipe_;
    QCheckBox* sign_;
    QCheckBox* idea_;
    QLineEdit* userIdCaption_;
    QLineEdit* userIds_;
};

}  // namespace

QWidget* MakeEncryptWindow(AppContext& context) {
    return new EncryptWindow(context);
}

}  // namespace tarn::ui
