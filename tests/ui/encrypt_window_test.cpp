// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <cstdlib>
#include <functional>

#include "messages/messages.h"
#include "support/ui_test.h"
#include "support/window_flow.h"
#include "ui/windows/encrypt_window.h"

namespace tarn {
namespace {

using testing::Click;
using testing::Find;
using testing::kCancel;
using testing::kFileList;
using testing::kOk;
namespace encrypt = testing::encrypt;

// The folder test walks this list twice, so a window added here is checked both for its first
// opening and for its return to the folder it last showed.
constexpr ui::WindowId kFileWindows[] = {ui::WindowId::Encrypt, ui::WindowId::Decrypt,
                                         ui::WindowId::Sign, ui::WindowId::Wipe,
                                         ui::WindowId::AddKey};

// Adds to the shared window fixture what the tests here need to open the Encrypt window on a
// chosen folder and to spell the expected command. The tests set up files and settings first, then
// open the window, act on it, and compare what reached `starter` and `messages`.
class EncryptWindowTest : public testing::WindowTest {
  protected:
    // The chooser is moved after opening, so the start folder plays no part in tests that use
    // this. The reference dangles once OK or Cancel has closed the window, because the window is
    // then destroyed; a test that closes neither way and opens another deletes it by hand.
    QWidget& OpenIn(const std::filesystem::path& folder) {
        QWidget& window = testing::Open(&ui::MakeEncryptWindow, context);
        testing::ListedChooser(window).SetFolder(folder.string());
        return window;
    }

