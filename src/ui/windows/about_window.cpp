// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/about_window.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <array>

#include "ui/dialog_look.h"
#include "ui/pictures.h"
#include "ui/show_window.h"
#include "ui/window_id.h"

namespace tarn::ui {

namespace {

// A rule cut into the surface: a dark line with a white one under it.
class EtchedRule final : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(kDarkGrey);
        painter.drawLine(0, 0, width() - 1, 0);
        painter.setPen(Qt::white);
        painter.drawLine(1, 1, width() - 2, 1);
    }
};

QFont TitleFont() {
    QFont font;
    font.setStyleHint(QFont::SansSerif);
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Nimbus Sans")});
    font.setPointSizeF(14.25);
    font.setBold(true);
    return font;
}

const std::array kTabOrder = {"Command1"};

// Says what the program is, with its title, a rule and two padlocks.
class AboutWindow final : public QWidget {
  public:
    explicit AboutWindow(AppContext& context) {
        DialogBuilder build(*this, {ObjectNameOf(WindowId::About),
                                    QT_TRANSLATE_NOOP("AboutWindow", "About Tarn ..."), 5580, 3555,
                                    Border::FixedSingle, IconOf(Picture::SmilingFace)});
        // Announced as a dialog, so that a screen reader reads what it says as it opens.
        MarkAsWindow(*this, true);
        auto* title =
            build.Caption("Text1", QT_TRANSLATE_NOOP("AboutWindow", "Tarn 1.2 for Windows 95"),
                          {885, 255, 3555, 330});
        title->setFont(TitleFont());
        MarkAsWindowDescription(*title);
        // The rule runs from 840 to 4410 twips, its white line 15 twips lower and shorter.
        build.Add<EtchedRule>("Line1", {840, 615, 3570, 30});
        auto* openPadlock = build.Add<QLabel>("Picture1", {3840, 1980, 495, 495});
        openPadlock->setPixmap(PixmapOf(Picture::OpenPadlock, SizeFromTwips(495, 495)));
        auto* closedPadlock = build.Add<QLabel>("Picture2", {4380, 1980, 495, 495});
        closedPadlock->setPixmap(PixmapOf(Picture::ClosedPadlock, SizeFromTwips(495, 495)));
        auto* close = build.Button("Command1", QT_TRANSLATE_NOOP("AboutWindow", "&Close"),
                                   {3600, 2580, 1575, 315});
        build.Finish(kTabOrder);

        PlaceBelowMain(*this, context);
        connect(close, &QPushButton::clicked, this, &QWidget::close);
    }
};

}  // namespace

QWidget* MakeAboutWindow(AppContext& context) {
    return new AboutWindow(context);
}

}  // namespace tarn::ui
