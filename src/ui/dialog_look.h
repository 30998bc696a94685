// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QGroupBox>
#include <QIcon>
#include <QString>
#include <optional>
#include <vector>

#include "ui/accessibility.h"
#include "ui/twips.h"

class QCheckBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tarn::ui {

inline const QColor kDarkGrey{0x80, 0x80, 0x80};

// The face of the desktop's buttons, which dialogs are painted in; dark under a dark theme.
QColor ButtonFace();

enum class Border {
    FixedToolWindow,  // small caption bar, no minimise or maximise, not in the task bar
    FixedSingle,      // normal caption bar, no minimise or maximise, in the task bar
};

// How a window looks: its name, caption, icon, outer size in twips and background (the
// desktop's button face unless it has a colour of its own). The caption is translated as the
// window's texts are.
struct WindowLook {
    const char* name;
    const char* caption;
    int widthTwips;
    int heightTwips;
    Border border = Border::FixedToolWindow;
    QIcon icon;
    std::optional<QColor> background;
};

// The font of every window, chosen so that each caption fits the box the tables give it.
QFont DialogFont();

// Makes the box select its whole text whenever it receives the focus.
void SelectAllOnFocus(QLineEdit& box);

// A frame with its title on its top edge, as the first platform draws one: the edge runs
// through the middle of the title, so the controls under it keep the room the tables give
// them at every scale.
class TitledFrame final : public QGroupBox {
  public:
    using QGroupBox::QGroupBox;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // Where the top edge runs, from the frame's top.
    int edgeTop() const;
};

// Gives a window the common look and places its controls in twips on the frame `Frame1` that
// fills it; every control gets its name so tests and the key panel can find it. A text given
// as `const char*` is the English one and is shown in the user's language, translated in the
// context the window table names for the window (where the window marks it with
// QT_TRANSLATE_NOOP); a QString is shown as it is.
class DialogBuilder {
  public:
    DialogBuilder(QWidget& window, const WindowLook& look);

    QFrame& frame() { return *frame_; }

    // A read-only, borderless text on the window's background.
    QLineEdit* Caption(const char* name, const char* text, TwipsRect place);
    QLineEdit* Caption(const char* name, const QString& text, TwipsRect place);
    QLineEdit* TextBox(const char* name, TwipsRect place);
    QCheckBox* CheckBox(const char* name, const char* text, TwipsRect place);
    QPushButton* Button(const char* name, const char* text, TwipsRect place);
    TitledFrame* Frame(const char* name, const char* title, TwipsRect place);

    // Any other control, given its name and place.
    template <typename Control>
    Control* Add(const char* name, TwipsRect place) {
        auto* control = new Control(frame_);
        Place(*control, name, place);
        return control;
    }

    // Fixes the window's size: the outer size less the caption bar, yet tall enough for every
    // control placed; Tab walks the controls in the order given.
    void Finish(TabOrder order);

  private:
    QString Translated(const char* text) const;
    void Place(QWidget& control, const char* name, TwipsRect place);
    void RaiseCaptionsAboveBoxes();

    QWidget& window_;
    WindowLook look_;
    QColor background_;
    QFrame* frame_;
    const char* texts_;  // the context the window's texts are translated in; none outside the table
    int lowestTwips_ = 0;
    std::vector<QLineEdit*> captions_;
};

}  // namespace tarn::ui
