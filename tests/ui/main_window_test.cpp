// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/main_window.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include "messages/messages.h"
#include "support/ui_test.h"
#include "support/window_names.h"
#include "ui/main_placement.h"
#include "ui/show_window.h"
#include "ui/twips.h"

namespace tarn {
namespace {

using testing::Find;
using testing::kWaitMs;
using testing::ReadFile;
using testing::WriteFile;

// Runs the real main window against a settings file in the test's own folder and checks its menu,
// the windows and programs it opens, its place on the screen and what it saves. A test usually
// writes tarn.ini first, because the window reads it while loading, then starts the window and
// triggers menu entries by object name. Effects are read back from the context's windows, from the
// recorded messages and program starts, or from the files. Places are compared in twips, the unit
// of the settings file, after rounding to whole pixels. Two tests without the fixture check the
// message texts and the placing arithmetic directly.
class MainWindowTest : public testing::WindowTest {
  protected:
    // Load comes before show, so the place is settled before the window appears. Waiting for
    // exposure matters because positions and frames are read straight afterwards.
    ui::MainWindow& Start() {
        main_ = new ui::MainWindow(context);
        main_->Load();
        main_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main_, kWaitMs));
        return *main_;
    }

    QPoint PlaceInTwips() const {
        return {ui::ToTwips(main_->pos().x()), ui::ToTwips(main_->pos().y())};
    }

    // The expected place goes through pixels and back because a window can only stand on whole
    // pixels. At 15 twips to the pixel, a 1280x1024 screen gives (19200 - 5550) / 2 = 6825 for the
    // left, and for the top 15360 / 5 = 3072, which becomes 205 pixels and so 3075.
    static QPoint Centred() {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        return {ui::ToTwips(ui::ToPixels((ui::ToTwips(screen.width()) - 5550) / 2)),
                ui::ToTwips(ui::ToPixels(ui::ToTwips(screen.height()) / 5))};
    }

    // The section that follows is appended directly, so the lines passed in must end with their
    // own line break. The Wipe line gives the exit test a setting besides the place to look for
    // after saving.
    void WriteSettings(const std::string& window) {
        WriteFile(own / "tarn.ini", "[Window]\r\n" + window + "[Encryption]\r\nWipe = True\r\n");
    }

    QAction& Entry(const char* name) { return Find<QAction>(*main_, name); }

    // Start overwrites this pointer without deleting the window it held, so tests that start in a
    // loop delete the window at the end of each round.
    ui::MainWindow* main_ = nullptr;
};

TEST_F(MainWindowTest, MenuHoldsEveryEntryInOrderWithItsCaption) {
    Start();
    QStringList shown;
    for (QAction* top : main_->menuBar()->actions()) {
        shown << top->objectName() + "=" + top->text();
        if (QMenu* menu = top->menu()) {
            // For a title with a drop-down the object name is read from the menu, so the line just
            // added is replaced. Key and Settings have no drop-down and keep the name of their
            // action.
            shown.back() = menu->objectName() + "=" + top->text();
            for (QAction* entry : menu->actions()) {
                shown << "  " + entry->objectName() + "=" +
                             (entry->isSeparator() ? "-" : entry->text());
            }
        }
    }
    // One comparison covers names, captions, order and separators. Blanks count too, such as the
    // two in "Tarn  &Help ..." and the one that ends the Vol 2 caption.
    EXPECT_EQ(shown, (QStringList{
                         "file=&File",
                         "  notepad=Open &Notepad",
                         "  word=Open &WordPad",
                         "  ds=-",
                         "  wipe=Wipe &Out a File ...",
                         "  hkj=-",
                         "  exit=E&xit",
                         "operations=&PGP Operations",
                         "  encrypt=&Encrypt a File ...",
                         "  decrypt=&Decrypt a File ...",
                         "  lk=-",
                         "  nb=&Sign a File ...",
                         "key=&Key Management",
                         "Settings=&Settings",
                         "help=&Help",
                         "  f=Tarn  &Help ...",
                         "  jh=-",
                         "  pgp1=PGP &User's Guide Vol 1 ...",
                         "  j=PGP U&ser's Guide Vol 2 ... ",
                         "  kj=-",
                         "  about=&About Tarn ...",
                     }));
    EXPECT_EQ(main_->windowTitle(), "Tarn v1.2");
    EXPECT_EQ(main_->width(), ui::ToPixels(5550));
}

