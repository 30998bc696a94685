#include "ui/message_sink.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>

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

void NameIcon(QMessageBox& box, MessageIcon icon) {
    for (QLabel* label : box.findChildren<QLabel*>()) {
        if (!label->pixmap().isNull()) {
            label->setAccessibleName(IconName(icon));
        }
    }
}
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
        window->raise();
        window->activateWindow();
        FocusControlAbout(*window, message);
    }
}

}  // namespace tarn::ui
