#include "ui/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace tarn::ui {

namespace {
constexpr double kTwipsPerInch = 1440.0;
constexpr double kFallbackDpi = 96.0;
}  // namespace

double TwipsPerPixel() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen != nullptr ? screen->logicalDotsPerInch() : kFallbackDpi;
    return kTwipsPerInch / (dpi > 0 ? dpi : kFallbackDpi);
}

int ToPixels(int twips) {
    return static_cast<int>(std::lround(twips / TwipsPerPixel()));
}

int ToTwips(int pixels) {
    return static_cast<int>(std::lround(pixels * TwipsPerPixel()));
}

QPoint PointFromTwips(int left, int top) {
    return {ToPixels(left), ToPixels(top)};
}

QSize SizeFromTwips(int width, int height) {
    return {ToPixels(width), ToPixels(height)};
}

QRect RectFromTwips(int left, int top, int width, int height) {
    return {PointFromTwips(left, top), SizeFromTwips(width, height)};
}

}  // namespace tarn::ui
