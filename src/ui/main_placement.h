// SPDX-License-Identifier: GPL-3.0-or-later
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
// The caption bar, which the design's window heights include: enough of a window to grab.
inline constexpr int kCaptionBarTwips = 300;

// The screens, in twips: the primary one that centring uses, and all of them.
struct ScreenLayout {
    QRect primary;
    std::vector<QRect> all;
};

// Decides the main window's place from the saved position, recomputing both coordinates when
// either is 0 or the saved place would put the window outside every screen; the settings take
// the new numbers. Nothing when the saved left edge is no number.
std::optional<QPoint> PlaceMainWindow(AppSettings& settings, const ScreenLayout& screens);

// Where a window opened below the main one puts its frame's top-left corner, in pixels: at the
// main frame's left edge and `below` under its top, then moved left and up (or right and down)
// as little as keeps the whole frame on the screen; a frame larger than the screen keeps its
// top-left corner, and so its caption bar, on it.
QPoint PlaceBelow(const QRect& mainFrame, const QSize& frame, const QRect& screen, int below);

// The screens of this display.
ScreenLayout CurrentScreens();

// Whether the platform tells where a window is and puts it where asked. Wayland does neither:
// a window's position there is made up, and a move is ignored.
bool WindowPlacesKnown();

}  // namespace tarn::ui
