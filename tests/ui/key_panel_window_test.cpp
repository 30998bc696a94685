// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/key_panel_window.h"

#include <QLabel>
#include <QPointer>

#include "messages/messages.h"
#include "support/window_flow.h"
#include "ui/dialog_look.h"

namespace tarn {
namespace {

using testing::Click;
using testing::Find;
using testing::OpenWindow;
using testing::ShowAndWait;
using ui::WindowId;
namespace key_panel = testing::key_panel;

// Clicks through the key management panel and checks what each button leaves behind: commands
// handed to the starter, messages shown and windows open. Some buttons start a command and leave
// the panel up, while others open a dialog that takes its place. The tests look windows up by
// WindowId in the shared context, where a null result means that no such window is open.
class KeyPanelWindowTest : public testing::WindowTest {
  protected:
    // The folder is part of the comparison, so the right command started in another folder still
    // fails.
    CommandLine InOwnFolder(const std::string& text) const { return {text, own.path().string()}; }
};

TEST_F(KeyPanelWindowTest, GenerateAndCheckStartAtOnceAndThePanelStays) {
    QWidget& panel = ShowAndWait(context, WindowId::KeyPanel);
    Click(panel, key_panel::kGenerate);
    // A second click must start a second run: the list below expects the same command twice.
    Click(panel, key_panel::kGenerate);
    Click(panel, key_panel::kCheckSignatures);
    EXPECT_EQ(starter.started, (std::vector<CommandLine>{InOwnFolder("SRUN.BAT -kg +nomanual"),
                                                         InOwnFolder("SRUN.BAT -kg +nomanual"),
                                                         InOwnFolder("SRUN.BAT -kc")}));
    // Comparing addresses shows that this is the same panel, not one closed and opened anew.
    EXPECT_EQ(OpenWindow(context, WindowId::KeyPanel), &panel);
    EXPECT_TRUE(messages.shown.empty());

    // From here on starting fails. No message was shown before, so the list must hold exactly this
    // one, and the panel must survive the failure too.
    starter.succeed = false;
    Click(panel, key_panel::kCheckSignatures);
    EXPECT_EQ(messages.shown, std::vector<Message>{messages::FileError()});
    EXPECT_EQ(OpenWindow(context, WindowId::KeyPanel), &panel);
}

TEST_F(KeyPanelWindowTest, EachDialogButtonOpensItsDialogInPlaceOfThePanel) {
    // Captions are compared raw, with the & that marks the shortcut letter and the blank that ends
    // "&Extract Key ". Two rows share WindowId::EditKey, so only the title tells those dialogs
    // apart.
    const struct {
        const char* button;
        const char* caption;
        WindowId dialog;
        const char* title;
    } cases[] = {
        {key_panel::kAddKey, "&Add Key", WindowId::AddKey, "Add a Key to a KeyRing"},
        {key_panel::kRemoveKey, "&Remove Key", WindowId::RemoveKey, "Remove a Key from KeyRing"},
        {key_panel::kEditKey, "&Change UserID or Password", WindowId::EditKey,
         "Change Password or User ID"},
        {key_panel::kExtractKey, "&Extract Key ", WindowId::ExtractKey, "Extract a Key to a File"},
        {key_panel::kViewKeys, "&View Keys", WindowId::ViewKeys, "View the Contents of a KeyRing"},
        {key_panel::kSignKey, "&Sign a Key", WindowId::SignKey, "Sign Someone's Public Key"},
        {key_panel::kRemoveSignature, "Re&move Signature", WindowId::RemoveSignature,
         "Remove User's Signature on a KeyRing"},
        {key_panel::kEditTrust, "Edit &User Trust Parameters", WindowId::EditKey,
         "Edit User Trust Parameters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // The QPointer turns null when the panel is destroyed, so the wait below needs it deleted,
        // not merely hidden.
        QPointer<QWidget> panel = &ShowAndWait(context, WindowId::KeyPanel);
        EXPECT_EQ(Find<QPushButton>(*panel, c.button).text(), c.caption);
        Click(*panel, c.button);
        // It closes once the dialog has taken its place as the active window.
        EXPECT_TRUE(QTest::qWaitFor([&] { return panel.isNull(); }, testing::kWaitMs));
        QWidget* dialog = OpenWindow(context, c.dialog);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), c.title);
        // Closed so that a later row with the same WindowId doesn't find this dialog.
        dialog->close();
    }
    EXPECT_TRUE(starter.started.empty());
}

TEST_F(KeyPanelWindowTest, AddKeyComesBackToThePanelOnCancelOnly) {
    QWidget& panel = ShowAndWait(context, WindowId::KeyPanel);
    Click(panel, key_panel::kAddKey);
    EXPECT_TRUE(testing::Closes(panel));
    QWidget& cancelled = testing::Opened(context, WindowId::AddKey);
    Click(cancelled, testing::kCancel);
    EXPECT_TRUE(testing::Closes(cancelled));
    // Nothing in the test opens this panel: cancelling the dialog has to bring it back.
    QWidget& again = testing::Opened(context, WindowId::KeyPanel);
    Click(again, key_panel::kAddKey);
    EXPECT_TRUE(testing::Closes(again));
    QWidget& addKey = testing::Opened(context, WindowId::AddKey);
    EXPECT_EQ(OpenWindow(context, WindowId::KeyPanel), nullptr);
    testing::Type(addKey, testing::add_key::kFileName, QString::fromStdString(Own("bob.asc")));
    Click(addKey, testing::kOk);
    // One start in all, so the cancelled dialog before it started nothing.
    EXPECT_EQ(starter.started.size(), 1u);
    EXPECT_TRUE(testing::Closes(addKey));
    EXPECT_EQ(OpenWindow(context, WindowId::AddKey), nullptr);
    // After OK the panel stays away, unlike after Cancel.
    EXPECT_EQ(OpenWindow(context, WindowId::KeyPanel), nullptr);
}

TEST_F(KeyPanelWindowTest, CloseClosesThePanelAndItOpensDarkWithItsKey) {
    QWidget* panel = &ShowAndWait(context, WindowId::KeyPanel);
    EXPECT_EQ(panel->windowTitle(), "Key Management");
    EXPECT_EQ(Find<QFrame>(*panel, testing::kFrame).palette().color(QPalette::Window),
              ui::kDarkGrey);
    // A picture that failed to load would leave a null pixmap.
    EXPECT_FALSE(Find<QLabel>(*panel, key_panel::kPicture).pixmap().isNull());
    Click(*panel, key_panel::kClose);
    EXPECT_EQ(OpenWindow(context, WindowId::KeyPanel), nullptr);
    EXPECT_TRUE(starter.started.empty());
}

}  // namespace
}  // namespace tarn
