// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/message_sink.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <chrono>

#include "ui/accessibility.h"

namespace tarn::ui {

namespace {
QMessageBox::Icon BoxIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Critical:
            return QMessageBox::Critical;
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::Exclamation:
            break;
    }
    return QMessageBox::Warning;
}

// What the icon says, for a screen reader: the kind of message before its text.
QString IconName(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Critical:
            return QCoreApplication::translate("Accessibility", "Error");
        case MessageIcon::Information:
            return QCoreApplication::translate("Accessibility", "Information");
        case MessageIcon::Exclamation:
            break;
    }
    return QCoreApplication::translate("Accessibility", "Warning");
}

// The icon's name, and the text again with it in front: a screen reader reads a message box's
// text and passes over its picture.
void NameIcon(QMessageBox& box, MessageIcon icon) {
    for (QLabel* label : box.findChildren<QLabel*>()) {
        if (!label->pixmap().isNull()) {
            label->setAccessibleName(IconName(icon));
        } else if (label->text() == box.text()) {
            // One pass: a %1 in the message stays as it is.
            label->setAccessibleName(QCoreApplication::translate("Accessibility", "%1: %2")
                                         .arg(IconName(icon), box.text()));
        }
    }
}

// How long the window manager is given to hand the activation back when a box has gone.
constexpr std::chrono::milliseconds kHandBackLimit{300};

// Asks for the activation for the window a box stood over only where the window manager did not
// hand it back: some give it to the main window or to none, and asked for where it was given, it
// has a screen reader announce the window twice. Owned by the window; gone once settled.
class HandBack final : public QObject {
  public:
    explicit HandBack(QWidget& window) : QObject(&window), window_(window) {
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focused) {
            if (focused != nullptr) {
                Settle();
            }
        });
        QTimer::singleShot(kHandBackLimit, this, [this] { Settle(); });
    }

  private:
    void Settle() {
        if (settled_) {
            return;
        }
        settled_ = true;
        if (!window_.isActiveWindow()) {
            window_.raise();
            window_.activateWindow();
        }
        deleteLater();
    }

    QWidget& window_;
    bool settled_ = false;
};

}  // namespace

void MessageBoxSink::Show(const Message& message) {
    const QPointer<QWidget> window = QApplication::activeWindow();
    // The core's messages are English; a message made of parts comes translated already, and
    // has no entry of its own.
    QMessageBox box(
        BoxIcon(message.icon), QCoreApplication::translate("Messages", message.title.c_str()),
        QCoreApplication::translate("Messages", message.text.c_str()), QMessageBox::Ok, window);
    box.setTextFormat(Qt::PlainText);
    NameIcon(box, message.icon);
    box.exec();
    if (window != nullptr && window->isVisible()) {
        // Some window managers give the focus back to the main window, or to none, rather
        // than to a tool window the box stood over; the user types on where the box was about.
        new HandBack(*window);
        FocusControlAbout(*window, message);
    }
}

}  // namespace tarn::ui
