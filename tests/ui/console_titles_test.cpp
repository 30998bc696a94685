// The console window's title follows the window the user asked from, where two windows run the
// same command.
#include "support/window_flow.h"

namespace tarn {
namespace {

using testing::Click;
using testing::Opened;
using testing::ShowByName;
using testing::Type;

class ConsoleTitlesTest : public testing::WindowTest {};

TEST_F(ConsoleTitlesTest, TheTrustEditorNamesItsCommandApartFromTheEditDialog) {
    const struct {
        const char* button;
        const char* title;
    } cases[] = {
        {"Command11", "Tarn: Edit Trust of Bob in ring.pgp"},
        {"Command7", "Tarn: Change User ID or Password of Bob in ring.pgp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        starter.started.clear();
        Click(ShowByName(context, "Form5"), c.button);
        QWidget& dialog = Opened(context, "Zmeno");
        Type(dialog, "Text1", "Bob");
        Type(dialog, "Text2", "ring.pgp");
        Click(dialog, "Decrypt");
        ASSERT_EQ(starter.started.size(), 1u);
        EXPECT_EQ(starter.started[0].text, "SRUN.BAT -KE Bob ring.pgp");
        EXPECT_EQ(starter.started[0].title, c.title);
    }
}

}  // namespace
}  // namespace tarn
