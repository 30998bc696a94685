// SPDX-License-Identifier: GPL-3.0-or-later
#include <QLabel>
#include <QLineEdit>

#include "support/ui_test.h"
#include "support/window_names.h"
#include "ui/twips.h"
#include "ui/windows/about_window.h"

namespace tarn {
namespace {

using testing::Find;
namespace about = testing::about;

// Opens the About window from its factory, checks its texts and pictures, then clicks Close and
// waits for the window to be destroyed.
class AboutWindowTest : public testing::WindowTest {};

TEST_F(AboutWindowTest, ShowsItsTitleAndPicturesAndCloses) {
    QWidget& about = testing::Open(&ui::MakeAboutWindow, context);
    EXPECT_EQ(about.windowTitle(), "About Tarn ...");
    auto& title = Find<QLineEdit>(about, about::kTitle);
    EXPECT_EQ(title.text(), "Tarn 1.2 for Windows 95");
    EXPECT_TRUE(title.isReadOnly());
    EXPECT_TRUE(title.font().bold());
    for (const char* picture : {about::kOpenPadlock, about::kClosedPadlock}) {
        SCOPED_TRACE(picture);
        auto& label = Find<QLabel>(about, picture);
        EXPECT_FALSE(label.pixmap().isNull());
        EXPECT_EQ(label.size(), ui::SizeFromTwips(495, 495));
    }
    // QPointer turns null when the widget is deleted, so the wait below proves destruction and not
    // mere hiding. The reference `about` dangles once that has happened.
    QPointer<QWidget> open(&about);
    testing::Click(about, about::kClose);
    EXPECT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, testing::kWaitMs));
}

}  // namespace
}  // namespace tarn
