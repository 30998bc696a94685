// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCheckBox>
#include <QLineEdit>

#include "messages/messages.h"
#include "support/ui_test.h"
#include "support/window_names.h"
#include "ui/windows/decrypt_window.h"

namespace tarn {
namespace {

using testing::Click;
using testing::Find;
using testing::kCancel;
using testing::kOk;
namespace decrypt = testing::decrypt;

// These tests fill in the decrypt window and check the command line its OK button hands to the
// starter, along with how the tick boxes relate to the settings. The boxes start from
// context.settings each time a window is opened, and their ticks become the letters of one switch
// before the file name. SetUp supplies the one file the tests click.
class DecryptWindowTest : public testing::WindowTest {
  protected:
    void SetUp() override { testing::WriteFile(own / "a.txt.pgp", "x"); }
};

TEST_F(DecryptWindowTest, OkDecryptsTheClickedFileWithTheTickedLetters) {
    const struct {
        // In the order of the boxes array below. The last two ticks give -MP, all four give -DBMP,
        // and with none the switch is left out altogether.
        bool ticks[4];
        const char* tail;
    } cases[] = {
        {{false, false, false, false}, " a.txt.pgp"},
        {{false, false, true, true}, " -MP a.txt.pgp"},
        {{true, true, true, true}, " -DBMP a.txt.pgp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tail);
        starter.started.clear();
        QWidget& window = testing::Open(&ui::MakeDecryptWindow, context);
        testing::ClickFile(window, "a.txt.pgp");
        const char* boxes[] = {decrypt::kIntact, decrypt::kSeparate, decrypt::kView,
                               decrypt::kOriginalName};
        for (int i = 0; i < 4; ++i) {
            testing::Tick(window, boxes[i], c.ticks[i]);
        }
        // The window deletes itself after OK, so the pointer is watched until it becomes null.
        QPointer<QWidget> open(&window);
        Click(window, kOk);
        EXPECT_EQ(starter.started,
                  (std::vector<CommandLine>{{Own("SRUN.BAT") + c.tail, own.path()}}));
        EXPECT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, testing::kWaitMs));
    }
}

TEST_F(DecryptWindowTest, BoxesFollowTheSettingsAndCancelLeavesThemAsTheyWere) {
    context.settings.intact = "True";
    context.settings.original = "True";
    // Not a value the box can show as ticked; the text must also survive Cancel unchanged, not be
    // rewritten as a proper False.
    context.settings.view = "Fals";
    QWidget& first = testing::Open(&ui::MakeDecryptWindow, context);
    // Both ticks go against the settings, so a change that outlived Cancel would show in the
    // second window.
    testing::Tick(first, decrypt::kView, true);
    testing::Tick(first, decrypt::kIntact, false);
    Click(first, kCancel);

    QWidget& second = testing::Open(&ui::MakeDecryptWindow, context);
    EXPECT_TRUE(Find<QCheckBox>(second, decrypt::kIntact).isChecked());
    EXPECT_FALSE(Find<QCheckBox>(second, decrypt::kSeparate).isChecked());
    EXPECT_FALSE(Find<QCheckBox>(second, decrypt::kView).isChecked());
    EXPECT_TRUE(Find<QCheckBox>(second, decrypt::kOriginalName).isChecked());
    EXPECT_EQ(context.settings.view, "Fals");
}

TEST_F(DecryptWindowTest, AnEmptyNameIsMissingInformationAndTheWindowStays) {
    QWidget& window = testing::Open(&ui::MakeDecryptWindow, context);
    // A tick made before the failed OK must still be there afterwards.
    testing::Tick(window, decrypt::kSeparate, true);
    Click(window, kOk);
    EXPECT_EQ(messages.shown, std::vector<Message>{messages::MissingFileName()});
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(Find<QCheckBox>(window, decrypt::kSeparate).isChecked());
    EXPECT_TRUE(starter.started.empty());
}

TEST_F(DecryptWindowTest, DoubleClickRunsOk) {
    QWidget& window = testing::Open(&ui::MakeDecryptWindow, context);
    // The double click both names the file and starts the command, without OK being pressed.
    testing::ClickFile(window, "a.txt.pgp", /*twice=*/true);
    EXPECT_EQ(starter.started,
              (std::vector<CommandLine>{{Own("SRUN.BAT") + " a.txt.pgp", own.path()}}));
}

}  // namespace
}  // namespace tarn
