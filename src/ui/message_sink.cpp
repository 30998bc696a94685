#include "ui/message_sink.h"

#include <QApplication>
#include <QMessageBox>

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
}  // namespace

void MessageBoxSink::Show(const Message& message) {
    QMessageBox box(BoxIcon(message.icon), QString::fromStdString(message.title),
                    QString::fromStdString(message.text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace tarn::ui
