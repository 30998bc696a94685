#include <QAbstractButton>
#include <QFontMetrics>
#include <QLineEdit>

#include "support/ui_test.h"
#include "ui/about_window.h"
#include "ui/browse_window.h"
#include "ui/file_dialogs.h"
#include "ui/key_dialogs.h"
#include "ui/key_panel_window.h"
#include "ui/settings_window.h"
#include "ui/windows.h"

namespace tarn {
namespace {

class CaptionsFitTest : public testing::WindowTest {};

// Every caption of every window shows whole in the box the window tables give it.
TEST_F(CaptionsFitTest, EveryCaptionFitsItsBox) {
    const struct {
        const char* name;
        ui::WindowFactory make;
    } windows[] = {{"Signed", &ui::MakeEncryptWindow},
                   {"Form3", &ui::MakeDecryptWindow},
                   {"Form4", &ui::MakeSignWindow},
                   {"Form6", &ui::MakeWipeWindow},
                   {"Pkluc", &ui::MakeAddKeyWindow},
                   {"Form2", &ui::MakeAboutWindow},
                   {"Form5", &ui::MakeKeyPanelWindow},
                   {"Okluc", &ui::MakeRemoveKeyWindow},
                   {"Zmeno", &ui::MakeEditKeyWindow},
                   {"PZvazok", &ui::MakeViewKeysWindow},
                   {"OSKluc", &ui::MakeRemoveSignatureWindow},
                   {"PodpisK", &ui::MakeSignKeyWindow},
                   {"Kkluc", &ui::MakeExtractKeyWindow},
                   {"Form1", &ui::MakeSettingsWindow},
                   {"Form7", &ui::MakeBrowseWindow}};
    for (const auto& w : windows) {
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
