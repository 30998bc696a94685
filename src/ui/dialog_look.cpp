// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialog_look.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <utility>

#include "ui/accessibility.h"
#include "ui/window_table.h"

namespace tarn::ui {

namespace {

// Where a line edit without a frame draws top-aligned text: one pixel below its top.
constexpr int kLineEditTextTop = 1;

// What the caption bar and the borders take of a window's outer height.
constexpr int kCaptionBarTwips = 300;
constexpr int kBottomMarginTwips = 60;

Qt::WindowFlags FlagsFor(Border border) {
    const Qt::WindowFlags fixed = Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                  Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
    return (border == Border::FixedToolWindow ? Qt::Tool : Qt::Window) | fixed;
}

// The background, and the desktop's face on the buttons in it.
QPalette FramePalette(const QColor& background) {
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Button, ButtonFace());
    return palette;
}

// Frames of the two backgrounds the windows have, each its own class so that its palette can
// be given to the class once. Qt's style keeps its drawings of buttons, boxes and lists in a
// cache named after the palette they were drawn with, and a palette set on a widget is copied
// afresh into every window: each window opened would leave new drawings behind, until the
// cache was full at 10 MB. A class's palette reaches every window's controls unchanged.
class FaceFrame final : public QFrame {
    Q_OBJECT
  public:
    using QFrame::QFrame;
};

class DarkFrame final : public QFrame {
    Q_OBJECT
  public:
    using QFrame::QFrame;
};

// Given again only when the desktop's palette has changed (setting the application's palette
// clears the classes'), so windows opened under one theme share one palette.
void GiveFramesTheirPalettes() {
    const QColor face = ButtonFace();
    for (const auto& [frame, colour] : {std::pair{&FaceFrame::staticMetaObject, face},
                                        std::pair{&DarkFrame::staticMetaObject, kDarkGrey}}) {
        const QPalette now = QApplication::palette(frame->className());
        if (now.color(QPalette::Window) == colour && now.color(QPalette::Button) == face) {
            continue;
        }
        QPalette palette = FramePalette(colour);
        // With nothing marked as set, each control takes the class's palette as it is,
        // instead of a copy of its own.
        palette.setResolveMask(0);
        QApplication::setPalette(palette, frame->className());
    }
}

QFrame* MakeFrame(QWidget& window, const std::optional<QColor>& background) {
    GiveFramesTheirPalettes();
    QFrame* frame = nullptr;
    if (!background) {
        frame = new FaceFrame(&window);
    } else if (*background == kDarkGrey) {
        frame = new DarkFrame(&window);
    } else {
        frame = new QFrame(&window);
        frame->setPalette(FramePalette(*background));
    }
    frame->setAutoFillBackground(true);
    return frame;
}

// Selects the whole text of a box whenever it receives the focus; owned by the box.
class SelectAllFilter final : public QObject {
  public:
    explicit SelectAllFilter(QLineEdit& box) : QObject(&box), box_(box) {
        box.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &box_ && event->type() == QEvent::FocusIn) {
            // After the click that brought the focus has placed the caret.
            QTimer::singleShot(0, &box_, &QLineEdit::selectAll);
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QLineEdit& box_;
};

}  // namespace

QColor ButtonFace() {
    return QApplication::palette().color(QPalette::Active, QPalette::Button);
}

void SelectAllOnFocus(QLineEdit& box) {
    new SelectAllFilter(box);
}

QFont DialogFont() {
    // A Helvetica-like face at 7.5 points: the captions were measured for a small bitmap font,
    // and wider faces at 8 points spill out of their boxes. The face comes in two files
    // of the same letters, and Qt takes whichever fontconfig lists first, often the Type 1 one;
    // FreeType decrypts all of a Type 1 font to open it, the largest cost before the main window
    // shows, so the OpenType file is named first (by the foundry fontconfig gives a file that
    // names no vendor). The Type 1 file has no kerning, and the captions were placed by its
    // widths, so there is none here either.
    QFont font;
    font.setFamilies({QStringLiteral("Nimbus Sans [UKWN]"), QStringLiteral("Nimbus Sans"),
                      QStringLiteral("Helvetica"), QStringLiteral("Arial"),
                      QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(7.5);
    font.setKerning(false);
    return font;
}

DialogBuilder::DialogBuilder(QWidget& window, const WindowLook& look)
    : window_(window),
      look_(look),
      background_(look.background.value_or(ButtonFace())),
      frame_(MakeFrame(window, look.background)),
      texts_(KindNamed(look.name) != nullptr ? KindNamed(look.name)->texts : nullptr) {
    window_.setObjectName(QString::fromLatin1(look.name));
    MarkAsWindow(window_, look.border == Border::FixedToolWindow);
    window_.setWindowFlags(FlagsFor(look.border));
    window_.setWindowTitle(Translated(look.caption));
    window_.setWindowIcon(look.icon);
    window_.setAttribute(Qt::WA_DeleteOnClose);
    // Every window counts, so the program ends when the last one closes.
    window_.setAttribute(Qt::WA_QuitOnClose);
    window_.setFont(DialogFont());

    frame_->setObjectName(QStringLiteral("Frame1"));
    frame_->setFrameShape(QFrame::NoFrame);
    MarkAsControlFrame(*frame_);
}

QString DialogBuilder::Translated(const char* text) const {
    return texts_ != nullptr ? QCoreApplication::translate(texts_, text) : QString::fromUtf8(text);
}

QLineEdit* DialogBuilder::Caption(const char* name, const char* text, TwipsRect place) {
    return Caption(name, Translated(text), place);
}

QLineEdit* DialogBuilder::Caption(const char* name, const QString& text, TwipsRect place) {
    auto* caption = Add<QLineEdit>(name, place);
    MarkAsCaption(*caption);
    caption->setText(text);
    caption->setReadOnly(true);
    caption->setFrame(false);
    caption->setFocusPolicy(Qt::NoFocus);
    caption->setCursorPosition(0);
    QPalette palette = caption->palette();
    palette.setColor(QPalette::Base, background_);
    caption->setPalette(palette);
    caption->setTextMargins(0, 0, 0, 0);
    caption->setContentsMargins(0, 0, 0, 0);
    // Captions overlap the box under them by a few twips; the box's edge stays whole.
    caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    caption->lower();
    captions_.push_back(caption);
    return caption;
}

QLineEdit* DialogBuilder::TextBox(const char* name, TwipsRect place) {
    return Add<QLineEdit>(name, place);
}

QCheckBox* DialogBuilder::CheckBox(const char* name, const char* text, TwipsRect place) {
    auto* box = Add<QCheckBox>(name, place);
    box->setText(Translated(text));
    return box;
}

QPushButton* DialogBuilder::Button(const char* name, const char* text, TwipsRect place) {
    auto* button = Add<QPushButton>(name, place);
    button->setText(Translated(text));
    button->setAutoDefault(false);
    return button;
}

TitledFrame* DialogBuilder::Frame(const char* name, const char* title, TwipsRect place) {
    auto* frame = Add<TitledFrame>(name, place);
    frame->setTitle(Translated(title));
    return frame;
}

void DialogBuilder::Place(QWidget& control, const char* name, TwipsRect place) {
    control.setObjectName(QString::fromLatin1(name));
    control.setGeometry(place.pixels());
    lowestTwips_ = std::max(lowestTwips_, place.top + place.height);
}

void DialogBuilder::Finish(TabOrder order) {
    const int height =
        std::max(look_.heightTwips - kCaptionBarTwips, lowestTwips_ + kBottomMarginTwips);
    const QSize size = SizeFromTwips(look_.widthTwips, height);
    window_.setFixedSize(size);
    frame_->setGeometry(QRect(QPoint(0, 0), size));
    RaiseCaptionsAboveBoxes();
    MakeAccessible(window_, order);
}

void DialogBuilder::RaiseCaptionsAboveBoxes() {
    const QList<QWidget*> controls = frame_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QLineEdit* caption : captions_) {
        // A caption lies under the controls that overlap it; only its part above them shows.
        const QRect place = caption->geometry();
        int shown = place.height();
        for (const QWidget* other : controls) {
            const QRect covers = other->geometry();
            if (other != caption && covers.intersects(place) && covers.top() > place.top()) {
                shown = std::min(shown, covers.top() - place.top());
            }
        }
        // A line edit draws top-aligned text one pixel down; at some scales the font's
        // rounding then reaches under the box, and the text moves up into the room above it.
        const QFontMetrics metrics(caption->font());
        const QRect ink = metrics.tightBoundingRect(caption->text());
        const int baseline = kLineEditTextTop + metrics.ascent();
        const int under = baseline + ink.bottom() + 1 - shown;
        const int room = baseline + ink.top();
        if (under > 0 && room > 0) {
            caption->setTextMargins(0, -std::min(under, room), 0, 0);
        }
    }
}

int TitledFrame::edgeTop() const {
    return QFontMetrics(font()).height() / 2;
}

void TitledFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    // An etched edge: a dark line with a light one inside it.
    const QRect edge = rect().adjusted(0, edgeTop(), -2, -2);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(edge);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(edge.translated(1, 1));
    // The title on the edge, on the window's background, a little in from the left.
    const int inset = metrics.averageCharWidth();
    const QRect titleRect(inset, 0, metrics.horizontalAdvance(title()) + inset, metrics.height());
    painter.fillRect(titleRect, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(titleRect, Qt::AlignCenter | Qt::TextShowMnemonic, title());
}

}  // namespace tarn::ui

#include "dialog_look.moc"
