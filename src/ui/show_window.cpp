#include "ui/show_window.h"

#include <QScreen>

#include "ui/main_placement.h"
#include "ui/twips.h"

namespace tarn::ui {

namespace {
constexpr int kBelowMainTwips = 700;
}  // namespace

QWidget* ShowWindow(AppContext& context, WindowId id) {
    return ShowWindow(context, id, KindOf(id).make);
}

QWidget* ShowWindow(AppContext& context, WindowId id, WindowFactory make) {
    if (QWidget* open = context.windows().Find(id)) {
        BringToFront(*open);
        return open;
    }
    QWidget* window = make(context);
    context.windows().Add(id, window);
    BringToFront(*window);
    return window;
}

void PlaceBelowMain(QWidget& window, const AppContext& context) {
    const QWidget* main = context.mainWindow();
    if (main == nullptr || !WindowPlacesKnown()) {
        return;
    }
    // The window manager frames the window only once it is shown; until then the main window's
    // frame tells how much it adds, or, before that one is framed, the design's caption bar.
    QSize decoration = main->frameGeometry().size() - main->size();
    if (decoration.height() <= 0) {
        decoration = {0, ToPixels(kCaptionBarTwips)};
    }
    const QScreen* screen = main->screen();
    const QPoint below = main->pos() + QPoint(0, ToPixels(kBelowMainTwips));
    window.move(screen == nullptr
                    ? below
                    : PlaceBelow(main->frameGeometry(), window.size() + decoration,
                                 screen->availableGeometry(), ToPixels(kBelowMainTwips)));
}

}  // namespace tarn::ui
