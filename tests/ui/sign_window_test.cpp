/*
 * Drives the sign window through its widgets and compares what it asked the recording starter and
 * message sink to do. The command expected depends on two inputs: the file clicked in the list and
 * the check box, whose first state comes from the settings.
 */
#include <QCheckBox>

#include "messages/messages.h"
#include "support/ui_test.h"
#include "ui/file_dialogs.h"

namespace tarn {
namespace {

using testing::Click;
using testing::Find;

class SignWindowTest : public testing::WindowTest {};

TEST_F(SignWindowTest, SignsTheClickedFileTogetherOrSeparately) {
    testing::WriteFile(own / "b c.txt", "x");
    for (const bool separate : {false, true}) {
        SCOPED_TRACE(separate);
        // The fixture's recorder outlives each pass, so without this the second comparison would
        // also see the first pass's command.
        starter.started.clear();
        context.settings.separate = separate ? "True" : "Fals";
        QWidget& window = testing::Open(&ui::MakeSignWindow, context);
        EXPECT_EQ(Find<QCheckBox>(window, "Check1").isChecked(), separate);
        testing::ClickFile(window, "b c.txt");
        Click(window, "Decrypt");
        const std::string tail = separate ? " -SB \"b c.txt\" " : " -S \"b c.txt\" ";
        EXPECT_EQ(starter.started,
                  (std::vector<CommandLine>{{Own("SRUN.BAT") + tail, own.path()}}));
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(SignWindowTest, FailedStartKeepsTheWindowWithItsTick) {
    starter.succeed = false;
    testing::WriteFile(own / "a.txt", "x");
    QWidget& window = testing::Open(&ui::MakeSignWindow, context);
    testing::Tick(window, "Check1", true);
    testing::ClickFile(window, "a.txt", /*twice=*/true);
    // Exactly one message, though the double-click helper sends a plain click before the second
    // press.
    EXPECT_EQ(messages.shown, std::vector<Message>{messages::FileError()});
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(Find<QCheckBox>(window, "Check1").isChecked());
}

}  // namespace
}  // namespace tarn
