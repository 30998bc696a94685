// SPDX-License-Identifier: GPL-3.0-or-later
#include <unistd.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
#include <QStyleOptionButton>
#include <QToolButton>
#include <climits>
#include <cstdlib>

#include "support/languages.h"
#include "support/processes.h"
#include "support/ui_test.h"
#include "ui/dialog_look.h"
#include "ui/window_table.h"
#include "ui/windows/main_window.h"

namespace tarn {
namespace {

using namespace std::chrono_literals;

// The rows of an image that hold anything but its top-left pixel's colour, first and last.
std::pair<int, int> InkRows(const QImage& image) {
    const QRgb background = image.pixel(0, 0);
    int first = INT_MAX;
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != background) {
                first = std::min(first, y);
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

// The first row, from the top, that is the frame's dark edge near its right end, past any
// title.
int EdgeRow(const QImage& image, const QColor& edge) {
    const int x = image.width() - image.width() / 20;
    for (int y = 0; y < image.height(); ++y) {
        if (image.pixel(x, y) == edge.rgb()) {
            return y;
        }
    }
    return -1;
}

// What of a caption shows: the part above every control that lies over it.
int ShownHeight(const QWidget& caption) {
    int shown = caption.height();
    for (const QWidget* other :
         caption.parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect covers = other->geometry();
        if (other != &caption && covers.intersects(caption.geometry()) &&
            covers.top() > caption.y()) {
            shown = std::min(shown, covers.top() - caption.y());
        }
    }
    return shown;
}

// Each language of the windows, and English, the texts as written.
class CaptionsFitTest : public testing::WindowTest,
                        public ::testing::WithParamInterface<std::string> {
  protected:
    testing::InLanguage language_{GetParam()};
};

// What a text is, for a failure: the window, the control and the text drawn.
std::string Where(const char* window, const QWidget& control, const QString& text) {
    return std::string(window) + "." + control.objectName().toStdString() + " \"" +
           text.toStdString() + "\"";
}

// Every caption of every window shows whole in the box the window tables give it, and in the
// part of it no box covers; every control in a titled frame lies below the frame's edge. A
// translation that does not fit is to be made shorter: the boxes stay where they are.
TEST_P(CaptionsFitTest, EveryCaptionFitsItsBox) {
    ASSERT_EQ(language_.loaded().isEmpty(), GetParam() == "en");
    for (const ui::WindowKind& w : ui::WindowTable()) {
        QWidget& window = testing::Open(w.make, context);
        for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
            SCOPED_TRACE(Where(w.objectName, *button, button->text()));
            EXPECT_LE(button->sizeHint().width(), button->width());
            EXPECT_LE(button->fontMetrics().tightBoundingRect(button->text()).height(),
                      button->height());
        }
        for (QLineEdit* caption : window.findChildren<QLineEdit*>()) {
            if (!caption->isReadOnly()) {
                continue;
            }
            SCOPED_TRACE(Where(w.objectName, *caption, caption->text()));
            const QFontMetrics metrics(caption->font());
            EXPECT_LE(metrics.horizontalAdvance(caption->text()) + 4, caption->width());
            EXPECT_LE(metrics.tightBoundingRect(caption->text()).height(), caption->height());

            // As drawn: every row of its letters above the box under it, none cut at the top.
            const QPixmap drawn = caption->grab();
            const double scale = drawn.devicePixelRatio();
            const auto [first, last] = InkRows(drawn.toImage());
            ASSERT_GE(last, first);
            EXPECT_LT(last, ShownHeight(*caption) * scale);
            EXPECT_GE(last - first + 1,
                      (metrics.tightBoundingRect(caption->text()).height() - 1) * scale * 0.9);
        }
        for (QGroupBox* frame : window.findChildren<QGroupBox*>()) {
            SCOPED_TRACE(Where(w.objectName, *frame, frame->title()));
            // The title stays on the edge, inside the frame.
            EXPECT_LE(frame->fontMetrics().horizontalAdvance(frame->title()) +
                          3 * frame->fontMetrics().averageCharWidth(),
                      frame->width());
            const QPixmap drawn = frame->grab();
            const int edge = EdgeRow(drawn.toImage(), frame->palette().color(QPalette::Dark));
            ASSERT_GE(edge, 0) << frame->objectName().toStdString();
            for (QCheckBox* box : window.findChildren<QCheckBox*>()) {
                if (!frame->geometry().contains(box->geometry())) {
                    continue;
                }
                SCOPED_TRACE(box->objectName().toStdString());
                QStyleOptionButton option;
                option.initFrom(box);
                const QRect indicator =
                    box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
                EXPECT_GT((box->y() - frame->y() + indicator.top()) * drawn.devicePixelRatio(),
                          edge + 1);
            }
        }
        window.close();
    }
}

// The main window is as wide as ever: its menu bar holds every entry on one row, none moved
// behind the bar's extension button.
TEST_P(CaptionsFitTest, TheMenuBarHoldsEveryEntry) {
    ui::MainWindow main(context);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main, testing::kWaitMs));
    QMenuBar& bar = *main.menuBar();
    const QList<QAction*> entries = bar.actions();
    ASSERT_FALSE(entries.isEmpty());
    const int row = bar.actionGeometry(entries.front()).top();
    for (QAction* entry : entries) {
        SCOPED_TRACE(entry->text().toStdString());
        const QRect place = bar.actionGeometry(entry);
        EXPECT_FALSE(place.isEmpty());
        EXPECT_EQ(place.top(), row);
        EXPECT_TRUE(bar.rect().contains(place));
    }
    auto* more = bar.findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    EXPECT_TRUE(more == nullptr || !more->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Languages, CaptionsFitTest,
                         ::testing::ValuesIn(testing::EnglishAndLanguages()),
                         [](const auto& param) { return param.param; });

// The same at the scales a desktop sets for screens of many dots per inch.
TEST(CaptionsFitAtScale, OneAndAHalfAndTwo) {
    if (std::getenv("QT_SCALE_FACTOR") != nullptr) {
        GTEST_SKIP() << "runs inside the scaled run";
    }
    // Both tests in every language.
    const std::string passed =
        "[  PASSED  ] " + std::to_string(2 * testing::EnglishAndLanguages().size()) + " tests.";
    for (const char* scale : {"1.5", "2"}) {
        SCOPED_TRACE(scale);
        const auto run = testing::RunProgram(
            {"/proc/self/exe", "--gtest_filter=Languages/CaptionsFitTest.*"},
            std::filesystem::current_path(),
            {{"QT_SCALE_FACTOR", scale}, {"QT_QPA_PLATFORM", "offscreen"}}, 300s);
        EXPECT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find(passed), std::string::npos) << run.output;
    }
}

}  // namespace
}  // namespace tarn
