#pragma once

#include <QPoint>
#include <QRect>
#include <optional>
#include <vector>

#include "settings/settings.h"

namespace tarn::ui {

// The main window's design width and the place it keeps when start-up fails, in twips.
inline constexpr int kMainWidthTwips = 5550;
inline constexpr QPoint kMainDesignPlaceTwips{1590, 2040};

// The screens, in twips: the primary one that centring uses, and all of them.
struct ScreenLayout {
    QRect primary;
    std::vector<QRect> all;
};

// Decides the main window's place from the saved position, recomputing both coordinates when
// either is 0 or the saved place would put the window outside every screen; the settings take
// the new numbers. Nothing when the saved left edge is no number.
std::optional<QPoint> PlaceMainWindow(AppSettings& settings, const ScreenLayout& screens);

// The screens of this display.
ScreenLayout CurrentScreens();

// Whether the platform tells where a window is and puts it where asked. Wayland does neither:
// a window's position there is made up, and a move is ignored.
bool WindowPlacesKnown();

}  // namespace tarn::ui
