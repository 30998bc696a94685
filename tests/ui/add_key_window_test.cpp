// SPDX-License-Identifier: GPL-3.0-or-later
#include <QLineEdit>

#include "messages/messages.h"
#include "support/ui_test.h"
#include "support/window_names.h"
#include "ui/windows/add_key_window.h"

namespace tarn {
namespace {

using testing::Click;
using testing::Find;
using testing::kCancel;
using testing::kOk;
namespace add_key = testing::add_key;

// These tests work the add-key window through its own controls and compare what comes out: the
// command lines the starter collects, the messages shown and the window left open. OK with a
// clicked file starts one command in the own folder and closes the window; OK without a file only
// shows a message; Cancel closes the window and brings up the key panel. The starter, the messages
// and the context come from the shared fixture, so a test that loops has to clear the starter
// itself.
class AddKeyWindowTest : public testing::WindowTest {};

TEST_F(AddKeyWindowTest, AddsTheClickedFileToTheTypedRing) {
    testing::WriteFile(own / "keys.asc", "x");
    const struct {
        const char* ring;
        // The blank before the ring is there even when the ring is empty, so the first tail ends
        // in a space.
        const char* tail;
    } cases[] = {{"", " -KA keys.asc "}, {"work.pgp", " -KA keys.asc work.pgp"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ring);
        starter.started.clear();
        QWidget& window = testing::Open(&ui::MakeAddKeyWindow, context);
        testing::ClickFile(window, "keys.asc");
        testing::Type(window, add_key::kKeyRing, c.ring);
        // Turns null once the window object is destroyed, which may happen only after the event
        // loop has run.
        QPointer<QWidget> open(&window);
        Click(window, kOk);
        EXPECT_EQ(starter.started,
                  (std::vector<CommandLine>{{Own("SRUN.BAT") + c.tail, own.path()}}));
        EXPECT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, testing::kWaitMs));
    }
    // Unlike Cancel, a successful OK does not bring up the key panel.
    EXPECT_EQ(context.windows().Find(ui::WindowId::KeyPanel), nullptr);
}

TEST_F(AddKeyWindowTest, WithoutANameSaysSoAndKeepsTheRing) {
    QWidget& window = testing::Open(&ui::MakeAddKeyWindow, context);
    testing::Type(window, add_key::kKeyRing, "work.pgp");
    Click(window, kOk);
    EXPECT_EQ(messages.shown, std::vector<Message>{messages::MissingFileName()});
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(Find<QLineEdit>(window, add_key::kKeyRing).text(), "work.pgp");
}

TEST_F(AddKeyWindowTest, CancelGoesBackToTheKeyPanel) {
    QWidget& window = testing::Open(&ui::MakeAddKeyWindow, context);
    QPointer<QWidget> open(&window);
    Click(window, kCancel);
    EXPECT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, testing::kWaitMs));
    QWidget* panel = context.windows().Find(ui::WindowId::KeyPanel);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->windowTitle(), "Key Management");
    EXPECT_TRUE(starter.started.empty());
}

}  // namespace
}  // namespace tarn
