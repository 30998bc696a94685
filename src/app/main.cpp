// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAccessible>
#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>

#include "app/arguments.h"
#include "app/instance_channel.h"
#include "files/resolved_name.h"
#include "messages/form.h"
#include "messages/messages.h"
#include "platform/console_starter.h"
#include "platform/desktop_programs.h"
#include "platform/program_folder.h"
#include "ui/app_context.h"
#include "ui/desktop_requests.h"
#include "ui/message_sink.h"
#include "ui/pictures.h"
#include "ui/show_window.h"
#include "ui/translation.h"
#include "ui/windows/main_window.h"

namespace {

// A file named relative to where tarn was started is made whole before anything can change
// the current folder, and before it is handed to a Tarn that runs in another folder; its folder
// is resolved as the kernel opens it. Empty when the current folder cannot be told.
std::optional<tarn::StartRequest> Absolute(tarn::StartRequest request) {
    if (!request.file.empty()) {
        request.file = tarn::ResolvedName(request.file).string();
        if (request.file.empty()) {
            return std::nullopt;
        }
    }
    return request;
}

std::string NotAnswering(const std::filesystem::path& folder) {
    return tarn::FilledForm(
        tarn::ui::MessageText(QT_TRANSLATE_NOOP(
            "Messages",
            "Tarn already runs in %1 but does not answer. No second Tarn was started, since the "
            "two would both write tarn.ini there. Close the Tarn that runs (or end it if it "
            "hangs), then start Tarn again.")),
        {folder.string()});
}

// Calls `then` once, from the event loop, after the window was first painted.
class AfterFirstPaint final : public QObject {
  public:
    AfterFirstPaint(QWidget& window, std::function<void()> then)
        : QObject(&window), then_(std::move(then)) {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                then_();
                deleteLater();
            });
        }
        return false;
    }

  private:
    std::function<void()> then_;
};

void Answer(tarn::ui::AppContext& context, tarn::ui::MainWindow& main,
            const tarn::StartRequest& request) {
    // Qt's Wayland window takes the token from there when it next asks for the focus; without
    // one the compositor decides, and may only mark the window as wanting attention.
    if (!request.activationToken.empty() &&
        QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(request.activationToken));
    }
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
    const std::optional<tarn::StartRequest> whole = Absolute(arguments.request);
    if (!whole) {
        std::cerr << "tarn: the folder you are in can no longer be found, so "
                  << arguments.request.file << " cannot be found either.\n";
        return 1;
    }
    tarn::StartRequest request = *whole;
    if (const char* token = std::getenv("XDG_ACTIVATION_TOKEN")) {
        request.activationToken = token;
    }

    // Handed over before the display is opened, so a later start ends as soon as it can; the
    // socket is claimed before the windows are made, so two starts at once cannot both run.
    std::error_code ec;
    const std::filesystem::path ownDirectory = std::filesystem::current_path(ec);
    tarn::InstanceChannel channel(tarn::InstanceChannel::SocketFor(ownDirectory));
    bool noAnswer = false;
    for (int attempt = 0; attempt < 2 && !noAnswer; ++attempt) {
        switch (channel.HandOver(request)) {
            case tarn::InstanceChannel::HandedOver::Taken:
                return 0;
            case tarn::InstanceChannel::HandedOver::NoAnswer:
                noAnswer = true;
                continue;
            case tarn::InstanceChannel::HandedOver::NoTarn:
                break;
        }
        const tarn::InstanceChannel::Claim claim = channel.ClaimSocket();
        if (claim != tarn::InstanceChannel::Claim::AnotherRuns) {
            break;
        }
        if (attempt == 1) {
            noAnswer = true;
        }
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tarn"));
    QApplication::setDesktopFileName(QStringLiteral("tarn"));
    tarn::ui::LoadTranslations(application);

    tarn::ConsoleStarterOptions consoles;
    // Qt's accessibility bridge is on while the desktop says a screen reader (or another
    // assistive program) runs; PGP's questions must then reach it too.
    consoles.screenReaderRuns = [] { return QAccessible::isActive(); };
    tarn::ConsoleStarter starter(consoles);
    tarn::ui::MessageBoxSink messages;
    if (noAnswer) {
        // A second Tarn would race the first on tarn.ini; the user hears why nothing opens, in
        // the terminal and on the desktop the start may have come from.
        const std::string problem = NotAnswering(ownDirectory);
        std::cerr << "tarn: " << problem << '\n';
        messages.Show(tarn::messages::Error(problem.c_str()));
        return 1;
    }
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
    if (!channel.Listen([&](const tarn::StartRequest& later) { Answer(context, main, later); })) {
        std::cerr << "tarn: later starts cannot hand their files to this Tarn: no socket could be "
                     "made for it in a folder private to you.\n";
    }
    main.Load();
    main.show();
    // Drawn once the window has been painted, so drawing the icon never delays the window.
    new AfterFirstPaint(main, [&main] {
        const QIcon icon = tarn::ui::IconOf(tarn::ui::Picture::ClosedPadlock);
        QApplication::setWindowIcon(icon);
        main.setWindowIcon(icon);
    });
    if (!request.file.empty() || request.operation) {
        QTimer::singleShot(0, &main, [&] { Answer(context, main, request); });
    }
    return QApplication::exec();
}
