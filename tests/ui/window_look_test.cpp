#include <QCheckBox>
#include <QFrame>
#include <QPushButton>

#include "support/window_flow.h"
#include "ui/dialog_look.h"

namespace tarn {
namespace {

using testing::Find;
using testing::ShowByName;

// Qt's style names its cached drawings of controls after their palette, so a window opened
// again must draw with the palette of the last one, or every window opened keeps memory.
class WindowLookTest : public testing::WindowTest {};

TEST_F(WindowLookTest, AWindowOpenedAgainDrawsWithTheSamePaletteAndLooksTheSame) {
    const struct {
        const char* window;
        const char* button;
        QColor background;
    } cases[] = {
        {"Signed", "Command2", ui::ButtonFace()},
        {"Form3", "Command2", ui::ButtonFace()},
        {"Form5", "Command2", ui::kDarkGrey},
        {"Form1", "Command3", ui::ButtonFace()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        std::vector<qint64> keys;
        for (int opening = 0; opening < 2; ++opening) {
            QWidget& window = ShowByName(context, c.window);
            const auto& button = Find<QPushButton>(window, c.button);
            keys.push_back(button.palette().cacheKey());
            EXPECT_EQ(Find<QFrame>(window, "Frame1").palette().color(QPalette::Window),
                      c.background);
            EXPECT_TRUE(Find<QFrame>(window, "Frame1").autoFillBackground());
            // Buttons keep the desktop's face, on the dark panel too.
            EXPECT_EQ(button.palette().color(QPalette::Button), ui::ButtonFace());
            window.close();
        }
        EXPECT_EQ(keys[0], keys[1]);
    }
}

}  // namespace
}  // namespace tarn
