// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/key_dialogs.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "invocation/key_commands.h"
#include "ui/dialog_look.h"
#include "ui/key_ring_names.h"
#include "ui/pictures.h"
#include "ui/run_operation.h"
#include "ui/show_window.h"
#include "ui/window_id.h"

namespace tarn::ui {

namespace {

// One box of a key dialog with the caption to its left. Captions end where their box begins.
struct KeyBox {
    const char* caption;
    // In twips. A caption has no width here: AddBoxes works it out from the left edge of the box.
    int captionLeft;
    int captionTop;
    int boxLeft;
    int boxTop;
    // The string of KeyFields that takes this box's text. With it Ok can fill the fields in one
    // loop, without knowing which dialog it serves.
    std::string KeyFields::*field;
    // Without a value, as for key ring and key file boxes, AddBoxes offers no names.
    std::optional<OfferedKeys> offers = std::nullopt;  // the user IDs a user-ID box offers
};

// The edit dialog doubles as the trust editor, which only its caption tells apart.
enum class Opening { Plain, AsTrustEditor };

// One row of the table: what sets a key dialog apart from the others. KeyDialogWindow builds
// itself from it, so a new dialog of this sort needs a row and a maker but no class of its own.
struct KeyDialog {
    WindowId window;
    const char* caption;
    int heightTwips;
    KeyOperation operation;
    // At most three, as there are names for three: AddBoxes throws std::out_of_range on a fourth.
    // A dialog with hidesOnCancel needs at least one, because Cancel puts the focus in the first
    // box.
    std::vector<KeyBox> boxes;  // Text1, Text2, Text3 in this order
    TwipsRect ok;
    TwipsRect cancel;
    const char* cancelCaption = QT_TRANSLATE_NOOP("KeyDialogs", "&Cancel");
    bool hidesOnCancel = false;  // keeps its texts and place for the next opening
    // Lets the user type in the captions too; Ok reads only the boxes, so such text never reaches
    // the command.
    bool editableCaptions = false;
    bool asciiBox = false;               // "&Ascii Output", ticked from xascii
    const char* trustCaption = nullptr;  // the caption when opened as the trust editor
};

// Sizes in twips shared by the dialogs, so a row gives positions only. The box furthest right ends
// at 2340 + 2295 = 4635, inside the window width of 5580.
constexpr int kBoxWidth = 2295;
constexpr int kBoxHeight = 285;
constexpr int kCaptionHeight = 225;
constexpr int kCaptionGap = 60;
constexpr int kButtonWidth = 1815;
constexpr int kButtonHeight = 375;

constexpr TwipsRect ButtonAt(int left, int top) {
    return {left, top, kButtonWidth, kButtonHeight};
}

// The macro only marks a text for translation and leaves it as it is. Its context, "KeyDialogs",
// must be the one the text is later looked up in.
const char* const kUserId = QT_TRANSLATE_NOOP("KeyDialogs", "User ID :");
const char* const kKeyRing = QT_TRANSLATE_NOOP("KeyDialogs", "(Key Ring) :");

// Built on the first call and kept until the program ends, so the references that KeyDialogOf
// hands out and the windows keep stay valid. Rows are found by their window, not by their place.
// Fields left out of a row take the defaults in KeyDialog.
const std::array<KeyDialog, 6>& KeyDialogs() {
    static const std::array<KeyDialog, 6> table = {{
        {.window = WindowId::RemoveKey,
         .caption = QT_TRANSLATE_NOOP("KeyDialogs", "Remove a Key from KeyRing"),
         .heightTwips = 1830,
         .operation = KeyOperation::Remove,
         .boxes = {{kUserId, 1080, 300, 2280, 240, &KeyFields::userId, OfferedKeys::Any},
                   {kKeyRing, 1080, 780, 2280, 720, &KeyFields::keyRing}},
         .ok = ButtonAt(720, 1260),
         .cancel = ButtonAt(3060, 1260),
         .cancelCaption = QT_TRANSLATE_NOOP("KeyDialogs", "&Zrusit"),
         .hidesOnCancel = true},
        {.window = WindowId::EditKey,
         .caption = QT_TRANSLATE_NOOP("KeyDialogs", "Change Password or User ID"),
         .heightTwips = 1770,
         .operation = KeyOperation::Edit,
         .boxes = {{kUserId, 1080, 240, 2340, 180, &KeyFields::userId, OfferedKeys::Own},
                   {kKeyRing, 1080, 720, 2340, 660, &KeyFields::keyRing}},
         .ok = ButtonAt(720, 1200),
         .cancel = ButtonAt(3060, 1200),
         .trustCaption = QT_TRANSLATE_NOOP("KeyDialogs", "Edit User Trust Parameters")},
        {.window = WindowId::ViewKeys,
         .caption = QT_TRANSLATE_NOOP("KeyDialogs", "View the Contents of a KeyRing"),
         .heightTwips = 1755,
         .operation = KeyOperation::View,
         .boxes = {{QT_TRANSLATE_NOOP("KeyDialogs", "(User ID) :"), 960, 300, 2220, 240,
                    &KeyFields::userId, OfferedKeys::Any},
                   {kKeyRing, 960, 780, 2220, 720, &KeyFields::keyRing}},
         .ok = ButtonAt(600, 1200),
         .cancel = ButtonAt(2940, 1200),
         .editableCaptions = true},
        {.window = WindowId::RemoveSignature,
         .caption = QT_TRANSLATE_NOOP("KeyDialogs", "Remove User's Signature on a KeyRing"),
         .heightTwips = 1755,
         .operation = KeyOperation::RemoveSignature,
         .boxes = {{kUserId, 960, 240, 2220, 180, &KeyFields::userId, OfferedKeys::Any},
                   {kKeyRing, 960, 720, 2220, 660, &KeyFields::keyRing}},
         .ok = ButtonAt(660, 1200),
         .cancel = ButtonAt(3000, 1200)},
        {.window = WindowId::SignKey,
         .caption = QT_TRANSLATE_NOOP("KeyDialogs", "Sign Someone's Public Key"),
         .heightTwips = 2490,
         .operation = KeyOperation::Sign,
         .boxes = {{QT_TRANSLATE_NOOP("KeyDialogs", "His/Her User ID :"), 840, 300, 2280, 240,
                    &KeyFields::userId, OfferedKeys::Any},
                   {QT_TRANSLATE_NOOP("KeyDialogs", "(Your User ID) :"), 840, 780, 2280, 720,
                    &KeyFields::ownUserId, OfferedKeys::Own},
                   {kKeyRing, 840, 1260, 2280, 1200, &KeyFields::keyRing}},
         .ok = ButtonAt(720, 1860),
         .cancel = ButtonAt(3060, 1860)},
        {.window = WindowId::ExtractKey,
         .caption = QT_TRANSLATE_NOOP("KeyDialogs", "Extract a Key to a File"),
         .heightTwips = 2715,
         .operation = KeyOperation::Extract,
         .boxes = {{kUserId, 1005, 270, 2205, 210, &KeyFields::userId, OfferedKeys::Any},
                   {QT_TRANSLATE_NOOP("KeyDialogs", "(Key File) :"), 1005, 750, 2205, 690,
                    &KeyFields::keyFile},
                   {kKeyRing, 1005, 1230, 2205, 1170, &KeyFields::keyRing}},
         .ok = ButtonAt(720, 2160),
         .cancel = ButtonAt(3000, 2160),
         .asciiBox = true},
    }};
    return table;
}

// Returns a reference into the static table. An id without a row is a programming error and
// throws, rather than opening an empty dialog.
const KeyDialog& KeyDialogOf(WindowId window) {
    for (const KeyDialog& dialog : KeyDialogs()) {
        if (dialog.window == window) {
            return dialog;
        }
    }
    throw std::logic_error(std::string("no key dialog ") + ObjectNameOf(window));
}

// Box and caption of one row share an index: Text1 goes with Text4, Text2 with Text5, Text3 with
// Text6.
constexpr std::array<const char*, 3> kBoxNames = {"Text1", "Text2", "Text3"};
constexpr std::array<const char*, 3> kCaptionNames = {"Text4", "Text5", "Text6"};

// The boxes from the top, the ASCII box under them, then OK and Cancel.
std::vector<const char*> TabOrderOf(const KeyDialog& dialog) {
    // Takes as many names as the dialog has boxes. ExtractKey gives Text1, Text2, Text3, Check1,
    // Decrypt, Command2; SignKey gives the same without Check1.
    std::vector<const char*> order(kBoxNames.begin(), kBoxNames.begin() + dialog.boxes.size());
    if (dialog.asciiBox) {
        order.push_back("Check1");
    }
    order.push_back("Decrypt");
    order.push_back("Command2");
    return order;
}

// Asks for the user IDs and key ring of one key-ring command and starts it; Cancel goes back
// to the key panel.
class KeyDialogWindow final : public QWidget {
  public:
    // Keeps a reference to the row, which must therefore outlive the window. The operation is
    // settled here once: opened as the trust editor, the edit dialog runs EditTrust in place of
    // its row's Edit.
    KeyDialogWindow(AppContext& context, const KeyDialog& dialog, Opening opening)
        : context_(context),
          dialog_(dialog),
          operation_(opening == Opening::AsTrustEditor ? KeyOperation::EditTrust
                                                       : dialog.operation) {
        DialogBuilder build(*this,
                            {ObjectNameOf(dialog.window), dialog.caption, 5580, dialog.heightTwips,
                             Border::FixedToolWindow, IconOf(Picture::Key)});
        AddBoxes(build, opening);
        // In the other dialogs ascii_ stays null, which Load and Ok test before using it.
        if (dialog.asciiBox) {
            ascii_ = build.CheckBox("Check1", QT_TRANSLATE_NOOP("KeyDialogs", "&Ascii Output"),
                                    {1020, 1800, 1275, 255});
        }
        auto* ok = build.Button("Decrypt", QT_TRANSLATE_NOOP("KeyDialogs", "&OK"), dialog.ok);
        auto* cancel = build.Button("Command2", dialog.cancelCaption, dialog.cancel);
        // Comes after the controls are made, since the tab order refers to them by name.
        build.Finish(TabOrderOf(dialog));

        Load(opening);
        connect(ok, &QPushButton::clicked, this, &KeyDialogWindow::Ok);
        connect(cancel, &QPushButton::clicked, this, &KeyDialogWindow::Cancel);
    }

