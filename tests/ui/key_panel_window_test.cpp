/*
 * Drives the key management panel by clicking its buttons by name and checks the outcome in three
 * places: the command lines kept in starter, the messages shown, and the windows that context has
 * open. The buttons behave in three ways. Generate and check start a command and leave the panel
 * up, the dialog buttons replace the panel with another window, and Command2 only closes it. Each
 * test opens its own panel through ShowByName before it clicks.
 */
#include "ui/key_panel_window.h"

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
using testing::ShowByName;

class KeyPanelWindowTest : public testing::WindowTest {
  protected:
    // Pairs the command text with the test's folder, so a command started from another folder
    // fails the comparison too.
    CommandLine InOwnFolder(const std::string& text) const { return {text, own.path().string()}; }
};

TEST_F(KeyPanelWindowTest, GenerateAndCheckStartAtOnceAndThePanelStays) {
    QWidget& panel = ShowByName(context, "Form5");
    Click(panel, "Command1");
    // The repeated click must be recorded again: a command already started does not block the next
    // one.
    Click(panel, "Command1");
    Click(panel, "Command4");
    EXPECT_EQ(starter.started, (std::vector<CommandLine>{InOwnFolder("SRUN.BAT -kg +nomanual"),
                                                         InOwnFolder("SRUN.BAT -kg +nomanual"),
                                                         InOwnFolder("SRUN.BAT -kc")}));
    EXPECT_EQ(OpenWindow(context, "Form5"), &panel);
    EXPECT_TRUE(messages.shown.empty());

    // From here each start fails, which must give one file error and still leave the panel open.
    starter.succeed = false;
    Click(panel, "Command4");
    EXPECT_EQ(messages.shown, std::vector<Message>{messages::FileError()});
    EXPECT_EQ(OpenWindow(context, "Form5"), &panel);
}

TEST_F(KeyPanelWindowTest, EachDialogButtonOpensItsDialogInPlaceOfThePanel) {
    const struct {
        const char* button;
        const char* caption;
        const char* dialog;
    } cases[] = {
        {"Command9", "&Add Key", "Pkluc"},
        {"Command8", "&Remove Key", "Okluc"},
        {"Command7", "&Change UserID or Password", "Zmeno"},
        {"Command6", "&Extract Key ", "Kkluc"},
        {"Command5", "&View Keys", "PZvazok"},
        {"Command3", "&Sign a Key", "PodpisK"},
        {"Command10", "Re&move Signature", "OSKluc"},
        {"Command11", "Edit &User Trust Parameters", "Zmeno"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // QPointer turns null only when the widget is destroyed, so the check below tells a
        // deleted panel from a hidden one.
        QPointer<QWidget> panel = &ShowByName(context, "Form5");
        EXPECT_EQ(Find<QPushButton>(*panel, c.button).text(), c.caption);
        Click(*panel, c.button);
        testing::Settle();
        EXPECT_TRUE(panel.isNull());
        QWidget* dialog = OpenWindow(context, c.dialog);
        ASSERT_NE(dialog, nullptr);
        // Command7 and Command11 both lead to Zmeno, so a dialog left open could satisfy the later
        // row even if its button did nothing.
        dialog->close();
    }
    EXPECT_TRUE(starter.started.empty());
}

TEST_F(KeyPanelWindowTest, AddKeyComesBackToThePanelOnCancelOnly) {
    Click(ShowByName(context, "Form5"), "Command9");
    // Cancelling brings the panel back, which the next line needs to click Command9 again.
    Click(testing::Opened(context, "Pkluc"), "Command2");
    Click(testing::Opened(context, "Form5"), "Command9");
    QWidget& addKey = testing::Opened(context, "Pkluc");
    EXPECT_EQ(OpenWindow(context, "Form5"), nullptr);
    testing::Type(addKey, "Text3", QString::fromStdString(Own("bob.asc")));
    // With a file named, OK starts one program and closes the dialog, and this time the panel does
    // not return.
    Click(addKey, "Decrypt");
    EXPECT_EQ(starter.started.size(), 1u);
    EXPECT_EQ(OpenWindow(context, "Pkluc"), nullptr);
    EXPECT_EQ(OpenWindow(context, "Form5"), nullptr);
}

TEST_F(KeyPanelWindowTest, CloseClosesThePanelAndItOpensDarkWithItsKey) {
    QWidget* panel = &ShowByName(context, "Form5");
    EXPECT_EQ(panel->windowTitle(), "Key Management");
    EXPECT_EQ(Find<QFrame>(*panel, "Frame1").palette().color(QPalette::Window), ui::kDarkGrey);
    // Qt gives a null pixmap, not an error, when an image cannot be loaded, so it has to be
    // checked here.
    EXPECT_FALSE(Find<QLabel>(*panel, "Picture1").pixmap().isNull());
    Click(*panel, "Command2");
    EXPECT_EQ(OpenWindow(context, "Form5"), nullptr);
    EXPECT_TRUE(starter.started.empty());
}

}  // namespace
}  // namespace tarn
