// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace tarn::ui {

// Positions and sizes are kept in twips (1440 per inch) and become pixels through the screen's
// logical DPI: 15 twips per pixel at 96 DPI.
double TwipsPerPixel();

// A number rounded half away from zero, or int's limit beyond it (0 for NaN), so a huge
// number never wraps round to a small or negative coordinate.
int RoundToInt(double value);

int ToPixels(int twips);
int ToTwips(int pixels);

QPoint PointFromTwips(int left, int top);
QSize SizeFromTwips(int width, int height);
QRect RectFromTwips(int left, int top, int width, int height);

// A place and size in twips as the window tables give them.
struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    QRect pixels() const { return RectFromTwips(left, top, width, height); }
};

}  // namespace tarn::ui
