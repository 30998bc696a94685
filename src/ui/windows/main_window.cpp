// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/main_window.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <algorithm>
#include <cstdint>
#include <variant>

#include "messages/form.h"
#include "messages/messages.h"
#include "ui/dialog_look.h"
#include "ui/main_placement.h"
#include "ui/show_window.h"
#include "ui/startup.h"
#include "ui/translation.h"
#include "ui/twips.h"
#include "ui/window_id.h"

namespace tarn::ui {

namespace {

// Builds the main window from a table of menu rows, loads the settings at start-up and stores them
// on exit. The constructor makes the menu and sizes the window to it; Load then reads the
// settings, finishes the first-start work and places the window. A menu click opens a window,
// starts a desktop program or runs Exit, according to the variant in its row. All of these work on
// the settings held in the shared context, so Load has to run before they are used, and Exit
// writes them back.
constexpr const char* kCaption = "Tarn v1.2";

struct OpenMenu {};
struct Separator {};
struct Show {
    WindowId window;
};
struct Start {
    DesktopProgram program;
};
struct ExitProgram {};
using MenuAction = std::variant<OpenMenu, Separator, Show, Start, ExitProgram>;

// A row of the menu: entries after an OpenMenu row drop down from it; a Show row at the top
// level is a menu-bar entry without a drop-down.
struct MenuRow {
    const char* name;
    const char* caption;
    // Has no effect on OpenMenu and Separator rows: BuildMenu puts the first on the menu bar and
    // the second in the current drop-down whatever it says.
    bool topLevel;
    MenuAction action;
};

// The order of the rows is the structure of the menu. A top-level Show row does not end the
// drop-down before it: an entry with topLevel false placed after "Settings" would land in the
// "operations" menu, the last one opened.
const MenuRow kMenu[] = {
    {"file", QT_TRANSLATE_NOOP("MainWindow", "&File"), true, OpenMenu{}},
    {"notepad", QT_TRANSLATE_NOOP("MainWindow", "Open &Notepad"), false,
     Start{DesktopProgram::TextEditor}},
    {"word", QT_TRANSLATE_NOOP("MainWindow", "Open &WordPad"), false,
     Start{DesktopProgram::WordProcessor}},
    {"ds", "-", false, Separator{}},
    {"wipe", QT_TRANSLATE_NOOP("MainWindow", "Wipe &Out a File ..."), false, Show{WindowId::Wipe}},
    {"hkj", "-", false, Separator{}},
    {"exit", QT_TRANSLATE_NOOP("MainWindow", "E&xit"), false, ExitProgram{}},
    {"operations", QT_TRANSLATE_NOOP("MainWindow", "&PGP Operations"), true, OpenMenu{}},
    {"encrypt", QT_TRANSLATE_NOOP("MainWindow", "&Encrypt a File ..."), false,
     Show{WindowId::Encrypt}},
    {"decrypt", QT_TRANSLATE_NOOP("MainWindow", "&Decrypt a File ..."), false,
     Show{WindowId::Decrypt}},
    {"lk", "-", false, Separator{}},
    {"nb", QT_TRANSLATE_NOOP("MainWindow", "&Sign a File ..."), false, Show{WindowId::Sign}},
    {"key", QT_TRANSLATE_NOOP("MainWindow", "&Key Management"), true, Show{WindowId::KeyPanel}},
    {"Settings", QT_TRANSLATE_NOOP("MainWindow", "&Settings"), true, Show{WindowId::Settings}},
    {"help", QT_TRANSLATE_NOOP("MainWindow", "&Help"), true, OpenMenu{}},
    {"f", QT_TRANSLATE_NOOP("MainWindow", "Tarn  &Help ..."), false,
     Start{DesktopProgram::TarnHelp}},
    {"jh", "-", false, Separator{}},
    {"pgp1", QT_TRANSLATE_NOOP("MainWindow", "PGP &User's Guide Vol 1 ..."), false,
     Start{DesktopProgram::PgpGuide}},
    {"j", QT_TRANSLATE_NOOP("MainWindow", "PGP U&ser's Guide Vol 2 ... "), false,
     Start{DesktopProgram::GnuPgManual}},
    {"kj", "-", false, Separator{}},
    {"about", QT_TRANSLATE_NOOP("MainWindow", "&About Tarn ..."), false, Show{WindowId::About}},
};

// Gives the source text, only marked for translation; NothingOpens passes it through MessageText
// before putting it into the sentence.
const char* WhatItOpens(DesktopProgram program) {
    switch (program) {
        case DesktopProgram::TextEditor:
            return QT_TRANSLATE_NOOP("Messages", "a text editor");
        case DesktopProgram::WordProcessor:
            return QT_TRANSLATE_NOOP("Messages", "a word processor or text editor");
        case DesktopProgram::TarnHelp:
            return QT_TRANSLATE_NOOP("Messages", "Tarn's help");
        case DesktopProgram::PgpGuide:
            return QT_TRANSLATE_NOOP("Messages", "the guide to PGP command lines");
        case DesktopProgram::GnuPgManual:
            break;
    }
    return QT_TRANSLATE_NOOP("Messages", "GnuPG's manual");
}

// The manual page that tells what the entry opens, for a user without a browser.
const char* ManualOf(DesktopProgram program) {
    switch (program) {
        case DesktopProgram::TarnHelp:
            return "tarn";
        case DesktopProgram::PgpGuide:
            return "tarn-pgp";
        case DesktopProgram::GnuPgManual:
            return "gpg";
        default:
            break;
    }
    return nullptr;
}

}  // namespace

// Joins one fixed sentence with up to two more. For TextEditor, ManualOf gives null and the
// sentence about the terminal is left out; for GnuPgManual it names 'man gpg'.
Message NothingOpens(DesktopProgram program, const DesktopLookup& lookup) {
    std::string text =
        FilledForm(MessageText(QT_TRANSLATE_NOOP(
                       "Messages", "Tarn could not find a program on this computer to open %1.")),
                   {MessageText(WhatItOpens(program))});
    // An empty path means there is no page to name, so the sentence about the file is skipped.
    if (const std::filesystem::path page = ShippedPage(program, lookup); !page.empty()) {
        text += FilledForm(MessageText(QT_TRANSLATE_NOOP("Messages", " It is the file %1.")),
                           {page.string()});
    }
    if (const char* manual = ManualOf(program)) {
        text += FilledForm(
            MessageText(QT_TRANSLATE_NOOP("Messages", " In a terminal, 'man %1' shows it too.")),
            {manual});
    }
    return messages::Error(text.c_str());
}

MainWindow::MainWindow(AppContext& context) : context_(context) {
    setObjectName(QString::fromLatin1(kMainWindowName));
    // With CustomizeWindowHint Qt drops its default title bar buttons and shows just those listed.
    // Maximise is not among them, which suits a window of fixed size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QString::fromLatin1(kCaption));
    setFont(DialogFont());
    BuildMenu();
    // Only the caption bar and the menu bar show.
    setCentralWidget(new QWidget(this));
    centralWidget()->setFixedHeight(0);
    // The height comes from the menu bar's size hint, so this has to follow both setFont and
    // BuildMenu; measured earlier, the bar would have no entries or another font.
    setFixedSize(ToPixels(kMainWidthTwips), menuBar()->sizeHint().height());
    // The window itself holds the focus, so that leaving the menu with Escape gives it back to
    // something a screen reader names.
    setFocusPolicy(Qt::StrongFocus);
    setFocus(Qt::OtherFocusReason);
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this, &MainWindow::OpenMenuBar);
    context_.setMainWindow(this);
}

