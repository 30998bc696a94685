// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <span>

#include "messages/message.h"

class QFrame;
class QLineEdit;
class QMenu;
class QTreeView;
class QWidget;

namespace tarn::ui {

// What a screen reader and a keyboard user need beneath the windows' unchanged look: every
// control named, captions presented as labels of the box they name, decorations left out, Tab
// in reading order and the focus where the user is. Windows only mark their parts while they
// are built; the rest is done here from the windows' own layout and the tables of this unit.

// A window's controls in the order Tab walks them, kept beside the window's layout: the order
// a sighted user reads it, band by band from the top and within a band the left column before
// the right one.
using TabOrder = std::span<const char* const>;

// Marks a read-only text drawn as a caption, so that it is presented as a label. Called as the
// caption is made, before anything can ask for its accessible form.
void MarkAsCaption(QLineEdit& caption);

// Marks a window as a dialog (or as a window of its own when it is not one), which its title
// names.
void MarkAsWindow(QWidget& window, bool dialog);

// Makes a caption the description of its window and the window's label, so that a screen reader
// says it with the window's name once, and not again as loose text.
void MarkAsWindowDescription(QLineEdit& caption);

// Marks the frame that holds a window's controls, so that decorations under it stay unseen.
void MarkAsControlFrame(QFrame& frame);

// Names a drop-down menu of the menu bar by its title, and has its title heard with the entry it
// opens on.
void MarkAsDropDown(QMenu& menu);

// Names the controls of a built window, links each caption to its box, sets the Tab order and
// gives the focus to the first control in it.
void MakeAccessible(QWidget& window, TabOrder order);

// Marks a box that must be filled before OK can start anything.
void MarkAsRequired(QLineEdit& box);

// Gives the focus to the first box in Tab order still to be filled, or to OK when none is
// left: for a window that opens with its file already chosen.
void FocusFirstToFill(QWidget& window);

// After a message box: the control of the window that the message is about takes the focus.
void FocusControlAbout(QWidget& window, const Message& message);

// A new view of rows in aligned columns that a screen reader hears as a list, an item a row,
// each said once by the accessible text of the row's first column.
QTreeView* MakeListOfRows();

// The name a screen reader speaks for a caption: no mnemonic "&", no trailing colon or blank.
QString SpokenName(const QString& caption);

}  // namespace tarn::ui
