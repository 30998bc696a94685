/*
 * Opens the About window, compares its title, text and pictures with fixed values, then clicks its
 * button and waits until the window is gone.
 */
#include <QLabel>
#include <QLineEdit>

#include "support/ui_test.h"
#include "ui/about_window.h"
#include "ui/twips.h"

namespace tarn {
namespace {

using testing::Find;

class AboutWindowTest : public testing::WindowTest {};

TEST_F(AboutWindowTest, ShowsItsTitleAndPicturesAndCloses) {
    QWidget& about = testing::Open(&ui::MakeAboutWindow, context);
    EXPECT_EQ(about.windowTitle(), "About Tarn ...");
    auto& title = Find<QLineEdit>(about, "Text1");
    EXPECT_EQ(title.text(), "Tarn 1.2 for Windows 95");
    EXPECT_TRUE(title.isReadOnly());
    EXPECT_TRUE(title.font().bold());
    for (const char* picture : {"Picture1", "Picture2"}) {
        SCOPED_TRACE(picture);
        auto& label = Find<QLabel>(about, picture);
        EXPECT_FALSE(label.pixmap().isNull());
        EXPECT_EQ(label.size(), ui::SizeFromTwips(495, 495));
    }
    // QPointer turns null when the widget is destroyed, so the wait below fails for a window that
    // is merely hidden.
    QPointer<QWidget> open(&about);
    testing::Click(about, "Command1");
    EXPECT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, testing::kWaitMs));
}

}  // namespace
}  // namespace tarn