// Relies on the first row of the table being an OpenMenu row with at least one entry after it. A
// Show row in that place would have no menu, and the pointer used below would be null.
void MainWindow::OpenMenuBar() {
    // As Alt and the first menu's letter do: its drop-down open, its first entry chosen.
    QMenu* first = menuBar()->actions().constFirst()->menu();
    menuBar()->setActiveAction(first->menuAction());
    first->setActiveAction(first->actions().constFirst());
}

void MainWindow::BuildMenu() {
    QMenu* dropDown = nullptr;
    for (const MenuRow& row : kMenu) {
        // The caption is translated here, once, so a translator has to be installed before the
        // window is constructed to have an effect on the menu.
        const QString caption = QCoreApplication::translate("MainWindow", row.caption);
        if (std::holds_alternative<OpenMenu>(row.action)) {
            dropDown = menuBar()->addMenu(caption);
            dropDown->setObjectName(QString::fromLatin1(row.name));
            MarkAsDropDown(*dropDown);
            continue;
        }
        const bool separator = std::holds_alternative<Separator>(row.action);
        if ((separator || !row.topLevel) && dropDown == nullptr) {
            continue;  // separators and drop-down entries need the menu row before them
        }
        if (separator) {
            dropDown->addSeparator()->setObjectName(QString::fromLatin1(row.name));
            continue;
        }
        QAction* action =
            row.topLevel ? menuBar()->addAction(caption) : dropDown->addAction(caption);
        action->setObjectName(QString::fromLatin1(row.name));
        // The handler gets its own copy of the action and so does not depend on the row after the
        // loop.
        const MenuAction what = row.action;
        connect(action, &QAction::triggered, this, [this, what] {
            if (const auto* show = std::get_if<Show>(&what)) {
                ShowWindow(context_, show->window);
            } else if (const auto* start = std::get_if<Start>(&what)) {
                StartDesktopProgram(start->program);
            } else {
                // ExitProgram is the one alternative left here, since OpenMenu and Separator rows
                // have gone on to the next row before the connect.
                Exit();
            }
        });
    }
}

