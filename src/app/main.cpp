#include <QApplication>
#include <QTimer>
#include <filesystem>

#include "platform/console_starter.h"
#include "platform/desktop_programs.h"
#include "ui/app_context.h"
#include "ui/main_window.h"
#include "ui/message_sink.h"
#include "ui/pictures.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tarn"));
    QApplication::setDesktopFileName(QStringLiteral("tarn"));

    std::error_code ec;
    const std::filesystem::path ownDirectory = std::filesystem::current_path(ec);
    tarn::ConsoleStarter starter;
    tarn::ui::MessageBoxSink messages;
    tarn::SystemDesktopStarter desktop;
    tarn::ui::AppContext context(ownDirectory, {starter, messages, desktop});

    tarn::ui::MainWindow main(context);
    main.Load();
    main.show();
    // Drawn once the window is up, so drawing the icon never delays the window.
    QTimer::singleShot(0, &main, [&main] {
        const QIcon icon = tarn::ui::IconOf(tarn::ui::Picture::ClosedPadlock);
        QApplication::setWindowIcon(icon);
        main.setWindowIcon(icon);
    });
    return QApplication::exec();
}
