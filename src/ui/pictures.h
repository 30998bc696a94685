// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace tarn::ui {

// The drawings the windows carry as icons and pictures.
enum class Picture {
    ClosedPadlock,  // the program
    OpenPadlock,    // decrypting
    WritingHand,    // signing
    SmilingFace,    // the About window
    Key,            // key management
};

// Only on the thread of the windows.
QIcon IconOf(Picture picture);
QPixmap PixmapOf(Picture picture, QSize size);

}  // namespace tarn::ui
