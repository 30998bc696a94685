#include <QAbstractButton>
#include <QFontMetrics>
#include <QLineEdit>

#include "support/ui_test.h"
#include "ui/windows.h"

namespace tarn {
namespace {

class CaptionsFitTest : public testing::WindowTest {};

// Every caption of every window shows whole in the box the window tables give it.
TEST_F(CaptionsFitTest, EveryCaptionFitsItsBox) {
    for (const ui::WindowKind& w : ui::WindowTable()) {
        QWidget& window = testing::Open(w.make, context);
        for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
            SCOPED_TRACE(std::string(w.name) + "." + button->objectName().toStdString());
            EXPECT_LE(button->sizeHint().width(), button->width());
            EXPECT_LE(button->fontMetrics().tightBoundingRect(button->text()).height(),
                      button->height());
        }
        for (QLineEdit* caption : window.findChildren<QLineEdit*>()) {
            if (!caption->isReadOnly()) {
                continue;
            }
            SCOPED_TRACE(std::string(w.name) + "." + caption->objectName().toStdString());
            const QFontMetrics metrics(caption->font());
            EXPECT_LE(metrics.horizontalAdvance(caption->text()) + 4, caption->width());
            EXPECT_LE(metrics.tightBoundingRect(caption->text()).height(), caption->height());
        }
    }
}

}  // namespace
}  // namespace tarn