TEST_F(MainWindowTest, MenuEntriesShowTheirWindowsOnceAndBringThemForward) {
    Start();
    const struct {
        const char* entry;
        ui::WindowId window;
    } cases[] = {{"wipe", ui::WindowId::Wipe},        {"encrypt", ui::WindowId::Encrypt},
                 {"decrypt", ui::WindowId::Decrypt},  {"nb", ui::WindowId::Sign},
                 {"about", ui::WindowId::About},      {"key", ui::WindowId::KeyPanel},
                 {"Settings", ui::WindowId::Settings}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        Entry(c.entry).trigger();
        // The second trigger meets a window that is already open; if it made another, the count
        // below would be 2.
        Entry(c.entry).trigger();
        const auto open = QApplication::topLevelWidgets();
        const auto count = std::count_if(open.begin(), open.end(), [&](QWidget* w) {
            return w->objectName() == testing::ObjectName(c.window) && w->isVisible();
        });
        EXPECT_EQ(count, 1);
        // Every window keeps the program running while it is open.
        EXPECT_TRUE(context.windows().Find(c.window)->testAttribute(Qt::WA_QuitOnClose));
    }
}

TEST_F(MainWindowTest, KeyboardOpensTheEncryptWindowThroughTheMnemonics) {
    Start();
    main_->activateWindow();
    // Alt+P matches the mnemonic in "&PGP Operations". The E must then go to the drop-down itself,
    // and not before it is visible, to match "&Encrypt a File ...".
    QTest::keyClick(main_, Qt::Key_P, Qt::AltModifier);
    QMenu& operations = Find<QMenu>(*main_, "operations");
    ASSERT_TRUE(QTest::qWaitFor([&] { return operations.isVisible(); }, kWaitMs));
    QTest::keyClick(&operations, Qt::Key_E);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return context.windows().Find(ui::WindowId::Encrypt) != nullptr; }, kWaitMs));
}

TEST_F(MainWindowTest, F10OpensTheMenuAndEscapeGivesTheFocusBackToTheWindow) {
    Start();
    main_->activateWindow();
    // Qt reports a focus widget only while one of the program's windows is active, so the focus
    // checks have to wait for this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_, kWaitMs));
    EXPECT_EQ(QApplication::focusWidget(), main_);
    QTest::keyClick(main_, Qt::Key_F10);
    QMenu& file = Find<QMenu>(*main_, "file");
    ASSERT_TRUE(QTest::qWaitFor([&] { return file.isVisible(); }, kWaitMs));
    EXPECT_EQ(file.activeAction(), &Entry("notepad"));

    // The first Escape closes the drop-down and keeps its title chosen, the second leaves the
    // menu bar.
    QTest::keyClick(&file, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !file.isVisible(); }, kWaitMs));
    EXPECT_EQ(main_->menuBar()->activeAction(), file.menuAction());
    QTest::keyClick(main_->menuBar(), Qt::Key_Escape);
    EXPECT_EQ(main_->menuBar()->activeAction(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), main_);
}

