// SPDX-License-Identifier: GPL-3.0-or-later
// How the file chooser copes with a folder of many files: time to the first rows, time to the
// whole list, and the longest the event loop went without turning, while the folder is listed.
// Usage: bench_file_chooser [FILES [RUNS [SUMMARY]]] (default 100000 files, 3 runs); prints its
// figures, and writes their medians to SUMMARY when given.
#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/median.h"
#include "ui/dialog_look.h"
#include "ui/file_chooser.h"

namespace {

using tarn::bench::Median;

namespace fs = std::filesystem;

const std::array kTabOrder = {"Text3", "File1", "Dir1", "Drive1"};

const tarn::ui::FileChooserLayout kLayout = {
    "Text1",
    "Text3",
    {135, 180, 1020, 210},
    {60, 360, 2715, 285},
    {60, 720, 2715, 1815},
    {2820, 360, 2715, 1830},
    {2820, 2220, 2715, 315},
};

fs::path MakeFolder(int files) {
    std::string pattern = (fs::temp_directory_path() / "tarn-bench-XXXXXX").string();
    fs::path folder = ::mkdtemp(pattern.data());
    for (int i = 0; i < files; ++i) {
        std::ofstream(folder / ("file-" + std::to_string(i) + ".txt"));
    }
    return folder;
}

struct Figures {
    double firstRowsMs = -1;
    double completeMs = -1;
    double longestStallMs = 0;
    int rows = 0;
};

Figures ListOnce(const fs::path& folder) {
    QWidget window;
    tarn::ui::DialogBuilder build(window, {"Bench", "Bench", 5580, 3870});
    auto* chooser = new tarn::ui::FileChooser(build, kLayout, {}, "/");
    build.Finish(kTabOrder);
    window.show();
    auto* files = window.findChild<QAbstractItemView*>(QStringLiteral("File1"));
    while (chooser->IsListing()) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    Figures figures;
    QElapsedTimer clock;
    QElapsedTimer sinceTurn;
    QTimer heartbeat;
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        figures.longestStallMs =
            std::max(figures.longestStallMs, static_cast<double>(sinceTurn.nsecsElapsed()) / 1e6);
        sinceTurn.restart();
        if (figures.firstRowsMs < 0 && files->model()->rowCount() > 0) {
            figures.firstRowsMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        }
    });
    // A little after the list is whole, so late stalls are counted too.
    QTimer finish;
    finish.setSingleShot(true);
    QObject::connect(&finish, &QTimer::timeout, [] { QCoreApplication::exit(0); });
    QObject::connect(chooser, &tarn::ui::FileChooser::FilesListed, [&] {
        figures.completeMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        finish.start(200);
    });
    clock.start();
    sinceTurn.start();
    heartbeat.start();
    chooser->SetFolder(folder.string());
    QApplication::exec();
    figures.rows = files->model()->rowCount();
    if (figures.firstRowsMs < 0) {
        figures.firstRowsMs = figures.completeMs;
    }
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    std::printf("making a folder of %d files ...\n", count);
    const fs::path folder = MakeFolder(count);
    std::printf("%-6s %10s %12s %18s %8s\n", "run", "first rows", "whole list", "longest stall",
                "rows");
    std::vector<double> firstRows;
    std::vector<double> whole;
    double longestStall = 0;
    for (int run = 1; run <= runs; ++run) {
        const Figures f = ListOnce(folder);
        std::printf("%-6d %8.1f ms %10.1f ms %15.1f ms %8d\n", run, f.firstRowsMs, f.completeMs,
                    f.longestStallMs, f.rows);
        firstRows.push_back(f.firstRowsMs);
        whole.push_back(f.completeMs);
        longestStall = std::max(longestStall, f.longestStallMs);
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    // For scripts/bench: medians of the times, and the longest stall of all runs.
    if (argc > 3) {
        std::ofstream summary(argv[3]);
        summary << "first\t" << Median(firstRows) << "\nwhole\t" << Median(whole) << "\nstall\t"
                << longestStall << '\n';
    }
    return 0;
}