  private:
    void AddBoxes(DialogBuilder& build, Opening opening) {
        for (std::size_t i = 0; i < dialog_.boxes.size(); ++i) {
            const KeyBox& box = dialog_.boxes[i];
            // The width reaches to 60 twips before the box. For the first row of SignKey it is
            // 2280 - 840 - 60 = 1380, so the caption ends at 2220 and the box begins at 2280.
            auto* caption =
                build.Caption(kCaptionNames.at(i), box.caption,
                              {box.captionLeft, box.captionTop,
                               box.boxLeft - box.captionLeft - kCaptionGap, kCaptionHeight});
            // ClickFocus lets a mouse click put the cursor in the caption but keeps the caption
            // out of the Tab order.
            if (dialog_.editableCaptions) {
                caption->setReadOnly(false);
                caption->setFocusPolicy(Qt::ClickFocus);
            }
            // Added in the order of the row's boxes; Ok relies on both lists having the same
            // index.
            boxes_.push_back(
                build.TextBox(kBoxNames.at(i), {box.boxLeft, box.boxTop, kBoxWidth, kBoxHeight}));
            if (box.offers) {
                // Changing a pass phrase or user ID is for one's own key; trust is for anyone's.
                const OfferedKeys offers =
                    opening == Opening::AsTrustEditor ? OfferedKeys::Any : *box.offers;
                OfferKeyRingNames(*boxes_.back(), offers, UserIdBox::OneUserId);
            }
        }
    }