    std::string Script() const { return Own("SRUN.BAT"); }
};

TEST_F(EncryptWindowTest, OkEncryptsTheClickedFileToTheTypedUsersInItsFolder) {
    testing::WriteFile(own / "a.txt", "x");
    // The switch letters keep the order E, A, W, S: ASCII and sign without wipe give -EAS, and
    // adding wipe puts W between them, -EAWS.
    const struct {
        bool ascii, wipe, sign;
        const char* switches;
    } cases[] = {
        {false, false, false, "-E"}, {true, false, true, "-EAS"}, {true, true, true, "-EAWS"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.switches);
        // The starter outlives each window, so without this the second case would compare against
        // two commands.
        starter.started.clear();
        QWidget& window = OpenIn(own.path());
        testing::ClickFile(window, "a.txt");
        testing::Type(window, encrypt::kUserIds, "Bob");
        testing::Tick(window, encrypt::kAscii, c.ascii);
        testing::Tick(window, encrypt::kWipe, c.wipe);
        testing::Tick(window, encrypt::kSign, c.sign);
        // Taken before the click, since the window may be gone afterwards; the pointer turns null
        // when the widget is destroyed.
        QPointer<QWidget> open(&window);
        Click(window, kOk);
        // The file goes by its bare name because the second member, the working folder, already
        // says where it is.
        EXPECT_EQ(
            starter.started,
            (std::vector<CommandLine>{{Script() + " " + c.switches + " a.txt Bob", own.path()}}));
        // Waiting keeps the event loop turning, so a deletion that is put off until later still
        // gets done.
        EXPECT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, testing::kWaitMs));
    }
    // The messages are not cleared between cases, so this one check covers all three.
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(EncryptWindowTest, IdeaTakesAwayTheUserIdBoxAndEncryptsConventionally) {
    // Set before the window opens, because the boxes take their first state from the settings.
    context.settings.idea = "True";
    context.settings.wipe = "True";
    testing::WriteFile(own / "a.txt", "x");
    QWidget& window = OpenIn(own.path());
    auto& userIds = Find<QLineEdit>(window, encrypt::kUserIds);
    EXPECT_TRUE(Find<QCheckBox>(window, encrypt::kIdea).isChecked());
    EXPECT_FALSE(userIds.isVisible());
    EXPECT_FALSE(userIds.isEnabled());
    EXPECT_FALSE(Find<QLineEdit>(window, encrypt::kUserIdsCaption).isVisible());

    // Unticking must bring the box back empty and usable; the second Tick then restores the
    // conventional state that the OK below relies on.
    testing::Tick(window, encrypt::kIdea, false);
    EXPECT_TRUE(userIds.isVisible());
    EXPECT_TRUE(userIds.isEnabled());
    EXPECT_EQ(userIds.text(), "");
    testing::Tick(window, encrypt::kIdea, true);

    testing::ClickFile(window, "a.txt");
    Click(window, kOk);
    EXPECT_TRUE(messages.shown.empty());
    // C takes the place of E, W comes from the wipe setting, and no user ID follows the file name.
    EXPECT_EQ(starter.started, (std::vector<CommandLine>{{Script() + " -CW a.txt", own.path()}}));
}

TEST_F(EncryptWindowTest, EveryWayOfTickingIdeaTakesAwayTheUserIdBox) {
    // A screen reader's "activate" is the box's first accessible action.
    const auto accessibleAction = [](QCheckBox& box) {
        QAccessibleActionInterface* actions =
            QAccessible::queryAccessibleInterface(&box)->actionInterface();
        // A failed ASSERT leaves only this lambda, not the test; the wait for the ticked state
        // after each call is what stops the test then.
        ASSERT_NE(actions, nullptr);
        ASSERT_FALSE(actions->actionNames().isEmpty());
        actions->doAction(actions->actionNames().first());
    };
    const struct {
        const char* name;
        // Each entry toggles the box, so the same function serves to tick it and to untick it.
        std::function<void(QCheckBox&)> tick;
    } cases[] = {
        {"mouse click",
         [](QCheckBox& box) {
             // A check box reacts only to clicks on its indicator or text, and the default point,
             // the widget's centre, can lie beyond a short caption. Six pixels in at half height
             // stays at the left end, where the indicator is.
             QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(6, box.height() / 2));
         }},
        {"Alt+I",
         [](QCheckBox& box) {
             // Shortcuts are matched only in the active window, so the key must not be sent before
             // activation has come through.
             box.window()->activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(box.window(), testing::kWaitMs));
             QTest::keyClick(box.window(), Qt::Key_I, Qt::AltModifier);
         }},
        {"Space",
         [](QCheckBox& box) {
             box.setFocus();
             QTest::keyClick(&box, Qt::Key_Space);
         }},
        {"accessible action", accessibleAction},
    };
    testing::WriteFile(own / "a.txt", "x");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        starter.started.clear();
        QWidget& window = OpenIn(own.path());
        auto& idea = Find<QCheckBox>(window, encrypt::kIdea);
        auto& userIds = Find<QLineEdit>(window, encrypt::kUserIds);
        // The steps below count on starting unticked: three toggles go on, off, on, and leave the
        // box ticked for OK.
        ASSERT_TRUE(userIds.isVisible());

        // A key press on a button is let go a moment later.
        const auto ticked = [&](bool state) {
            return QTest::qWaitFor([&] { return idea.isChecked() == state; }, testing::kWaitMs);
        };
        c.tick(idea);
        ASSERT_TRUE(ticked(true));
        EXPECT_FALSE(userIds.isVisible());
        EXPECT_FALSE(userIds.isEnabled());
        EXPECT_FALSE(Find<QLineEdit>(window, encrypt::kUserIdsCaption).isVisible());
        c.tick(idea);
        ASSERT_TRUE(ticked(false));
        EXPECT_TRUE(userIds.isVisible());
        EXPECT_TRUE(Find<QLineEdit>(window, encrypt::kUserIdsCaption).isVisible());
        c.tick(idea);
        ASSERT_TRUE(ticked(true));

        // OK asks for no user ID: it encrypts conventionally.
        testing::ClickFile(window, "a.txt");
        Click(window, kOk);
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_EQ(starter.started,
                  (std::vector<CommandLine>{{Script() + " -C a.txt", own.path()}}));
        // The next case opens a window of its own, so this one has to be gone first.
        EXPECT_TRUE(testing::Closes(window));
    }
}

