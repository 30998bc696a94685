#include <unistd.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QStyleOptionButton>
#include <climits>
#include <cstdlib>

#include "support/processes.h"
#include "support/ui_test.h"
#include "ui/dialog_look.h"
#include "ui/window_table.h"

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

class CaptionsFitTest : public testing::WindowTest {};

// Every caption of every window shows whole in the box the window tables give it, and in the
// part of it no box covers; every control in a titled frame lies below the frame's edge.
TEST_F(CaptionsFitTest, EveryCaptionFitsItsBox) {
    for (const ui::WindowKind& w : ui::WindowTable()) {
        QWidget& window = testing::Open(w.make, context);
        for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
            SCOPED_TRACE(std::string(w.objectName) + "." + button->objectName().toStdString());
            EXPECT_LE(button->sizeHint().width(), button->width());
            EXPECT_LE(button->fontMetrics().tightBoundingRect(button->text()).height(),
                      button->height());
        }
        for (QLineEdit* caption : window.findChildren<QLineEdit*>()) {
            if (!caption->isReadOnly()) {
                continue;
            }
            SCOPED_TRACE(std::string(w.objectName) + "." + caption->objectName().toStdString());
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

// The same at the scales a desktop sets for screens of many dots per inch.
TEST(CaptionsFitAtScale, OneAndAHalfAndTwo) {
    if (std::getenv("QT_SCALE_FACTOR") != nullptr) {
        GTEST_SKIP() << "runs inside the scaled run";
    }
    for (const char* scale : {"1.5", "2"}) {
        SCOPED_TRACE(scale);
        const auto run = testing::RunProgram(
            {"/proc/self/exe", "--gtest_filter=CaptionsFitTest.*"}, std::filesystem::current_path(),
            {{"QT_SCALE_FACTOR", scale}, {"QT_QPA_PLATFORM", "offscreen"}}, 120s);
        EXPECT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("[  PASSED  ] 1 test."), std::string::npos) << run.output;
    }
}

}  // namespace
}  // namespace tarn