    void Load(Opening opening) {
        PlaceBelowMain(*this, context_);
        // Replaces the title the builder was given. setWindowTitle takes a finished text, so the
        // translation is looked up here. A dialog without a trust caption keeps its own title.
        if (dialog_.trustCaption != nullptr && opening == Opening::AsTrustEditor) {
            setWindowTitle(QCoreApplication::translate("KeyDialogs", dialog_.trustCaption));
        }
        if (ascii_ != nullptr) {
            ascii_->setChecked(IsSet(context_.settings.xascii));
        }
    }

    // Copies each box into the field its row names, then builds and starts the command. For
    // SignKey the second box goes to ownUserId. Fields without a box in this dialog keep what
    // KeyFields starts with, and texts are passed on as typed, also when empty.
    void Ok() {
        KeyFields fields;
        for (std::size_t i = 0; i < boxes_.size(); ++i) {
            fields.*(dialog_.boxes[i].field) = boxes_[i]->text().toStdString();
        }
        // The null test comes first, so a dialog without the box gives false.
        fields.asciiOutput = ascii_ != nullptr && ascii_->isChecked();
        // Uses operation_, not the row's operation; otherwise the trust editor would run the plain
        // edit command.
        StartOperationAndClose(*this, context_,
                               BuildKeyCommand(operation_, fields, context_.commandContext()));
    }

