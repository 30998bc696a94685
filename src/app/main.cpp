#include <QApplication>
#include <QTimer>
#include <filesystem>
#include <iostream>

#include "app/arguments.h"
#include "app/instance_channel.h"
#include "messages/messages.h"
#include "platform/console_starter.h"
#include "platform/desktop_programs.h"
#include "platform/program_folder.h"
#include "ui/app_context.h"
#include "ui/desktop_requests.h"
#include "ui/main_window.h"
#include "ui/message_sink.h"
#include "ui/pictures.h"
#include "ui/windows.h"

namespace {

// A file named relative to where tarn was started is made whole before anything can change
// the current folder.
tarn::StartRequest Absolute(tarn::StartRequest request) {
    if (!request.file.empty()) {
        std::error_code ec;
        const std::filesystem::path whole = std::filesystem::absolute(request.file, ec);
        if (!ec) {
            request.file = whole.lexically_normal().string();
        }
    }
    return request;
}

void Answer(tarn::ui::AppContext& context, tarn::ui::MainWindow& main,
            const tarn::StartRequest& request) {
    if (request.file.empty() && request.operation) {
        tarn::ui::ShowWindow(context, tarn::ui::DialogOf(*request.operation));
        return;
    }
    if (request.file.empty()) {
        main.showNormal();
        main.raise();
        main.activateWindow();
        return;
    }
    tarn::ui::OpenWithFile(context, request.operation, request.file);
}

}  // namespace

int main(int argc, char** argv) {
    const tarn::Arguments arguments = tarn::ReadArguments({argv + 1, argv + argc});
    switch (arguments.action) {
        case tarn::Arguments::Action::Help:
            std::cout << tarn::UsageText();
            return 0;
        case tarn::Arguments::Action::Version:
            std::cout << "Tarn " TARN_VERSION "\n";
            return 0;
        case tarn::Arguments::Action::Refuse:
            std::cerr << "tarn: " << arguments.problem << "\nTry 'tarn --help'.\n";
            return 2;
        case tarn::Arguments::Action::Run:
            break;
    }
    const tarn::StartRequest request = Absolute(arguments.request);

    // Handed over before the display is opened, so a later start ends as soon as it can.
    std::error_code ec;
    const std::filesystem::path ownDirectory = std::filesystem::current_path(ec);
    tarn::InstanceChannel channel(tarn::InstanceChannel::SocketFor(ownDirectory));
    if (channel.HandOver(request)) {
        return 0;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tarn"));
    QApplication::setDesktopFileName(QStringLiteral("tarn"));

    tarn::ConsoleStarter starter;
    tarn::ui::MessageBoxSink messages;
    // The opener ends in its own thread; a failure is told on the windows' thread.
    tarn::SystemDesktopStarter desktop([&messages](tarn::DesktopProgram program, int status) {
        if (status == 0) {
            return;
        }
        QMetaObject::invokeMethod(
            QApplication::instance(),
            [&messages, program] {
                messages.Show(tarn::ui::NothingOpens(program, tarn::SystemDesktopLookup()));
            },
            Qt::QueuedConnection);
    });
    tarn::ui::AppContext context(ownDirectory, {starter, messages, desktop}, tarn::HomeFolder());
    tarn::ui::DesktopEvents desktopEvents(context);
    QApplication::instance()->installEventFilter(&desktopEvents);

    tarn::ui::MainWindow main(context);
    // Without the channel this Tarn still runs; later starts then run beside it.
    channel.Listen([&](const tarn::StartRequest& later) { Answer(context, main, later); });
    main.Load();
    main.show();
    // Drawn once the window is up, so drawing the icon never delays the window.
    QTimer::singleShot(0, &main, [&main] {
        const QIcon icon = tarn::ui::IconOf(tarn::ui::Picture::ClosedPadlock);
        QApplication::setWindowIcon(icon);
        main.setWindowIcon(icon);
    });
    if (!request.file.empty() || request.operation) {
        QTimer::singleShot(0, &main, [&] { Answer(context, main, request); });
    }
    return QApplication::exec();
}
