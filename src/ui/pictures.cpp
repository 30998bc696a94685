#include "ui/pictures.h"

#include <QPainter>
#include <QSvgRenderer>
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
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(ResourceOf(picture));
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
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