    void Cancel() {
        ShowWindow(context_, WindowId::KeyPanel);
        // Only RemoveKey hides. Its window lives on, and as Load runs only in the constructor, a
        // later showing neither places it again nor changes its texts.
        if (dialog_.hidesOnCancel) {
            // Shown again, it starts in its first box, so an Enter cannot repeat what the
            // button last pressed did.
            boxes_.front()->setFocus(Qt::OtherFocusReason);
            hide();
        } else {
            CloseAfterHandOver(*this);
        }
    }

    AppContext& context_;
    const KeyDialog& dialog_;
    const KeyOperation operation_;  // the trust editor's command is named apart in its title
    // Text1 onwards, index for index with dialog_.boxes.
    std::vector<QLineEdit*> boxes_;
    QCheckBox* ascii_ = nullptr;
};

// The one place where key dialogs are made; the makers below differ only in the id and opening
// they pass.
QWidget* MakeKeyDialog(AppContext& context, WindowId window, Opening opening = Opening::Plain) {
    return new KeyDialogWindow(context, KeyDialogOf(window), opening);
}

}  // namespace

// Takes the context alone, like the makers below, and so fits WindowFactory.
QWidget* MakeRemoveKeyWindow(AppContext& context) {
    return MakeKeyDialog(context, WindowId::RemoveKey);
}

QWidget* MakeEditKeyWindow(AppContext& context) {
    return MakeKeyDialog(context, WindowId::EditKey);
}

// Shares the row and object name of the edit dialog; the opening changes the title, the command
// and the user IDs offered.
QWidget* MakeTrustEditorWindow(AppContext& context) {
    return MakeKeyDialog(context, WindowId::EditKey, Opening::AsTrustEditor);
}

QWidget* MakeViewKeysWindow(AppContext& context) {
    return MakeKeyDialog(context, WindowId::ViewKeys);
}

QWidget* MakeRemoveSignatureWindow(AppContext& context) {
    return MakeKeyDialog(context, WindowId::RemoveSignature);
}

QWidget* MakeSignKeyWindow(AppContext& context) {
    return MakeKeyDialog(context, WindowId::SignKey);
}

QWidget* MakeExtractKeyWindow(AppContext& context) {
    return MakeKeyDialog(context, WindowId::ExtractKey);
}

}  // namespace tarn::ui