TEST_F(EncryptWindowTest, BoxesStartFromTheSettings) {
    // Only the exact text "True" ticks a box. In the second row sign is "true" in lower case and
    // stays clear, as do "Fals" and the empty string.
    const struct {
        const char* ascii;
        const char* wipe;
        const char* sign;
        const char* idea;
        bool ticked[4];
    } cases[] = {
        {"True", "Fals", "True", "", {true, false, true, false}},
        {"", "True", "true", "Fals", {false, true, false, false}},
    };
    for (const auto& c : cases) {
        context.settings.ascii = c.ascii;
        context.settings.wipe = c.wipe;
        context.settings.sign = c.sign;
        context.settings.idea = c.idea;
        QWidget& window = testing::Open(&ui::MakeEncryptWindow, context);
        // Must keep the order of `ticked` in the table: ASCII, wipe, sign, IDEA.
        const char* boxes[] = {encrypt::kAscii, encrypt::kWipe, encrypt::kSign, encrypt::kIdea};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(boxes[i]);
            EXPECT_EQ(Find<QCheckBox>(window, boxes[i]).isChecked(), c.ticked[i]);
        }
        // Neither OK nor Cancel was pressed, so nothing else removes the window before the next
        // case.
        delete &window;
    }
}

TEST_F(EncryptWindowTest, MissingInformationKeepsTheWindowWithItsTicks) {
    testing::WriteFile(own / "a.txt", "x");
    QWidget& window = OpenIn(own.path());
    testing::Tick(window, encrypt::kAscii, true);
    // Both the file and the user ID are missing here, yet only the file is reported: the file is
    // checked first, and one message ends the attempt. The second OK has a file and so gets as far
    // as the user ID.
    Click(window, kOk);
    testing::ClickFile(window, "a.txt");
    Click(window, kOk);
    EXPECT_EQ(messages.shown, (std::vector<Message>{messages::MissingFileNameEncrypt(),
                                                    messages::MissingUserId()}));
    EXPECT_TRUE(starter.started.empty());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(Find<QCheckBox>(window, encrypt::kAscii).isChecked());
    // The name box holds the full path, although the command would carry only the file name.
    EXPECT_EQ(Find<QLineEdit>(window, encrypt::kFileName).text().toStdString(), Own("a.txt"));
}

TEST_F(EncryptWindowTest, AFailedStartSaysFileErrorAndKeepsTheWindow) {
    testing::WriteFile(own / "a.txt", "x");
    // Makes the starter report failure, so OK gets past the checks for missing information and
    // fails only at the start itself.
    starter.succeed = false;
    QWidget& window = OpenIn(own.path());
    testing::ClickFile(window, "a.txt");
    testing::Type(window, encrypt::kUserIds, "Bob");
    Click(window, kOk);
    EXPECT_EQ(messages.shown, std::vector<Message>{messages::FileError()});
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(Find<QLineEdit>(window, encrypt::kUserIds).text(), "Bob");
}

TEST_F(EncryptWindowTest, DoubleClickOnAFileRunsOk) {
    testing::WriteFile(own / "a.txt", "x");
    QWidget& window = OpenIn(own.path());
    // Typed before the double click, which runs OK at once and would otherwise meet an empty
    // user-ID box.
    testing::Type(window, encrypt::kUserIds, "Bob");
    testing::ClickFile(window, "a.txt", /*twice=*/true);
    EXPECT_EQ(starter.started,
              (std::vector<CommandLine>{{Script() + " -E a.txt Bob", own.path()}}));
}

// Never in the program's folder, a system folder on this platform.
TEST_F(EncryptWindowTest, StartsInTheStartFolderAndCancelCloses) {
    // Opened without OpenIn, which would replace the very folder being checked.
    QWidget& window = testing::Open(&ui::MakeEncryptWindow, context);
    EXPECT_EQ(testing::ListedChooser(window).folder(), context.startFolder);
    QPointer<QWidget> open(&window);
    Click(window, kCancel);
    EXPECT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, testing::kWaitMs));
    EXPECT_TRUE(starter.started.empty());
}

