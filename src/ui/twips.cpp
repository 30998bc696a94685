// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <limits>

namespace tarn::ui {

namespace {
constexpr double kTwipsPerInch = 1440.0;
constexpr double kFallbackDpi = 96.0;
}  // namespace

double TwipsPerPixel() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen != nullptr ? screen->logicalDotsPerInch() : kFallbackDpi;
    // A screen reporting no positive DPI is treated as 96, which also keeps the division from
    // zero. At 144 DPI a pixel is 10 twips.
    return kTwipsPerInch / (dpi > 0 ? dpi : kFallbackDpi);
}

int RoundToInt(double value) {
    constexpr double kLowest = std::numeric_limits<int>::min();
    constexpr double kHighest = std::numeric_limits<int>::max();
    // NaN passes through clamp unchanged, and casting it to int is undefined, so it is caught
    // first.
    if (std::isnan(value)) {
        return 0;
    }
    return static_cast<int>(std::clamp(std::round(value), kLowest, kHighest));
}

// Rounding loses the remainder: at 96 DPI 700 twips become 47 pixels, which ToTwips turns back
// into 705.
int ToPixels(int twips) {
    return RoundToInt(twips / TwipsPerPixel());
}

int ToTwips(int pixels) {
    return RoundToInt(pixels * TwipsPerPixel());
}

QPoint PointFromTwips(int left, int top) {
    return {ToPixels(left), ToPixels(top)};
}

QSize SizeFromTwips(int width, int height) {
    return {ToPixels(width), ToPixels(height)};
}

QRect RectFromTwips(int left, int top, int width, int height) {
    // The size is converted apart from the position, so equal sizes stay equal wherever they are
    // placed.
    return {PointFromTwips(left, top), SizeFromTwips(width, height)};
}

}  // namespace tarn::ui
