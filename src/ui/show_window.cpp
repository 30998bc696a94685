#include "ui/show_window.h"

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
    window.move(main->pos() + QPoint(0, ToPixels(kBelowMainTwips)));
}

}  // namespace tarn::ui
