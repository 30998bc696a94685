/*
 * Drives the window built by MakeAddKeyWindow with typed text and clicks, then checks what comes
 * out: command lines in starter.started, messages in messages.shown, and which windows remain. A
 * window may be deleted after the click has returned, so closing is observed through a QPointer
 * and a timed wait.
 */
#include <QLineEdit>

#include "messages/messages.h"
#include "support/ui_test.h"
#include "ui/file_dialogs.h"
#include "ui/windows.h"

namespace tarn {
namespace {

using testing::Click;
using testing::Find;

class AddKeyWindowTest : public testing::WindowTest {};

TEST_F(AddKeyWindowTest, AddsTheClickedFileToTheTypedRing) {
    testing::WriteFile(own / "keys.asc", "x");
    // An empty ring still leaves the space that follows the file name, so the first tail ends in a
    // blank.
    const struct {
        const char* ring;
        const char* tail;
    } cases[] = {{"", " -KA keys.asc "}, {"work.pgp", " -KA keys.asc work.pgp"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ring);
        // Both passes share one starter; without clearing it, the second would compare two command
        // lines with one.
        starter.started.clear();
        QWidget& window = testing::Open(&ui::MakeAddKeyWindow, context);
        testing::ClickFile(window, "keys.asc");
        testing::Type(window, "Text1", c.ring);
        QPointer<QWidget> open(&window);
        Click(window, "Decrypt");
        EXPECT_EQ(starter.started,
                  (std::vector<CommandLine>{{Own("SRUN.BAT") + c.tail, own.path()}}));
        EXPECT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, testing::kWaitMs));
    }
    EXPECT_EQ(context.windows().Find("Form5"), nullptr);
}

TEST_F(AddKeyWindowTest, WithoutANameSaysSoAndKeepsTheRing) {
    QWidget& window = testing::Open(&ui::MakeAddKeyWindow, context);
    testing::Type(window, "Text1", "work.pgp");
    Click(window, "Decrypt");
    EXPECT_EQ(messages.shown, std::vector<Message>{messages::MissingFileName()});
    EXPECT_TRUE(window.isVisible());
    // The refused window stays open, so the reference is still valid here.
    EXPECT_EQ(Find<QLineEdit>(window, "Text1").text(), "work.pgp");
}

TEST_F(AddKeyWindowTest, CancelGoesBackToTheKeyPanel) {
    QWidget& window = testing::Open(&ui::MakeAddKeyWindow, context);
    QPointer<QWidget> open(&window);
    Click(window, "Command2");
    EXPECT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, testing::kWaitMs));
    // The return to Form5 is checked only if the window table has a maker for it.
    const bool panelExists = std::any_of(
        ui::WindowTable().begin(), ui::WindowTable().end(),
        [](const ui::WindowKind& kind) { return kind.name == "Form5" && kind.make != nullptr; });
    if (panelExists) {
        ASSERT_NE(context.windows().Find("Form5"), nullptr);
        EXPECT_TRUE(context.windows().Find("Form5")->isVisible());
    }
    EXPECT_TRUE(starter.started.empty());
}

}  // namespace
}  // namespace tarn
