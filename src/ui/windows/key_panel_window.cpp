// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/key_panel_window.h"

#include <QLabel>
#include <QPushButton>
#include <array>
#include <variant>

#include "invocation/key_commands.h"
#include "ui/dialog_look.h"
#include "ui/pictures.h"
#include "ui/run_operation.h"
#include "ui/show_window.h"
#include "ui/window_id.h"
#include "ui/windows/key_dialogs.h"

namespace tarn::ui {

namespace {

// Starts a key-ring command that needs no boxes; the panel stays.
struct StartCommand {
    // Shows the key management panel and turns each click into a command, another dialog or a
    // close. A constant table drives it all: the constructor makes one button per row and connects
    // it to Act with that row's action. Act looks at which alternative the variant holds. A
    // command is built and started while the panel stays; a dialog goes through Open, which shows
    // it first and then lets the panel go. Adding a button means adding a table row and its name
    // to the tab order.
    KeyOperation operation;
};

// Opens a key dialog in place of the panel; `make` replaces the window table's maker when the
// dialog opens in another role.
struct OpenDialog {
    WindowId window;
    // Null leaves the choice of maker to ShowWindow. The trust editor row sets it, because its
    // window id is shared with the plain edit dialog and the id alone could not tell the two
    // apart.
    WindowFactory make = nullptr;
};

struct ClosePanel {};

using ButtonAction = std::variant<StartCommand, OpenDialog, ClosePanel>;

struct PanelButton {
    const char* name;
    const char* caption;
    TwipsRect place;
    ButtonAction action;
};

// The size, in twips, of the ten grid buttons. They stand in two columns, at 120 and 3000, with
// rows 600 apart: a button from 120 ends at 2595, which leaves a gap of 405 before the second
// column. Close has its own size.
constexpr int kWide = 2475;
constexpr int kHigh = 315;

// The click handlers keep references into this table, so it has to outlive the window; at
// namespace scope it does.
const std::array<PanelButton, 11> kButtons = {{
    {"Command1",
     QT_TRANSLATE_NOOP("KeyPanelWindow", "&Generate New Key"),
     {120, 180, kWide, kHigh},
     StartCommand{KeyOperation::Generate}},
    {"Command9",
     QT_TRANSLATE_NOOP("KeyPanelWindow", "&Add Key"),
     {120, 780, kWide, kHigh},
     OpenDialog{WindowId::AddKey}},
    {"Command8",
     QT_TRANSLATE_NOOP("KeyPanelWindow", "&Remove Key"),
     {120, 1380, kWide, kHigh},
     OpenDialog{WindowId::RemoveKey}},
    {"Command7",
     QT_TRANSLATE_NOOP("KeyPanelWindow", "&Change UserID or Password"),
     {120, 1980, kWide, kHigh},
     OpenDialog{WindowId::EditKey}},
    {"Command6",
     QT_TRANSLATE_NOOP("KeyPanelWindow", "&Extract Key "),
     {120, 2580, kWide, kHigh},
     OpenDialog{WindowId::ExtractKey}},
    {"Command5",
     QT_TRANSLATE_NOOP("KeyPanelWindow", "&View Keys"),
     {3000, 180, kWide, kHigh},
     OpenDialog{WindowId::ViewKeys}},
    {"Command4",
     QT_TRANSLATE_NOOP("KeyPanelWindow", "C&heck Signatures"),
     {3000, 780, kWide, kHigh},
     StartCommand{KeyOperation::CheckSignatures}},
    {"Command3",
     QT_TRANSLATE_NOOP("KeyPanelWindow", "&Sign a Key"),
     {3000, 1380, kWide, kHigh},
     OpenDialog{WindowId::SignKey}},
    {"Command10",
     QT_TRANSLATE_NOOP("KeyPanelWindow", "Re&move Signature"),
     {3000, 1980, kWide, kHigh},
     OpenDialog{WindowId::RemoveSignature}},
    {"Command11",
     QT_TRANSLATE_NOOP("KeyPanelWindow", "Edit &User Trust Parameters"),
     {3000, 2580, kWide, kHigh},
     OpenDialog{WindowId::EditKey, &MakeTrustEditorWindow}},
    {"Command2",
     QT_TRANSLATE_NOOP("KeyPanelWindow", "&Close"),
     {1800, 3120, 2055, 495},
     ClosePanel{}},
}};

// Row by row, as the buttons are read.
const std::array kTabOrder = {"Command1", "Command5",  "Command9", "Command4",
                              "Command8", "Command3",  "Command7", "Command10",
                              "Command6", "Command11", "Command2"};

// Eleven buttons: two start a key-ring command at once, eight open a key dialog in place of the
// panel, one closes it.
class KeyPanelWindow final : public QWidget {
  public:
    explicit KeyPanelWindow(AppContext& context) : context_(context) {
        DialogBuilder build(*this, {ObjectNameOf(WindowId::KeyPanel),
                                    QT_TRANSLATE_NOOP("KeyPanelWindow", "Key Management"), 5580,
                                    3735, Border::FixedSingle, IconOf(Picture::Key), kDarkGrey});
        for (const PanelButton& row : kButtons) {
            auto* button = build.Button(row.name, row.caption, row.place);
            // The row is captured by reference and read at the click, long after the loop has
            // ended. That holds because the loop variable refers to the table's own element;
            // iterating by value would leave the handler with a dangling reference.
            connect(button, &QPushButton::clicked, this, [this, &row] { Act(row.action); });
        }
        auto* picture = build.Add<QLabel>("Picture1", {5040, 3390, 480, 480});
        picture->setPixmap(PixmapOf(Picture::Key, SizeFromTwips(480, 480)));
        build.Finish(kTabOrder);

        PlaceBelowMain(*this, context_);
    }

  private:
    void Act(const ButtonAction& action) {
        if (const auto* start = std::get_if<StartCommand>(&action)) {
            // The empty second argument stands for the input a dialog would have gathered:
            // generating a key and checking signatures take nothing from the panel.
            StartOperation(context_,
                           BuildKeyCommand(start->operation, {}, context_.commandContext()));
        } else if (const auto* open = std::get_if<OpenDialog>(&action)) {
            Open(*open);
        } else {
            close();
        }
    }

    void Open(const OpenDialog& dialog) {
        // A dialog already open only comes forward, in the role it was opened in.
        if (dialog.make != nullptr) {
            ShowWindow(context_, dialog.window, dialog.make);
        } else {
            ShowWindow(context_, dialog.window);
        }
        CloseAfterHandOver(*this);
    }

    AppContext& context_;
};

}  // namespace

QWidget* MakeKeyPanelWindow(AppContext& context) {
    return new KeyPanelWindow(context);
}

}  // namespace tarn::ui
