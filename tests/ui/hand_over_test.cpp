// SPDX-License-Identifier: GPL-3.0-or-later
// A window that gives its place to a console or to another window leaves the activation to it:
// it closes only once that one has taken it, so no other Tarn window is handed the activation in
// between (a screen reader would follow it there, and never read the console or announce the
// window twice).
#include "messages/messages.h"
#include "support/window_flow.h"

namespace tarn {
namespace {

using testing::Click;
using testing::kOk;
using testing::Opened;
using testing::ShowAndWait;
using ui::WindowId;

// Each window that starts a console, and what it needs before OK starts one.
struct Starting {
    WindowId window;
    bool fileChosen;
    const char* userIdBox;  // typed in with "Bob" when not null
};

constexpr Starting kStarting[] = {
    {WindowId::Encrypt, true, testing::encrypt::kUserIds},
    {WindowId::Decrypt, true, nullptr},
    {WindowId::Sign, true, nullptr},
    {WindowId::Wipe, true, nullptr},
    {WindowId::AddKey, true, nullptr},
    {WindowId::RemoveKey, false, testing::key_dialog::kUserId},
    {WindowId::EditKey, false, testing::key_dialog::kUserId},
    {WindowId::ViewKeys, false, testing::key_dialog::kUserId},
    {WindowId::RemoveSignature, false, testing::key_dialog::kUserId},
    {WindowId::SignKey, false, testing::key_dialog::kUserId},
    {WindowId::ExtractKey, false, testing::key_dialog::kUserId},
};

class HandOverTest : public testing::WindowTest {
  protected:
    void SetUp() override { testing::WriteFile(own / "a.txt", "x"); }

    QWidget& ReadyToStart(const Starting& starting) {
        QWidget& window = ShowAndWait(context, starting.window);
        if (starting.fileChosen) {
            testing::ClickFile(window, "a.txt");
        }
        if (starting.userIdBox != nullptr) {
            testing::Type(window, starting.userIdBox, QStringLiteral("Bob"));
        }
        return window;
    }

    // Another window of the desktop, as the console's terminal is; gone with the test's windows.
    void ActivateOtherWindow() {
        auto* other = new QWidget;
        other->show();
        other->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(other, testing::kWaitMs));
    }
};

TEST_F(HandOverTest, TheWindowStaysUntilTheConsoleIsActiveAndASecondOkStartsNothing) {
    starter.consoleTakesActivation = false;
    for (const Starting& starting : kStarting) {
        SCOPED_TRACE(testing::ObjectName(starting.window));
        starter.started.clear();
        QWidget& window = ReadyToStart(starting);
        const QPointer<QWidget> open(&window);
        Click(window, kOk);
        ASSERT_EQ(starter.started.size(), 1u);
        QTest::qWait(100);
        testing::Settle();
        ASSERT_FALSE(open.isNull());
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(window.isActiveWindow());

        Click(window, kOk);
        EXPECT_EQ(starter.started.size(), 1u);

        ActivateOtherWindow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, testing::kWaitMs));
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(HandOverTest, AWindowNoLongerActiveClosesAtOnce) {
    starter.consoleTakesActivation = false;
    QWidget& window = ReadyToStart(kStarting[0]);
    const QPointer<QWidget> open(&window);
    ActivateOtherWindow();
    Click(window, kOk);
    ASSERT_EQ(starter.started.size(), 1u);
    testing::Settle();
    EXPECT_TRUE(open.isNull());
}

TEST_F(HandOverTest, WithoutAConsoleTakingTheActivationTheWindowClosesAfterAWhile) {
    starter.consoleTakesActivation = false;
    QWidget& window = ReadyToStart(kStarting[1]);
    Click(window, kOk);
    ASSERT_EQ(starter.started.size(), 1u);
    EXPECT_TRUE(testing::Closes(window));
}

TEST_F(HandOverTest, AStartThatFailsKeepsTheWindowActiveForAnotherTry) {
    starter.consoleTakesActivation = false;
    starter.succeed = false;
    QWidget& window = ReadyToStart(kStarting[0]);
    Click(window, kOk);
    EXPECT_EQ(messages.shown, std::vector<Message>{messages::FileError()});
    starter.succeed = true;
    Click(window, kOk);
    EXPECT_EQ(starter.started.size(), 2u);
    ActivateOtherWindow();
    EXPECT_TRUE(testing::Closes(window));
}

TEST_F(HandOverTest, AWindowShownAgainWhileItWaitsStays) {
    starter.consoleTakesActivation = false;
    QWidget& window = ReadyToStart(kStarting[0]);
    const QPointer<QWidget> open(&window);
    Click(window, kOk);
    ASSERT_EQ(starter.started.size(), 1u);
    EXPECT_EQ(ui::ShowWindow(context, WindowId::Encrypt), &window);
    ActivateOtherWindow();
    QTest::qWait(200);
    testing::Settle();
    ASSERT_FALSE(open.isNull());
    EXPECT_TRUE(window.isVisible());
    // It starts again: nothing waits any more.
    Click(window, kOk);
    EXPECT_EQ(starter.started.size(), 2u);
}

TEST_F(HandOverTest, TheKeyPanelStaysUntilTheDialogItOpensIsActive) {
    const char* const buttons[] = {testing::key_panel::kAddKey, testing::key_panel::kViewKeys,
                                   testing::key_panel::kEditTrust};
    for (const char* button : buttons) {
        SCOPED_TRACE(button);
        QWidget& panel = ShowAndWait(context, WindowId::KeyPanel);
        const QPointer<QWidget> open(&panel);
        Click(panel, button);
        testing::Settle();
        ASSERT_FALSE(open.isNull());
        EXPECT_TRUE(panel.isVisible());
        EXPECT_TRUE(testing::Closes(panel));
        QWidget* dialog = QApplication::activeWindow();
        ASSERT_NE(dialog, nullptr);
        EXPECT_NE(dialog->objectName(), testing::ObjectName(WindowId::KeyPanel));

        // Its Cancel gives the place back the same way.
        const QPointer<QWidget> dialogOpen(dialog);
        Click(*dialog, testing::kCancel);
        testing::Settle();
        ASSERT_FALSE(dialogOpen.isNull());
        EXPECT_TRUE(testing::Closes(*dialog));
        Opened(context, WindowId::KeyPanel).close();
    }
}

}  // namespace
}  // namespace tarn
