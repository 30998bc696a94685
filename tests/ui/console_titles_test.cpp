// SPDX-License-Identifier: GPL-3.0-or-later
// The console window's title follows the window the user asked from, where two windows run the
// same command.
#include "support/window_flow.h"

namespace tarn {
namespace {

using testing::Click;
using testing::Opened;
using testing::ShowAndWait;
using testing::Type;

// Opens the edit dialog from the key panel once through each of two buttons and fills in the same
// user ID and ring. The command text must come out the same both times, while the title tells
// which button was used.
class ConsoleTitlesTest : public testing::WindowTest {};

TEST_F(ConsoleTitlesTest, TheTrustEditorNamesItsCommandApartFromTheEditDialog) {
    const struct {
        const char* button;
        const char* title;
    } cases[] = {
        {testing::key_panel::kEditTrust, "Tarn: Edit Trust of Bob in ring.pgp"},
        {testing::key_panel::kEditKey, "Tarn: Change User ID or Password of Bob in ring.pgp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Keeps the count below at one for each case.
        starter.started.clear();
        Click(ShowAndWait(context, ui::WindowId::KeyPanel), c.button);
        QWidget& dialog = Opened(context, ui::WindowId::EditKey);
        Type(dialog, testing::key_dialog::kUserId, "Bob");
        Type(dialog, testing::key_dialog::kKeyRing, "ring.pgp");
        Click(dialog, testing::kOk);
        EXPECT_TRUE(testing::Closes(dialog));
        // Stops the test here when nothing was started, since the next lines read the first
        // element.
        ASSERT_EQ(starter.started.size(), 1u);
        EXPECT_EQ(starter.started[0].text, "SRUN.BAT -KE Bob ring.pgp");
        EXPECT_EQ(starter.started[0].title, c.title);
    }
}

}  // namespace
}  // namespace tarn