TEST_F(MainWindowTest, OutsideProgramsStartOrSayThatNothingCould) {
    // With a readable settings file the start reports nothing, so the messages checked below can
    // come only from the menu entries.
    WriteSettings("XPosition = 1500\r\nYPosition = 1200\r\n");
    Start();
    Entry("notepad").trigger();
    Entry("word").trigger();
    Entry("f").trigger();
    Entry("pgp1").trigger();
    Entry("j").trigger();
    EXPECT_EQ(desktop.started,
              (std::vector<DesktopProgram>{DesktopProgram::TextEditor,
                                           DesktopProgram::WordProcessor, DesktopProgram::TarnHelp,
                                           DesktopProgram::PgpGuide, DesktopProgram::GnuPgManual}));
    EXPECT_TRUE(messages.shown.empty());

    // From here the desktop refuses to start anything, and the same entry must give one message
    // instead.
    desktop.succeed = false;
    Entry("notepad").trigger();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, messages::kErrorTitle);
    EXPECT_EQ(messages.shown[0].text,
              "Tarn could not find a program on this computer to open a text editor.");
}

// The help and the guide name both their file, built from the help folder, and a manual page.
// GnuPG's manual has just the page, and the text editor has neither.
TEST(NothingOpens, NamesTheHelpFileAndTheManualPage) {
    DesktopLookup lookup;
    lookup.helpFolder = "/usr/share/tarn/help";
    const struct {
        DesktopProgram program;
        const char* text;
    } cases[] = {
        {DesktopProgram::TarnHelp,
         "Tarn could not find a program on this computer to open Tarn's help. It is the file "
         "/usr/share/tarn/help/tarn.html. In a terminal, 'man tarn' shows it too."},
        {DesktopProgram::PgpGuide,
         "Tarn could not find a program on this computer to open the guide to PGP command "
         "lines. It is the file /usr/share/tarn/help/pgp-command-lines.html. In a terminal, "
         "'man tarn-pgp' shows it too."},
        {DesktopProgram::GnuPgManual,
         "Tarn could not find a program on this computer to open GnuPG's manual. In a "
         "terminal, 'man gpg' shows it too."},
        {DesktopProgram::TextEditor,
         "Tarn could not find a program on this computer to open a text editor."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Message message = ui::NothingOpens(c.program, lookup);
        EXPECT_EQ(message.text, c.text);
        EXPECT_EQ(message.title, messages::kErrorTitle);
    }
}

TEST_F(MainWindowTest, FirstRunWithoutSettingsReportsAndCentres) {
    Start();
    EXPECT_EQ(messages.shown, std::vector<Message>{messages::SettingsReadError()});
    EXPECT_EQ(PlaceInTwips(), Centred());
}

// A zero in either coordinate discards the other as well: neither the 3000 nor the 2000 survives.
// It counts as a place not yet set and not as an error, so no message appears.
TEST_F(MainWindowTest, AZeroCoordinateRecomputesBoth) {
    for (const char* window :
         {"XPosition = 0\r\nYPosition = 3000\r\n", "XPosition = 2000\r\nYPosition = 0\r\n"}) {
        SCOPED_TRACE(window);
        WriteSettings(window);
        Start();
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_EQ(PlaceInTwips(), Centred());
        delete main_;
    }
}

TEST_F(MainWindowTest, ASavedPlaceOnScreenIsKeptAndOneOffEveryScreenIsCentred) {
    // At 15 twips to the pixel these are 100 and 80 whole pixels, so they come back unchanged by
    // rounding.
    WriteSettings("XPosition = 1500\r\nYPosition = 1200\r\n");
    Start();
    EXPECT_EQ(PlaceInTwips(), QPoint(1500, 1200));
    delete main_;

    // Numbers beyond every screen, up to ones that no int or long holds.
    for (const char* left :
         {"900000", "2147483000", "-2147483000", "2147483648", "-4294967296", "1e300", "-1e300"}) {
        SCOPED_TRACE(left);
        // The top stays a usable 1200, so a bad left edge alone must centre the window both ways.
        WriteSettings(std::string("XPosition = ") + left + "\r\nYPosition = 1200\r\n");
        Start();
        EXPECT_EQ(PlaceInTwips(), Centred());
        delete main_;
    }
}

TEST_F(MainWindowTest, FirstStartRenamesTheConsoleSettingsFiles) {
    // The leading First line is what makes this a first start, in which the .pif files are renamed
    // to .bak. The place after it must still be read, though no [Window] line stands before it.
    WriteFile(own / "tarn.ini", "First\r\nXPosition = 1500\r\nYPosition = 1200\r\n");
    WriteFile(own / "srun.pif", "run");
    WriteFile(own / "sdel.pif", "del");
    Start();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(ReadFile(own / "srun.bak"), "run");
    EXPECT_EQ(ReadFile(own / "sdel.bak"), "del");
    EXPECT_FALSE(std::filesystem::exists(own / "srun.pif"));
    EXPECT_EQ(PlaceInTwips(), QPoint(1500, 1200));
}

TEST_F(MainWindowTest, StartUpFailureLeavesTheWindowAtItsDesignPlace) {
    const struct {
        const char* name;
        const char* settings;
    } cases[] = {
        {"first start without srun.pif", "First\r\nXPosition = 1500\r\nYPosition = 1200\r\n"},
        {"left edge no number", "XPosition = left\r\nYPosition = 1200\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages pile up across rounds, and the comparison below expects exactly one.
        messages.shown.clear();
        // Written directly, since WriteSettings would put [Window] ahead of the First line.
        WriteFile(own / "tarn.ini", c.settings);
        Start();
        EXPECT_EQ(messages.shown, std::vector<Message>{messages::InitialisationError()});
        // The valid 1200 in the file is not used either: after a failure both coordinates stay
        // those of the design.
        EXPECT_EQ(PlaceInTwips(),
                  QPoint(ui::ToTwips(ui::ToPixels(1590)), ui::ToTwips(ui::ToPixels(2040))));
        EXPECT_EQ(main_->windowTitle(), "Tarn v1.2");
        delete main_;
    }
}

TEST_F(MainWindowTest, DialogsOpenBelowTheMainWindow) {
    WriteSettings("XPosition = 1005\r\nYPosition = 795\r\n");
    Start();
    Entry("decrypt").trigger();
    QWidget* dialog = context.windows().Find(ui::WindowId::Decrypt);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->pos(), main_->pos() + QPoint(0, ui::ToPixels(700)));
    // The offset is rounded by itself: at 15 twips to the pixel, 795 is 53 and 700 is 47, which
    // makes 100 pixels, or 1500 twips, where the plain sum would be 1495.
    EXPECT_EQ(dialog->pos(), ui::PointFromTwips(1005, 1500));
}

TEST_F(MainWindowTest, ADialogBelowAMainWindowLowOnTheScreenIsMovedUpOntoIt) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const int mainTop = screen.bottom() - 150;
    WriteSettings("XPosition = 1005\r\nYPosition = " + std::to_string(ui::ToTwips(mainTop)) +
                  "\r\n");
    Start();
    // If the main window had been centred instead of kept this low, the dialog would have room
    // below and the test would prove nothing.
    ASSERT_EQ(main_->pos().y(), mainTop);
    Entry("encrypt").trigger();
    QWidget* dialog = context.windows().Find(ui::WindowId::Encrypt);
    ASSERT_NE(dialog, nullptr);
    // The frame is known only once the window manager has shown the dialog; before that
    // frameGeometry equals the bare window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog, kWaitMs));
    // Its whole frame on the screen, up against the bottom, below the main window's left edge.
    EXPECT_EQ(dialog->frameGeometry().bottom(), screen.bottom());
    EXPECT_EQ(dialog->frameGeometry().left(), main_->frameGeometry().left());
}

