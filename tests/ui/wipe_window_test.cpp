// SPDX-License-Identifier: GPL-3.0-or-later
#include <QLineEdit>

#include "messages/messages.h"
#include "support/ui_test.h"
#include "support/window_names.h"
#include "ui/windows/wipe_window.h"

namespace tarn {
namespace {

using testing::Click;
using testing::Find;
using testing::kOk;

// Drives the wipe window by clicks and checks what reaches the recording starter and message list.
// The fixture puts a file whose name begins with a dash in the test's own folder, and each test
// opens a fresh window on the shared context.
class WipeWindowTest : public testing::WindowTest {
  protected:
    void SetUp() override { testing::WriteFile(own / "-secret.txt", "x"); }
};

TEST_F(WipeWindowTest, OkWipesTheClickedFileInItsFolder) {
    QWidget& window = testing::Open(&ui::MakeWipeWindow, context);
    testing::ClickFile(window, "-secret.txt");
    Click(window, kOk);
    // The name is passed as "./-secret.txt": with the bare name, a program could take the leading
    // dash for an option. The second value is the folder the command is started in.
    EXPECT_EQ(starter.started,
              (std::vector<CommandLine>{{Own("SDEL.COM") + " ./-secret.txt", own.path()}}));
}

TEST_F(WipeWindowTest, DoubleClickOnlyFillsTheNameBox) {
    QWidget& window = testing::Open(&ui::MakeWipeWindow, context);
    testing::ClickFile(window, "-secret.txt", /*twice=*/true);
    EXPECT_TRUE(starter.started.empty());
    EXPECT_EQ(Find<QLineEdit>(window, testing::wipe::kFileName).text().toStdString(),
              Own("-secret.txt"));
    EXPECT_TRUE(window.isVisible());
}

TEST_F(WipeWindowTest, AnEmptyNameIsMissingInformation) {
    QWidget& window = testing::Open(&ui::MakeWipeWindow, context);
    Click(window, kOk);
    EXPECT_EQ(messages.shown, std::vector<Message>{messages::MissingFileName()});
    EXPECT_TRUE(starter.started.empty());
    EXPECT_TRUE(window.isVisible());
}

}  // namespace
}  // namespace tarn
