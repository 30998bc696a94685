// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCheckBox>
#include <QFontMetricsF>
#include <QFrame>
#include <QPushButton>
#include <QRawFont>

#include "support/window_flow.h"
#include "ui/dialog_look.h"
#include "ui/pictures.h"

namespace tarn {
namespace {

using testing::Find;
using testing::ShowAndWait;

// Qt's style names its cached drawings of controls after their palette, so a window opened
// again must draw with the palette of the last one, or every window opened keeps memory.
class WindowLookTest : public testing::WindowTest {};

TEST_F(WindowLookTest, AWindowOpenedAgainDrawsWithTheSamePaletteAndLooksTheSame) {
    const struct {
        ui::WindowId window;
        const char* button;
        QColor background;
    } cases[] = {
        {ui::WindowId::Encrypt, testing::kCancel, ui::ButtonFace()},
        {ui::WindowId::Decrypt, testing::kCancel, ui::ButtonFace()},
        {ui::WindowId::KeyPanel, testing::key_panel::kClose, ui::kDarkGrey},
        {ui::WindowId::Settings, testing::settings::kCancel, ui::ButtonFace()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::ObjectName(c.window));
        std::vector<qint64> keys;
        for (int opening = 0; opening < 2; ++opening) {
            QWidget& window = ShowAndWait(context, c.window);
            const auto& button = Find<QPushButton>(window, c.button);
            keys.push_back(button.palette().cacheKey());
            EXPECT_EQ(Find<QFrame>(window, testing::kFrame).palette().color(QPalette::Window),
                      c.background);
            EXPECT_TRUE(Find<QFrame>(window, testing::kFrame).autoFillBackground());
            // Buttons keep the desktop's face, on the dark panel too.
            EXPECT_EQ(button.palette().color(QPalette::Button), ui::ButtonFace());
            window.close();
        }
        EXPECT_EQ(keys[0], keys[1]);
    }
}

// The windows' face is read from its OpenType file, which opens quickly, and sets every text as
// wide as the Type 1 file of the same face that the captions were placed by.
TEST(DialogFontTest, IsTheOpenTypeFileWithTheType1FilesWidths) {
    const QFont face = ui::DialogFont();
    EXPECT_FALSE(QRawFont::fromFont(face).fontTable("CFF ").isEmpty());

    QFont type1 = face;
    type1.setFamilies({QStringLiteral("Nimbus Sans [urw]")});
    ASSERT_TRUE(QRawFont::fromFont(type1).fontTable("CFF ").isEmpty());
    // Pairs an OpenType font kerns (AV, To, P., Wa, y.) among plain letters.
    for (const char* text : {"AVATAR", "To PGP.EXE", "Wave y.", "Key Management"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(QFontMetricsF(face).horizontalAdvance(QString::fromLatin1(text)),
                  QFontMetricsF(type1).horizontalAdvance(QString::fromLatin1(text)));
    }
}

// The pictures come from Qt's SVG image plugin: each is drawn at the size asked, with ink and
// with a clear background, or the plugin or the picture was not found.
TEST(PicturesTest, EveryPictureIsDrawnAtTheSizeAsked) {
    for (const ui::Picture picture :
         {ui::Picture::ClosedPadlock, ui::Picture::OpenPadlock, ui::Picture::WritingHand,
          ui::Picture::SmilingFace, ui::Picture::Key}) {
        for (const int side : {16, 48}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(picture)) + " at " + std::to_string(side));
            const QImage drawn = ui::PixmapOf(picture, QSize(side, side)).toImage();
            ASSERT_EQ(drawn.size(), QSize(side, side));
            int opaque = 0;
            int clear = 0;
            for (int y = 0; y < side; ++y) {
                for (int x = 0; x < side; ++x) {
                    const int alpha = qAlpha(drawn.pixel(x, y));
                    opaque += alpha == 255 ? 1 : 0;
                    clear += alpha == 0 ? 1 : 0;
                }
            }
            EXPECT_GT(opaque, side * side / 10);
            EXPECT_GT(clear, 0);
        }
    }
    EXPECT_EQ(ui::IconOf(ui::Picture::Key).availableSizes().size(), 5);
}

}  // namespace
}  // namespace tarn
