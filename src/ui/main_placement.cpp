#include "ui/main_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "ui/twips.h"

namespace tarn::ui {

namespace {

// Enough of the window to grab its caption bar.
constexpr int kCaptionBarTwips = 300;

bool OnSomeScreen(QPoint place, const ScreenLayout& screens) {
    const QRect captionBar(place, QSize(kMainWidthTwips, kCaptionBarTwips));
    return std::any_of(screens.all.begin(), screens.all.end(),
                       [&](const QRect& screen) { return screen.intersects(captionBar); });
}

QRect RectToTwips(const QRect& pixels) {
    return {ToTwips(pixels.left()), ToTwips(pixels.top()), ToTwips(pixels.width()),
            ToTwips(pixels.height())};
}

}  // namespace

std::optional<QPoint> PlaceMainWindow(AppSettings& settings, const ScreenLayout& screens) {
    const std::optional<double> left = MainLeftValue(settings.mainLeft);
    if (!left) {
        return std::nullopt;
    }
    const QPoint saved(static_cast<int>(std::lround(*left)), settings.mainTop);
    if (*left != 0 && settings.mainTop != 0 && OnSomeScreen(saved, screens)) {
        return saved;
    }
    // Centred across, a fifth of the way down; the half rounds to the even neighbour.
    const float centredLeft = static_cast<float>(screens.primary.width() - kMainWidthTwips) / 2;
    const double fifth = std::nearbyint(screens.primary.height() / 5.0);
    settings.mainLeft = MainLeftText(centredLeft);
    settings.mainTop = static_cast<std::int16_t>(fifth);
    return QPoint(static_cast<int>(std::lround(centredLeft)), settings.mainTop);
}

ScreenLayout CurrentScreens() {
    ScreenLayout layout;
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        layout.primary = RectToTwips(primary->geometry());
    }
    for (const QScreen* screen : QGuiApplication::screens()) {
        layout.all.push_back(RectToTwips(screen->geometry()));
    }
    return layout;
}

}  // namespace tarn::ui
