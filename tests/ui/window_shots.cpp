// Saves a picture of each named window, as the program shows it, for looking at by eye:
//   window_shots OUT_DIR NAME...
// Run it on a real display (under xvfb-run on a machine without one).
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTest>
#include <cstdio>

#include "invocation/launcher_script.h"
#include "settings/settings.h"
#include "support/recording_starter.h"
#include "support/temp_dir.h"
#include "support/ui_test.h"
#include "ui/windows.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT_DIR NAME...\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));

    // A working folder as a user has it after a few runs.
    tarn::testing::TempDir own;
    tarn::testing::WriteFile(own / tarn::kLauncherScriptName,
                             tarn::LauncherScriptText("/usr/bin/tarn-pgp"));
    tarn::testing::RecordingStarter starter;
    tarn::testing::RecordingMessages messages;
    tarn::testing::RecordingDesktop desktop;
    tarn::ui::AppContext context(own.path(), {starter, messages, desktop});
    context.settings.ascii = "True";
    context.settings.sign = "True";
    context.settings.view = "True";
    context.settings.xascii = "True";

    int failures = 0;
    for (int i = 2; i < argc; ++i) {
        QWidget* window = tarn::ui::ShowWindow(context, argv[i]);
        if (window == nullptr || !QTest::qWaitForWindowExposed(window, 10000)) {
            std::fprintf(stderr, "cannot show %s\n", argv[i]);
            ++failures;
            continue;
        }
        QTest::qWait(300);  // file lists fill in the background
        const QString file = out.filePath(QString::fromLocal8Bit(argv[i]) + ".png");
        if (!window->grab().save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            ++failures;
        }
        window->close();
        QTest::qWait(50);
    }
    return failures == 0 ? 0 : 1;
}
