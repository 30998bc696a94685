// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/browse_window.h"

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
using testing::ShowAndWait;
using ui::WindowId;
namespace settings = testing::settings;

namespace fs = std::filesystem;

class BrowseWindowTest : public testing::WindowTest {
  protected:
    void SetUp() override {
        // The subfolder old is there so that the program list can be seen to leave folders out.
        fs::create_directories(own / "bin" / "old");
        testing::WriteFile(own / "bin" / "pgp", "#!/bin/sh\n");
        testing::WriteFile(own / "bin" / "gpg-wrapper", "#!/bin/sh\n");
        // Gets no execute permission below, so it must not be listed as a program.
        testing::WriteFile(own / "bin" / "README", "text");
        fs::permissions(own / "bin" / "pgp", fs::perms::owner_all);
        fs::permissions(own / "bin" / "gpg-wrapper", fs::perms::owner_all | fs::perms::others_exec);
        // The program named here, /opt/pgp, is the path the tests expect for as long as no other
        // choice has been accepted.
        testing::WriteFile(own / kLauncherScriptName,
                           "@echo off\r\n/opt/pgp +VERBOSE=0 %1 %2 %3 %4 %5 %6 %7 %8 %9\r\n");
    }

    // The browse window as the Settings window's Browse opens it, showing the programs of
    // own/bin.
    QWidget& BrowseInBin() {
        Click(ShowAndWait(context, WindowId::Settings), settings::kBrowse);
        QWidget& browse = Opened(context, WindowId::Browse);
        auto& chooser = testing::ListedChooser(browse);
        chooser.SetFolder(Own("bin"));
        // The result is dropped: the call is repeated for its effect after the folder change,
        // before a test reads the list.
        testing::ListedChooser(browse);
        return browse;
    }

    // Reads the first column in the order of the view's model, so a comparison with the result
    // checks the sorting as well as the names.
    QStringList Files(QWidget& browse) {
        QStringList names;
        auto& files = Find<QAbstractItemView>(browse, testing::kFileList);
        for (int row = 0; row < files.model()->rowCount(); ++row) {
            names << files.model()->index(row, 0).data().toString();
        }
        return names;
    }
};

TEST_F(BrowseWindowTest, OpensAtTheTopOfTheFileSystemAndListsOnlyPrograms) {
    Click(ShowAndWait(context, WindowId::Settings), settings::kBrowse);
    QWidget& browse = Opened(context, WindowId::Browse);
    EXPECT_EQ(browse.windowTitle(), "Path to PGP.EXE");
    EXPECT_EQ(testing::ListedChooser(browse).folder(), "/");
    EXPECT_EQ(Find<QComboBox>(browse, testing::kDriveList).currentText(), "/");
    EXPECT_EQ(Find<QTreeWidget>(browse, testing::kFolderList).currentItem()->text(0), "/");

    QWidget& inBin = BrowseInBin();
    // Neither README nor the folder old may appear.
    EXPECT_EQ(Files(inBin), (QStringList{"gpg-wrapper", "pgp"}));
}

TEST_F(BrowseWindowTest, AClickedProgramGoesToAFreshSettingsWindow) {
    QWidget& browse = BrowseInBin();
    testing::ClickFile(browse, "pgp");
    // The click puts the full path into the box, not just the file's name.
    EXPECT_EQ(Find<QLineEdit>(browse, testing::browse::kFileName).text().toStdString(),
              Own("bin/pgp"));
    Click(browse, testing::kOk);

    EXPECT_EQ(OpenWindow(context, WindowId::Browse), nullptr);
    EXPECT_EQ(context.pgpPath, Own("bin/pgp"));
    EXPECT_EQ(context.browsedPath,
              ui::BrowsedPath::InSettings);  // the new Settings window has taken it
    EXPECT_EQ(
        Find<QLineEdit>(Opened(context, WindowId::Settings), settings::kPath).text().toStdString(),
        Own("bin/pgp"));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(BrowseWindowTest, ADoubleClickedProgramIsTakenAtOnce) {
    // The last argument makes it a double click; OK is never pressed.
    testing::ClickFile(BrowseInBin(), "gpg-wrapper", true);
    EXPECT_EQ(OpenWindow(context, WindowId::Browse), nullptr);
    EXPECT_EQ(context.pgpPath, Own("bin/gpg-wrapper"));
    EXPECT_EQ(
        Find<QLineEdit>(Opened(context, WindowId::Settings), settings::kPath).text().toStdString(),
        Own("bin/gpg-wrapper"));
}

TEST_F(BrowseWindowTest, ATypedPathThatCannotBeKeptExactlyIsRefused) {
    QWidget& browse = BrowseInBin();
    auto& nameBox = Find<QLineEdit>(browse, testing::browse::kFileName);
    // U+FFFD is the character Unicode decoders put in place of bytes they cannot read, so the
    // original file name cannot be recovered from such a text.
    nameBox.setText(QString::fromStdString(Own("bin/pgp")) + QChar(0xFFFD));
    Click(browse, testing::kOk);
    EXPECT_EQ(OpenWindow(context, WindowId::Browse), &browse);
    EXPECT_EQ(context.pgpPath, "/opt/pgp");
    EXPECT_EQ(messages.shown, std::vector<Message>{messages::NameNotExact()});
}

TEST_F(BrowseWindowTest, CancelGoesBackToSettingsWithTheScriptsPath) {
    QWidget& browse = BrowseInBin();
    // Leaves a choice pending, so that Cancel has something to discard.
    testing::ClickFile(browse, "pgp");
    Click(browse, testing::browse::kCancel);
    EXPECT_EQ(OpenWindow(context, WindowId::Browse), nullptr);
    EXPECT_EQ(context.pgpPath, "/opt/pgp");
    EXPECT_EQ(context.browsedPath, ui::BrowsedPath::None);
    EXPECT_EQ(Find<QLineEdit>(Opened(context, WindowId::Settings), settings::kPath).text(),
              "/opt/pgp");
}

TEST_F(BrowseWindowTest, NameBoxSelectsItsTextOnFocus) {
    QWidget& browse = BrowseInBin();
    testing::ClickFile(browse, "pgp");
    // Moves the focus away first; otherwise the click below might not change the focus at all.
    Find<QPushButton>(browse, testing::kOk).setFocus();
    auto& name = Find<QLineEdit>(browse, testing::browse::kFileName);
    QTest::mouseClick(&name, Qt::LeftButton, {}, QPoint(5, name.height() / 2));
    // A mouse click by itself puts the cursor in the text and selects nothing, so the test waits
    // for the whole text to become selected afterwards.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return name.selectedText() == name.text(); }, testing::kWaitMs));
}

}  // namespace
}  // namespace tarn
