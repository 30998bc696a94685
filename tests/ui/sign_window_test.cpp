// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCheckBox>

#include "messages/messages.h"
#include "support/ui_test.h"
#include "support/window_names.h"
#include "ui/windows/sign_window.h"

namespace tarn {
namespace {

using testing::Click;
using testing::Find;
using testing::kOk;
namespace sign = testing::sign;

// Checks that the signing window turns the clicked file and the separate-signature box into the
// right launcher command, and that it stays open when the start fails. The box begins as the
// settings say, so they are set before the window is opened.
class SignWindowTest : public testing::WindowTest {};

TEST_F(SignWindowTest, SignsTheClickedFileTogetherOrSeparately) {
    testing::WriteFile(own / "b c.txt", "x");
    for (const bool separate : {false, true}) {
        SCOPED_TRACE(separate);
        // Starts are recorded across rounds, and each round compares the whole list with a single
        // command.
        starter.started.clear();
        context.settings.separate = separate ? "True" : "Fals";
        QWidget& window = testing::Open(&ui::MakeSignWindow, context);
        EXPECT_EQ(Find<QCheckBox>(window, sign::kSeparate).isChecked(), separate);
        testing::ClickFile(window, "b c.txt");
        Click(window, kOk);
        EXPECT_TRUE(testing::Closes(window));
        // The box changes -S to -SB. The quotes keep a name with a blank as one argument.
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
    testing::Tick(window, sign::kSeparate, true);
    // The double click starts the signing without OK, so the failure is met on that path.
    testing::ClickFile(window, "a.txt", /*twice=*/true);
    EXPECT_EQ(messages.shown, std::vector<Message>{messages::FileError()});
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(Find<QCheckBox>(window, sign::kSeparate).isChecked());
}

}  // namespace
}  // namespace tarn
