// SPDX-License-Identifier: GPL-3.0-or-later
// The reference for Tarn's start-up: a bare Qt main window with the same caption, width and menu
// bar as Tarn's, and nothing else, so the benchmark shows what Tarn adds to Qt's own cost.
#include <QApplication>
#include <QLibraryInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTranslator>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

#include "messages/languages.h"

namespace {

struct MenuEntry {
    const char* menu;     // the drop-down it belongs to; nullptr for a menu-bar entry
    const char* caption;  // "-" for a separator
};

constexpr MenuEntry kEntries[] = {
    {"&File", "Open &Notepad"},
    {"&File", "Open &WordPad"},
    {"&File", "-"},
    {"&File", "Wipe &Out a File ..."},
    {"&File", "-"},
    {"&File", "E&xit"},
    {"&PGP Operations", "&Encrypt a File ..."},
    {"&PGP Operations", "&Decrypt a File ..."},
    {"&PGP Operations", "-"},
    {"&PGP Operations", "&Sign a File ..."},
    {nullptr, "&Key Management"},
    {nullptr, "&Settings"},
    {"&Help", "Tarn  &Help ..."},
    {"&Help", "-"},
    {"&Help", "PGP &User's Guide Vol 1 ..."},
    {"&Help", "PGP U&ser's Guide Vol 2 ... "},
    {"&Help", "-"},
    {"&Help", "&About Tarn ..."},
};

void BuildMenuBar(QMenuBar* bar) {
    QMenu* current = nullptr;
    for (const MenuEntry& entry : kEntries) {
        if (entry.menu == nullptr) {
            bar->addAction(QString::fromUtf8(entry.caption));
            current = nullptr;
            continue;
        }
        if (current == nullptr || current->title() != QString::fromUtf8(entry.menu)) {
            current = bar->addMenu(QString::fromUtf8(entry.menu));
        }
        if (QString::fromUtf8(entry.caption) == QStringLiteral("-")) {
            current->addSeparator();
        } else {
            current->addAction(QString::fromUtf8(entry.caption));
        }
    }
}

// Qt's own texts in the user's language, chosen and loaded as tarn loads them (tarn adds its own
// catalogue of the same language), so the comparison holds in every locale.
void LoadQtTranslation(QApplication& app) {
    const char* locale = std::setlocale(LC_MESSAGES, nullptr);
    const char* language = std::getenv("LANGUAGE");
    for (const std::string& wanted : tarn::WantedLanguages(locale != nullptr ? locale : "C",
                                                           language != nullptr ? language : "")) {
        for (const std::string& name : tarn::CatalogueNames(wanted)) {
            auto* translator = new QTranslator(&app);
            if (translator->load(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                                 QStringLiteral("/qtbase_") + QString::fromStdString(name) +
                                 ".qm")) {
                QApplication::installTranslator(translator);
                return;
            }
            delete translator;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    LoadQtTranslation(app);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tarn v1.2"));
    window.setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    BuildMenuBar(window.menuBar());
    // 5550 twips wide, no room under the menu bar.
    const double pixelsPerTwip = window.screen()->logicalDotsPerInchX() / 1440.0;
    window.setFixedSize(static_cast<int>(std::lround(5550 * pixelsPerTwip)),
                        window.menuBar()->sizeHint().height());
    window.show();
    return QApplication::exec();
}
