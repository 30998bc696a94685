#include "ui/window_registry.h"

namespace tarn::ui {

QWidget* WindowRegistry::Find(std::string_view name) const {
    const auto it = windows_.find(name);
    return it == windows_.end() ? nullptr : it->second.data();
}

void WindowRegistry::Add(std::string_view name, QWidget* window) {
    windows_.insert_or_assign(std::string(name), QPointer<QWidget>(window));
}

void BringToFront(QWidget& window) {
    window.show();
    window.raise();
    window.activateWindow();
}

}  // namespace tarn::ui
