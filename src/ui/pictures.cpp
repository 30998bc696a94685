// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pictures.h"

#include <QImageReader>
#include <map>

namespace tarn::ui {

namespace {

QString ResourceOf(Picture picture) {
    switch (picture) {
        case Picture::ClosedPadlock:
            return QStringLiteral(":/icons/tarn.svg");
        case Picture::OpenPadlock:
            return QStringLiteral(":/icons/open-padlock.svg");
        case Picture::WritingHand:
            return QStringLiteral(":/icons/writing-hand.svg");
        case Picture::SmilingFace:
            return QStringLiteral(":/icons/smiling-face.svg");
        case Picture::Key:
            break;
    }
    return QStringLiteral(":/icons/key.svg");
}

}  // namespace

QPixmap PixmapOf(Picture picture, QSize size) {
    // Through Qt's SVG image plugin, loaded on the first drawing, which comes after the main
    // window is shown: linking the SVG library would load it before.
    QImageReader reader(ResourceOf(picture), "svg");
    reader.setScaledSize(size);
    return QPixmap::fromImage(reader.read());
}

QIcon IconOf(Picture picture) {
    // Drawn once per picture: the program and its main window share one at start-up, and a
    // dialog opened again does not draw its icon again.
    static std::map<Picture, QIcon> drawn;
    QIcon& icon = drawn[picture];
    if (icon.isNull()) {
        for (const int side : {16, 24, 32, 48, 64}) {
            icon.addPixmap(PixmapOf(picture, QSize(side, side)));
        }
    }
    return icon;
}

}  // namespace tarn::ui
