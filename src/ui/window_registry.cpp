// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window_registry.h"

namespace tarn::ui {

QWidget* WindowRegistry::Find(WindowId id) const {
    const auto it = windows_.find(id);
    // The QPointer turns null when its widget is destroyed, so a leftover entry also reads as no
    // window.
    return it == windows_.end() ? nullptr : it->second.data();
}

void WindowRegistry::Add(WindowId id, QWidget* window) {
    // A plain insert would keep such a leftover entry.
    windows_.insert_or_assign(id, QPointer<QWidget>(window));
}

void BringToFront(QWidget& window) {
    window.show();
    window.raise();
    window.activateWindow();
}

}  // namespace tarn::ui
