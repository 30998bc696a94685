// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/show_window.h"

#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <chrono>

#include "ui/main_placement.h"
#include "ui/twips.h"

namespace tarn::ui {

namespace {

constexpr int kBelowMainTwips = 700;
constexpr std::chrono::seconds kHandOverLimit{5};
constexpr const char* kHandOverMark = "tarnClosesAfterHandOver";

// Closes its window once the window is no longer the active one; owned by the window, and
// marked on it until it is gone.
class CloseWhenDeactivated final : public QObject {
  public:
    explicit CloseWhenDeactivated(QWidget& window) : QObject(&window), window_(window) {
        window.setProperty(kHandOverMark, QVariant::fromValue<QObject*>(this));
        window.installEventFilter(this);
        QTimer::singleShot(kHandOverLimit, this, [this] { Close(); });
    }
    ~CloseWhenDeactivated() override { window_.setProperty(kHandOverMark, QVariant()); }
    CloseWhenDeactivated(const CloseWhenDeactivated&) = delete;
    CloseWhenDeactivated& operator=(const CloseWhenDeactivated&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::ActivationChange &&
            !window_.isActiveWindow()) {
            // Not from inside Qt's activation handling, which goes on with the window.
            QTimer::singleShot(0, this, [this] { Close(); });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    void Close() {
        QWidget& window = window_;
        delete this;
        window.close();
    }

    QWidget& window_;
};

// Keeps a window that was waiting to close after a hand-over.
void KeepOpen(QWidget& window) {
    delete window.property(kHandOverMark).value<QObject*>();
}

}  // namespace

void CloseAfterHandOver(QWidget& window) {
    if (ClosesAfterHandOver(window)) {
        return;
    }
    if (window.isActiveWindow()) {
        new CloseWhenDeactivated(window);
    } else {
        // It has no activation for the window manager to hand on.
        window.close();
    }
}

bool ClosesAfterHandOver(const QWidget& window) {
    return window.property(kHandOverMark).value<QObject*>() != nullptr;
}

QWidget* ShowWindow(AppContext& context, WindowId id) {
    return ShowWindow(context, id, KindOf(id).make);
}

QWidget* ShowWindow(AppContext& context, WindowId id, WindowFactory make) {
    if (QWidget* open = context.windows().Find(id)) {
        KeepOpen(*open);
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
