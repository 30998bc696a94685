/*
 * Follows a program path from the browse window, Form7, back to the settings window, Form1, using
 * real files in a temporary folder. Accepting a choice changes context.pgpPath and opens settings
 * showing it, while cancelling or a refused name leaves the path read from the launcher script.
 * Most tests start from BrowseInBin, which goes through Form1 because the browse window is reached
 * from there.
 */
#include "ui/browse_window.h"

#include <QComboBox>
#include <QTreeWidget>
#include <filesystem>

#include "invocation/launcher_script.h"
#include "messages/messages.h"
#include "support/window_flow.h"

namespace tarn {
namespace {

using testing::Click;
using testing::Find;
using testing::Opened;
using testing::OpenWindow;
using testing::ShowByName;

namespace fs = std::filesystem;

class BrowseWindowTest : public testing::WindowTest {
  protected:
    // Two files get execute permission and README gets none, so a listing of programs must leave
    // README out. The script names /opt/pgp, the value the cancel and refusal tests expect to find
    // unchanged.
    void SetUp() override {
        fs::create_directories(own / "bin" / "old");
        testing::WriteFile(own / "bin" / "pgp", "#!/bin/sh\n");
        testing::WriteFile(own / "bin" / "gpg-wrapper", "#!/bin/sh\n");
        testing::WriteFile(own / "bin" / "README", "text");
        fs::permissions(own / "bin" / "pgp", fs::perms::owner_all);
        fs::permissions(own / "bin" / "gpg-wrapper", fs::perms::owner_all | fs::perms::others_exec);
        testing::WriteFile(own / kLauncherScriptName,
                           "@echo off\r\n/opt/pgp +VERBOSE=0 %1 %2 %3 %4 %5 %6 %7 %8 %9\r\n");
    }

    // The browse window as the Settings window's Browse opens it, showing the programs of
    // own/bin.
    QWidget& BrowseInBin() {
        Click(ShowByName(context, "Form1"), "Command1");
        QWidget& browse = Opened(context, "Form7");
        auto& chooser = testing::ListedChooser(browse);
        chooser.SetFolder(Own("bin"));
        // Called again for its effect alone: the folder has just changed, and callers go on to use
        // the new rows.
        testing::ListedChooser(browse);
        return browse;
    }

    // Names come back in row order, so comparing them with a list checks the sorting too:
    // gpg-wrapper before pgp.
    QStringList Files(QWidget& browse) {
        QStringList names;
        auto& files = Find<QAbstractItemView>(browse, "File1");
        for (int row = 0; row < files.model()->rowCount(); ++row) {
            names << files.model()->index(row, 0).data().toString();
        }
        return names;
    }
};

TEST_F(BrowseWindowTest, OpensAtTheTopOfTheFileSystemAndListsOnlyPrograms) {
    Click(ShowByName(context, "Form1"), "Command1");
    QWidget& browse = Opened(context, "Form7");
    EXPECT_EQ(browse.windowTitle(), "Path to PGP.EXE");
    EXPECT_EQ(testing::ListedChooser(browse).folder(), "/");
    EXPECT_EQ(Find<QComboBox>(browse, "Drive1").currentText(), "/");
    EXPECT_EQ(Find<QTreeWidget>(browse, "Dir1").currentItem()->text(0), "/");

    QWidget& inBin = BrowseInBin();
    EXPECT_EQ(Files(inBin), (QStringList{"gpg-wrapper", "pgp"}));
}

TEST_F(BrowseWindowTest, AClickedProgramGoesToAFreshSettingsWindow) {
    QWidget& browse = BrowseInBin();
    testing::ClickFile(browse, "pgp");
    EXPECT_EQ(Find<QLineEdit>(browse, "Text4").text().toStdString(), Own("bin/pgp"));
    Click(browse, "Decrypt");

    EXPECT_EQ(OpenWindow(context, "Form7"), nullptr);
    EXPECT_EQ(context.pgpPath, Own("bin/pgp"));
    EXPECT_EQ(context.browsedPath,
              ui::BrowsedPath::InSettings);  // the new Settings window has taken it
    EXPECT_EQ(Find<QLineEdit>(Opened(context, "Form1"), "Text4").text().toStdString(),
              Own("bin/pgp"));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(BrowseWindowTest, ADoubleClickedProgramIsTakenAtOnce) {
    // The last argument makes it a double click, which accepts the file without pressing Decrypt.
    testing::ClickFile(BrowseInBin(), "gpg-wrapper", true);
    EXPECT_EQ(OpenWindow(context, "Form7"), nullptr);
    EXPECT_EQ(context.pgpPath, Own("bin/gpg-wrapper"));
    EXPECT_EQ(Find<QLineEdit>(Opened(context, "Form1"), "Text4").text().toStdString(),
              Own("bin/gpg-wrapper"));
}

TEST_F(BrowseWindowTest, ATypedPathThatCannotBeKeptExactlyIsRefused) {
    QWidget& browse = BrowseInBin();
    auto& nameBox = Find<QLineEdit>(browse, "Text4");
    // U+FFFD is the character Qt substitutes for bytes it cannot decode, so a name holding it
    // cannot be turned back into the original bytes.
    nameBox.setText(QString::fromStdString(Own("bin/pgp")) + QChar(0xFFFD));
    Click(browse, "Decrypt");
    // Comparing addresses shows that the same window stayed open, not that a new one replaced it.
    EXPECT_EQ(OpenWindow(context, "Form7"), &browse);
    EXPECT_EQ(context.pgpPath, "/opt/pgp");
    EXPECT_EQ(messages.shown, std::vector<Message>{messages::NameNotExact()});
}

TEST_F(BrowseWindowTest, CancelGoesBackToSettingsWithTheScriptsPath) {
    QWidget& browse = BrowseInBin();
    // A file is picked first so that Cancel has a pending choice to discard.
    testing::ClickFile(browse, "pgp");
    Click(browse, "Command3");
    EXPECT_EQ(OpenWindow(context, "Form7"), nullptr);
    EXPECT_EQ(context.pgpPath, "/opt/pgp");
    EXPECT_EQ(context.browsedPath, ui::BrowsedPath::None);
    EXPECT_EQ(Find<QLineEdit>(Opened(context, "Form1"), "Text4").text(), "/opt/pgp");
}

TEST_F(BrowseWindowTest, NameBoxSelectsItsTextOnFocus) {
    QWidget& browse = BrowseInBin();
    testing::ClickFile(browse, "pgp");
    // Focus starts on the button so that the click below really moves it into the name box. The
    // box already holds the picked path; if it were empty, the final comparison would pass with
    // nothing selected.
    Find<QPushButton>(browse, "Decrypt").setFocus();
    auto& name = Find<QLineEdit>(browse, "Text4");
    QTest::mouseClick(&name, Qt::LeftButton, {}, QPoint(5, name.height() / 2));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return name.selectedText() == name.text(); }, testing::kWaitMs));
}

}  // namespace
}  // namespace tarn
