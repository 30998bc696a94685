// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QTest>

#include "support/ui_test.h"
#include "support/window_names.h"
#include "ui/show_window.h"

namespace tarn::testing {

// Deletes the windows that closed, as the event loop does between two user actions.
inline void Settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The window when it is open and showing; null otherwise.
inline QWidget* OpenWindow(ui::AppContext& context, ui::WindowId id) {
    Settle();
    QWidget* window = context.windows().Find(id);
    return window != nullptr && window->isVisible() ? window : nullptr;
}

// Shows the window as the menu or another window does and waits until it is active.
inline QWidget& ShowAndWait(ui::AppContext& context, ui::WindowId id) {
    Settle();
    QWidget* window = ui::ShowWindow(context, id);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window, kWaitMs));
    return *window;
}

// The open window; fails the test when it is not open.
inline QWidget& Opened(ui::AppContext& context, ui::WindowId id) {
    QWidget* window = OpenWindow(context, id);
    if (window == nullptr) {
        ADD_FAILURE() << "window " << ObjectName(id) << " is not open";
        throw std::runtime_error(ObjectName(id));
    }
    return *window;
}

}  // namespace tarn::testing