TEST_F(MainWindowTest, BeforeTheMainWindowIsFramedTheDesignsCaptionBarCountsAsTheFrame) {
    // As when the desktop hands Tarn a file at its start: the dialog opens before the window
    // manager has framed the main window, so neither frame is known yet.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    WriteSettings("XPosition = 1005\r\nYPosition = " +
                  std::to_string(ui::ToTwips(screen.bottom() - 150)) + "\r\n");
    // Start is not used here because showing the main window would give it a frame.
    main_ = new ui::MainWindow(context);
    main_->Load();
    ASSERT_EQ(main_->frameGeometry(), main_->geometry());
    QWidget* dialog = ui::ShowWindow(context, ui::WindowId::Encrypt);
    // QRect's bottom is the last row inside, hence the + 1. With a bottom of 767, a dialog 270
    // high and 300 twips as 20 pixels, the top is 768 - 270 - 20 = 478.
    EXPECT_EQ(dialog->pos(),
              QPoint(main_->pos().x(), screen.bottom() + 1 - dialog->height() - ui::ToPixels(300)));
}

// The wanted place is the main window's left edge and its top plus 47, pulled back just enough to
// fit. On the 640x512 screen the furthest corner is 640 - 372 = 268 and 512 - 290 = 222, so a main
// top of 200 wants 247 and gets 222. When the frame is larger than the screen, the screen's
// top-left corner wins.
TEST(PlaceBelow, TheFrameStaysOnTheScreenMovedAsLittleAsItNeeds) {
    const QRect screen(0, 0, 640, 512);
    const QSize frame(372, 290);
    const struct {
        const char* name;
        QRect main;
        QRect screen;
        QPoint place;
    } cases[] = {
        {"room below", {100, 50, 370, 40}, screen, {100, 97}},
        {"just fits at the bottom", {100, 175, 370, 40}, screen, {100, 222}},
        // With QT_SCALE_FACTOR=2 a 1280x1024 screen is 640x512, and the window came out past it.
        {"past the bottom: up by as much", {100, 200, 370, 40}, screen, {100, 222}},
        {"past the right edge: left by as much", {300, 50, 370, 40}, screen, {268, 97}},
        {"main partly off the left", {-120, 50, 370, 40}, screen, {0, 97}},
        {"main partly off the top", {100, -80, 370, 40}, screen, {100, 0}},
        {"past both edges", {500, 400, 370, 40}, screen, {268, 222}},
        {"a screen to the right of another",
         {1300, 900, 370, 40},
         {1280, 0, 640, 1000},
         {1300, 710}},
        {"a screen smaller than the frame: its top-left corner on it",
         {100, 50, 370, 40},
         {0, 0, 300, 200},
         {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui::PlaceBelow(c.main, frame, c.screen, 47), c.place);
    }
}

TEST_F(MainWindowTest, ExitStoresThePlaceAndSavesAndTheCloseBoxSavesNothing) {
    WriteSettings("XPosition = 1500\r\nYPosition = 1200\r\n");
    Start();
    // Moving away from the loaded place makes a save visible: closing must leave the file byte for
    // byte as written, while Exit must store 3000 and 2400.
    main_->move(ui::PointFromTwips(3000, 2400));
    main_->close();
    EXPECT_EQ(
        ReadFile(own / "tarn.ini"),
        "[Window]\r\nXPosition = 1500\r\nYPosition = 1200\r\n[Encryption]\r\nWipe = True\r\n");

    Start();
    main_->move(ui::PointFromTwips(3000, 2400));
    Entry("exit").trigger();
    const std::string saved = ReadFile(own / "tarn.ini");
    EXPECT_NE(saved.find("XPosition = 3000\r\nYPosition = 2400\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Wipe = True\r\n"), std::string::npos);

    delete main_;
    AppSettings reread;
    ASSERT_FALSE(LoadSettings(reread, own.path()));
    // The left edge is kept as text and the top as a number, so the two are compared differently.
    EXPECT_EQ(reread.mainLeft, "3000");
    EXPECT_EQ(reread.mainTop, 2400);
}

}  // namespace
}  // namespace tarn
