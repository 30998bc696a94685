// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ui/twips.h"

namespace tarn::ui {

namespace {

// Worked out in doubles: a saved left edge may be any number at all.
bool OnSomeScreen(double left, double top, const ScreenLayout& screens) {
    // The comparisons are strict, so a window that only touches a screen's edge counts as off it:
    // with a screen starting at 0, a left edge of -5549 passes and -5550 does not. Downwards only
    // the caption strip is tested, since a window whose caption lies above the screen could not be
    // grabbed.
    return std::any_of(screens.all.begin(), screens.all.end(), [&](const QRect& screen) {
        return !screen.isEmpty() && left < static_cast<double>(screen.x()) + screen.width() &&
               left + kMainWidthTwips > screen.x() &&
               top < static_cast<double>(screen.y()) + screen.height() &&
               top + kCaptionBarTwips > screen.y();
    });
}

// Width and height are converted themselves, not through right() and bottom(), which in a QRect
// lie one pixel inside the true edge.
QRect RectToTwips(const QRect& pixels) {
    return {ToTwips(pixels.left()), ToTwips(pixels.top()), ToTwips(pixels.width()),
            ToTwips(pixels.height())};
}

// The clamp must come before the cast: converting a double outside the integer's range is
// undefined.
std::int16_t ToInt16(double value) {
    return static_cast<std::int16_t>(std::clamp(value, double{INT16_MIN}, double{INT16_MAX}));
}

}  // namespace

std::optional<QPoint> PlaceMainWindow(AppSettings& settings, const ScreenLayout& screens) {
    const std::optional<double> left = MainLeftValue(settings.mainLeft);
    if (!left) {
        return std::nullopt;
    }
    if (*left != 0 && settings.mainTop != 0 && OnSomeScreen(*left, settings.mainTop, screens)) {
        return QPoint(RoundToInt(*left), settings.mainTop);
    }
    // Centred across, a fifth of the way down; the half rounds to the even neighbour.
    const float centredLeft = static_cast<float>(screens.primary.width() - kMainWidthTwips) / 2;
    // A primary screen 16200 twips high gives 3240.
    const std::int16_t fifth = ToInt16(std::nearbyint(screens.primary.height() / 5.0));
    // The setting is made from the unrounded number, while the returned point is rounded: a screen
    // 28800 twips wide gives (28800 - 5550) / 2 = 11625.
    settings.mainLeft = MainLeftText(centredLeft);
    settings.mainTop = fifth;
    return QPoint(RoundToInt(centredLeft), settings.mainTop);
}

QPoint PlaceBelow(const QRect& mainFrame, const QSize& frame, const QRect& screen, int below) {
    const int left = std::min(mainFrame.left(), screen.left() + screen.width() - frame.width());
    const int top =
        std::min(mainFrame.top() + below, screen.top() + screen.height() - frame.height());
    // The lower limits come last so that they win for a frame too large to fit: 2000 pixels wide
    // on a screen from 0 to 1920, it gets -80 above and 0 here.
    return {std::max(left, screen.left()), std::max(top, screen.top())};
}

ScreenLayout CurrentScreens() {
    ScreenLayout layout;
    // With no primary screen the rectangle stays empty.
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        layout.primary = RectToTwips(primary->geometry());
    }
    for (const QScreen* screen : QGuiApplication::screens()) {
        layout.all.push_back(RectToTwips(screen->geometry()));
    }
    return layout;
}

bool WindowPlacesKnown() {
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace tarn::ui