// The dialogs are painted in the desktop's button face, so a dark theme gives dark windows
// whose captions stay readable.
TEST_F(EncryptWindowTest, TheWindowFollowsTheDesktopsPalette) {
    // The palette belongs to the whole application, so it is put back at the end; otherwise later
    // tests would run with the last theme.
    const QPalette before = QApplication::palette();
    for (const QColor face : {QColor(0x30, 0x30, 0x30), QColor(0xef, 0xef, 0xef)}) {
        SCOPED_TRACE(face.name().toStdString());
        QPalette theme = before;
        theme.setColor(QPalette::Button, face);
        theme.setColor(QPalette::Window, face);
        // The greys have lightness 48 and 239, so the first gets white ink and the second black.
        // The contrast is then 207 or 239, well over the 100 asked for below.
        const QColor ink = face.lightness() < 128 ? Qt::white : Qt::black;
        for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
            theme.setColor(role, ink);
        }
        QApplication::setPalette(theme);
        QWidget& window = OpenIn(own.path());
        EXPECT_EQ(window.palette().color(QPalette::Window), face);
        auto& caption = Find<QLineEdit>(window, encrypt::kUserIdsCaption);
        // The caption is a line edit, which fills its background with Base. The theme leaves Base
        // alone, so a match shows that the window itself gives the caption the face colour.
        EXPECT_EQ(caption.palette().color(QPalette::Base), face);
        EXPECT_GT(std::abs(caption.palette().color(QPalette::Text).lightness() - face.lightness()),
                  100);
        delete &window;
    }
    QApplication::setPalette(before);
}

// Every file window opens in the user's home folder, offers the folder it showed last in the
// run, and never lists Tarn's own working files.
TEST_F(EncryptWindowTest, FileWindowsOpenAtHomeThenWhereTheyWereLast) {
    testing::TempDir home;
    testing::TempDir elsewhere;
    // One context serves both loops, so the second can see what the first left behind. Its start
    // folder is the temporary home, apart from the program's folder.
    ui::AppContext run{own.path(), {starter, messages, desktop}, home.path()};
    for (const ui::WindowId id : kFileWindows) {
        SCOPED_TRACE(testing::ObjectName(id));
        QWidget& window = testing::ShowAndWait(run, id);
        // Earlier windows in this loop were already moved elsewhere, so finding home here shows
        // that each window remembers its own folder.
        EXPECT_EQ(testing::ListedChooser(window).folder(), home.path().string());
        testing::ListedChooser(window).SetFolder(elsewhere.path().string());
        window.close();
        testing::Settle();
    }
    for (const ui::WindowId id : kFileWindows) {
        SCOPED_TRACE(testing::ObjectName(id));
        QWidget& window = testing::ShowAndWait(run, id);
        EXPECT_EQ(testing::ListedChooser(window).folder(), elsewhere.path().string());
        window.close();
        testing::Settle();
    }
}

TEST_F(EncryptWindowTest, TarnsOwnWorkingFilesAreNeverListed) {
    for (const char* file : {"tarn.ini", "SRUN.BAT", "SDEL.COM", "letter.txt"}) {
        testing::WriteFile(own / file, "x");
    }
    testing::TempDir other;
    for (const char* file : {"tarn.ini", "SRUN.BAT"}) {
        testing::WriteFile(other / file, "x");
    }
    QWidget& window = OpenIn(own.path());
    // The result is dropped; the call is here for its effect on the chooser before the rows are
    // read, as it is again after the folder changes.
    testing::ListedChooser(window);
    auto& files = Find<QAbstractItemView>(window, kFileList);
    QStringList shown;
    for (int row = 0; row < files.model()->rowCount(); ++row) {
        shown.append(files.model()->index(row, 0).data().toString());
    }
    // Comparing the whole list checks both sides: the three working files are left out and the
    // ordinary one is kept.
    EXPECT_EQ(shown, QStringList{"letter.txt"});
    // The same names elsewhere are the user's own files.
    testing::ListedChooser(window).SetFolder(other.path().string());
    testing::ListedChooser(window);
    // Both names appear here, so hiding depends on the folder as well as the name.
    EXPECT_EQ(files.model()->rowCount(), 2);
}

}  // namespace
}  // namespace tarn
