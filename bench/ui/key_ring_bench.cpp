// SPDX-License-Identifier: GPL-3.0-or-later
// How the Encrypt window copes with a large public key ring: the time to open the window (made
// and shown) with the ring and with an empty one, the time until the User(s) ID box offers the
// ring's names, and the longest the event loop went without turning meanwhile.
// Usage: bench_key_ring RING EMPTY [RUNS [SUMMARY]]: RING and EMPTY are GnuPG folders; prints
// its figures, and writes their medians to SUMMARY when given.
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/median.h"
#include "ui/app_context.h"
#include "ui/windows/encrypt_window.h"

namespace {

using tarn::bench::Median;

namespace fs = std::filesystem;

// Nothing is started and no message shown: only the window is measured.
class NoStarts final : public tarn::ProcessStarter, public tarn::DesktopStarter {
  public:
    bool Start(const tarn::CommandLine&) override { return false; }
    bool Start(tarn::DesktopProgram) override { return false; }
};
class NoMessages final : public tarn::ui::MessageSink {
  public:
    void Show(const tarn::Message&) override {}
};

struct Figures {
    double openMs = 0;
    double namesMs = -1;  // until the box offers names; -1 when none came within the wait
    double longestStallMs = 0;
    int names = 0;
};

double Ms(const QElapsedTimer& clock) {
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

Figures OpenOnce(const fs::path& gnupgFolder, const fs::path& own, int waitMs) {
    ::setenv("GNUPGHOME", gnupgFolder.c_str(), 1);
    NoStarts starts;
    NoMessages messages;
    tarn::ui::AppContext context(own, {starts, messages, starts}, own);
    Figures figures;
    QElapsedTimer clock;
    clock.start();
    QWidget* window = tarn::ui::MakeEncryptWindow(context);
    window->show();
    figures.openMs = Ms(clock);

    auto* completer = window->findChild<QCompleter*>();
    QElapsedTimer sinceTurn;
    sinceTurn.start();
    QTimer heartbeat;
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        figures.longestStallMs = std::max(figures.longestStallMs, Ms(sinceTurn));
        sinceTurn.restart();
        if (figures.namesMs < 0 && completer != nullptr && completer->model()->rowCount() > 0) {
            figures.namesMs = Ms(clock);
            figures.names = completer->model()->rowCount();
            // A little longer, so a late stall is counted too.
            QTimer::singleShot(200, [] { QCoreApplication::exit(0); });
        }
    });
    QTimer::singleShot(waitMs, [] { QCoreApplication::exit(0); });
    heartbeat.start();
    QApplication::exec();
    delete window;
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_key_ring RING EMPTY [RUNS [SUMMARY]]\n");
        return 2;
    }
    QApplication application(argc, argv);
    const fs::path ring = argv[1];
    const fs::path empty = argv[2];
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    const fs::path own = fs::temp_directory_path();
    std::printf("%-6s %14s %14s %14s %16s %8s\n", "run", "open (empty)", "open (ring)",
                "names offered", "longest stall", "names");
    std::vector<double> openEmpty;
    std::vector<double> openRing;
    std::vector<double> names;
    double longestStall = 0;
    for (int run = 1; run <= runs; ++run) {
        // Long enough for the empty ring's reading to end, so the ring's is not skipped.
        const Figures without = OpenOnce(empty, own, 5000);
        const Figures with = OpenOnce(ring, own, 60000);
        std::printf("%-6d %11.1f ms %11.1f ms %11.1f ms %13.1f ms %8d\n", run, without.openMs,
                    with.openMs, with.namesMs, with.longestStallMs, with.names);
        openEmpty.push_back(without.openMs);
        openRing.push_back(with.openMs);
        names.push_back(with.namesMs);
        longestStall = std::max(longestStall, with.longestStallMs);
    }
    if (argc > 4) {
        std::ofstream summary(argv[4]);
        summary << "empty\t" << Median(openEmpty) << "\nring\t" << Median(openRing) << "\nnames\t"
                << Median(names) << "\nstall\t" << longestStall << '\n';
    }
    return 0;
}
