#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QTest>

#include "support/ui_test.h"
#include "ui/windows.h"

namespace tarn::testing {

// Deletes the windows that closed, as the event loop does between two user actions.
inline void Settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The window of that name when it is open and showing; null otherwise.
inline QWidget* OpenWindow(ui::AppContext& context, const char* name) {
    Settle();
    QWidget* window = context.windows().Find(name);
    return window != nullptr && window->isVisible() ? window : nullptr;
}

// Shows the window of that name as the menu or another window does and waits until it is
// active.
inline QWidget& ShowByName(ui::AppContext& context, const char* name) {
    Settle();
    QWidget* window = ui::ShowWindow(context, name);
    if (window == nullptr) {
        ADD_FAILURE() << "no window " << name;
        throw std::runtime_error(name);
    }
    EXPECT_TRUE(QTest::qWaitForWindowActive(window, kWaitMs));
    return *window;
}

// The open window of that name; fails the test when it is not open.
inline QWidget& Opened(ui::AppContext& context, const char* name) {
    QWidget* window = OpenWindow(context, name);
    if (window == nullptr) {
        ADD_FAILURE() << "window " << name << " is not open";
        throw std::runtime_error(name);
    }
    return *window;
}

}  // namespace tarn::testing