void MainWindow::StartDesktopProgram(DesktopProgram program) {
    if (!context_.desktop().Start(program)) {
        context_.messages().Show(NothingOpens(program, SystemDesktopLookup()));
    }
}

void MainWindow::Load() {
    // The result of Report is not used: start-up goes on with whatever the settings hold after the
    // attempt. This comes before FinishStartUp, which reads the first-start flag and the stored
    // place from them.
    context_.Report(LoadSettings(context_.settings, context_.ownDirectory()));
    if (!FinishStartUp()) {
        context_.messages().Show(messages::InitialisationError());
        // FinishStartUp moves the window as its last step, so after a failure the window has no
        // place yet and gets the design place instead.
        if (WindowPlacesKnown()) {
            move(PointFromTwips(kMainDesignPlaceTwips.x(), kMainDesignPlaceTwips.y()));
        }
    }
    setWindowTitle(QString::fromLatin1(kCaption));
}

bool MainWindow::FinishStartUp() {
    // The renaming is tried at a first start alone. If it fails, the stored place is not looked at
    // and Load falls back to the design place.
    if (context_.settings.firstStart && !RenameConsoleSettings(context_.ownDirectory())) {
        return false;
    }
    // Worked out even where the window cannot be moved, because a missing place also counts as a
    // failed start.
    const std::optional<QPoint> place = PlaceMainWindow(context_.settings, CurrentScreens());
    if (!place) {
        return false;
    }
    if (WindowPlacesKnown()) {
        move(PointFromTwips(place->x(), place->y()));
    }
    return true;
}

// Saves before closing anything, while the window still has its position. The result of the save
// does not hold up the exit: a failure is reported and the program ends all the same.
void MainWindow::Exit() {
    AppSettings& settings = context_.settings;
    // Where the platform cannot tell the window's place, the stored one is kept.
    if (WindowPlacesKnown()) {
        settings.mainLeft = MainLeftText(static_cast<float>(ToTwips(pos().x())));
        // The setting has 16 bits, so the value is clamped before the cast. A top of 40000 twips
        // is stored as 32767; a bare cast would turn it into -25536 and put the window far above
        // the screen.
        settings.mainTop = static_cast<std::int16_t>(
            std::clamp(ToTwips(pos().y()), int{INT16_MIN}, int{INT16_MAX}));
    }
    context_.Report(SaveSettings(settings, context_.ownDirectory()));
    QApplication::closeAllWindows();
    QApplication::quit();
}

}  // namespace tarn::ui
