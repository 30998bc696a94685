/*
 * Opens windows by name and places them under the main window: a name leads through the table to
 * its maker, which runs only when context.windows() finds no window of that name, and a name
 * outside the table gives null.
 */
#include "ui/windows.h"

#include <algorithm>

#include "ui/main_placement.h"
#include "ui/twips.h"

namespace tarn::ui {

namespace {
constexpr int kBelowMainTwips = 700;
}  // namespace

QWidget* ShowWindow(AppContext& context, std::string_view name) {
    const auto table = WindowTable();
    const auto kind = std::find_if(table.begin(), table.end(),
                                   [&](const WindowKind& k) { return k.name == name; });
    if (kind == table.end()) {
        return nullptr;
    }
    return ShowWindow(context, name, kind->make);
}

QWidget* ShowWindow(AppContext& context, std::string_view name, WindowFactory make) {
    if (QWidget* open = context.windows().Find(name)) {
        BringToFront(*open);
        return open;
    }
    QWidget* window = make(context);
    // Recorded under its name, so that the next call can find this window instead of making a
    // second.
    context.windows().Add(name, window);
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
