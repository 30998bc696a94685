#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/arguments.h"
#include "app/instance_channel.h"
#include "messages/messages.h"
#include "platform/console_starter.h"
#include "platform/desktop_programs.h"
#include "ui/app_context.h"
#include "ui/desktop_requests.h"
#include "ui/main_window.h"
#include "ui/message_sink.h"
#include "ui/pictures.h"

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

// The pages the help menu opens, as the message names them.
const char* PageName(tarn::DesktopProgram program) {
    switch (program) {
        case tarn::DesktopProgram::PgpGuide:
            return "the guide to PGP command lines";
        case tarn::DesktopProgram::GnuPgManual:
            return "GnuPG's manual";
        default:
            break;
    }
    return "Tarn's help";
}

void Answer(tarn::ui::AppContext& context, tarn::ui::MainWindow& main,
            const tarn::StartRequest& request) {
    // Qt's Wayland window takes the token from there when it next asks for the focus; without
    // one the compositor decides, and may only mark the window as wanting attention.
    if (!request.activationToken.empty() &&
        QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(request.activationToken));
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
    tarn::StartRequest request = Absolute(arguments.request);
    if (const char* token = std::getenv("XDG_ACTIVATION_TOKEN")) {
        request.activationToken = token;
    }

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
                messages.Show(tarn::messages::Error(
                    (std::string("Tarn could not find a program on this computer to open ") +
                     PageName(program) + ".")
                        .c_str()));
            },
            Qt::QueuedConnection);
    });
    tarn::ui::AppContext context(ownDirectory, {starter, messages, desktop});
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
    if (!request.file.empty()) {
        QTimer::singleShot(0, &main, [&] { Answer(context, main, request); });
    }
    return QApplication::exec();
}
