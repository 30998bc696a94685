// SPDX-License-Identifier: GPL-3.0-or-later
// The five file windows hand on exactly the file the user means: the exact bytes of the row
// clicked, in the exact folder, where a name that is not UTF-8 is shown just as its twin holding
// U+FFFD is; and a name typed by hand in the folder the lists show, or at home after "~".
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <filesystem>

#include "messages/messages.h"
#include "support/file_rows.h"
#include "support/ui_test.h"
#include "support/window_names.h"
#include "ui/windows/add_key_window.h"
#include "ui/windows/decrypt_window.h"
#include "ui/windows/encrypt_window.h"
#include "ui/windows/sign_window.h"
#include "ui/windows/wipe_window.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using testing::Click;
using testing::kLatin1Name;
using testing::kLatin1Twin;

// One row per window, so that each test runs the same steps on all five. The expected command is
// the program's path, before, the bare name and after: for Encrypt and letter.txt it ends in
// "SRUN.BAT -E letter.txt Bob".
struct FileWindow {
    const char* name;
    // Also serves as the row's identity: the tests compare it with MakeEncryptWindow to know when
    // a user ID has to be typed.
    QWidget* (*make)(ui::AppContext&);
    const char* nameBox;
    std::string program;  // in the own folder
    std::string before;   // the words before the bare name
    std::string after;    // what follows it
};

const FileWindow kWindows[] = {
    {"Encrypt", &ui::MakeEncryptWindow, testing::encrypt::kFileName, "SRUN.BAT", " -E ", " Bob"},
    {"Decrypt", &ui::MakeDecryptWindow, testing::decrypt::kFileName, "SRUN.BAT", " ", ""},
    {"Sign", &ui::MakeSignWindow, testing::sign::kFileName, "SRUN.BAT", " -S ", " "},
    {"Add Key", &ui::MakeAddKeyWindow, testing::add_key::kFileName, "SRUN.BAT", " -KA ", " "},
    {"Wipe", &ui::MakeWipeWindow, testing::wipe::kFileName, "SDEL.COM", " ", ""},
};

// The own folder and the files' folder both have names that are not UTF-8.
class FileNameBytesTest : public testing::WindowTest {
  protected:
    // The twin folder gets files of the same names, so a mix-up of the folders would still find a
    // file, and only the working directory in the command would give it away.
    void SetUp() override {
        fs::create_directory(ownBytes);
        fs::create_directory(folder);
        fs::create_directory(own / testing::kStrayByteFolderTwin);
        for (const std::string& name : {kLatin1Name, kLatin1Twin}) {
            testing::WriteFile(folder / name, name);
            testing::WriteFile(own / testing::kStrayByteFolderTwin / name, name);
        }
    }

    // Opens the window on the folder whose name is not UTF-8. ListedChooser is called twice: first
    // for the listing the window opens with, then for the one SetFolder begins.
    QWidget& OpenInFolder(const FileWindow& w) {
        QWidget& window = testing::Open(w.make, bytesContext);
        testing::ListedChooser(window).SetFolder(folder.string());
        testing::ListedChooser(window);
        if (w.make == &ui::MakeEncryptWindow) {
            testing::Type(window, testing::encrypt::kUserIds, "Bob");
        }
        return window;
    }

    // The byte 0xfe occurs nowhere in valid UTF-8, so the program's own path cannot pass through
    // text unharmed either. The order of these members matters, as bytesContext is initialised
    // from ownBytes.
    const fs::path ownBytes = own / "tarn\xfe";
    const fs::path folder = own / testing::kStrayByteFolder;
    ui::AppContext bytesContext{ownBytes, {starter, messages, desktop}};
};

TEST_F(FileNameBytesTest, OkHandsOnTheClickedRowsOwnBytesInItsOwnFolder) {
    for (const FileWindow& w : kWindows) {
        for (const std::string& name : {kLatin1Name, kLatin1Twin}) {
            SCOPED_TRACE(std::string(w.name) + " " + name);
            starter.started.clear();
            QWidget& window = OpenInFolder(w);
            testing::ClickFileBytes(window, name);
            // A QPointer turns null when its widget is destroyed, so it can be asked after OK,
            // when the plain reference may no longer be valid.
            QPointer<QWidget> open(&window);
            Click(window, testing::kOk);
            // The file goes into the command by its bare name, and its folder becomes the working
            // directory. Both must be the raw bytes, since the shown text would be equal for the
            // twins.
            EXPECT_EQ(starter.started, (std::vector<CommandLine>{{(ownBytes / w.program).string() +
                                                                      w.before + name + w.after,
                                                                  folder.string()}}));
            EXPECT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, testing::kWaitMs));
        }
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(FileNameBytesTest, ATypedNameUtf8CannotHoldIsRefusedAndNothingStarts) {
    for (const FileWindow& w : kWindows) {
        SCOPED_TRACE(w.name);
        messages.shown.clear();
        QWidget& window = OpenInFolder(w);
        // The text a row not in UTF-8 shows, pasted into the box, would name its twin.
        QGuiApplication::clipboard()->setText(QString::fromUtf8((folder / kLatin1Name).string()));
        auto& box = testing::Find<QLineEdit>(window, w.nameBox);
        box.clear();
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
        // Makes sure that the paste arrived; with an empty box the refusal below would not be
        // tested.
        ASSERT_EQ(box.text(), QGuiApplication::clipboard()->text());
        Click(window, testing::kOk);
        EXPECT_EQ(messages.shown, std::vector<Message>{messages::NameNotExact()});
        EXPECT_TRUE(starter.started.empty());
        EXPECT_TRUE(window.isVisible());
        // The refusal left the window open, so it is closed by hand before the next one is opened.
        window.close();
    }
}

// A home folder and a folder of files the lists show, each with a file and a subfolder.
class TypedNameTest : public testing::WindowTest {
  protected:
    void SetUp() override {
        fs::create_directory(shown / "Downloads");
        fs::create_directory(home / "Mail");
        testing::WriteFile(shown / "letter.txt", "x");
        testing::WriteFile(shown / "Downloads" / "reply.txt.asc", "x");
        testing::WriteFile(home / "notes.txt", "x");
    }

    // Both folders are declared before homeContext, which takes the path of home when it is
    // initialised.
    testing::TempDir home;
    testing::TempDir shown;
    ui::AppContext homeContext{own.path(), {starter, messages, desktop}, home.path()};
};

TEST_F(TypedNameTest, ANameTypedIsTheFileInTheFolderShownOrAtHome) {
    // The folder part of the typed name becomes the working directory and only the last part goes
    // into the command. The file under ~/Mail does not exist and is still handed on, and the space
    // in its name brings the quotes.
    const struct {
        const char* typed;
        fs::path folder;  // where the command starts
        const char* bareName;
    } cases[] = {
        {"letter.txt", shown.path(), "letter.txt"},
        {"Downloads/reply.txt.asc", shown / "Downloads", "reply.txt.asc"},
        {"~/notes.txt", home.path(), "notes.txt"},
        {"~/Mail/none yet.txt", home / "Mail", "\"none yet.txt\""},
    };
    for (const FileWindow& w : kWindows) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(w.name) + " " + c.typed);
            starter.started.clear();
            QWidget& window = testing::Open(w.make, homeContext);
            testing::ListedChooser(window).SetFolder(shown.path().string());
            testing::ListedChooser(window);
            if (w.make == &ui::MakeEncryptWindow) {
                testing::Type(window, testing::encrypt::kUserIds, "Bob");
            }
            testing::Type(window, w.nameBox, QString::fromUtf8(c.typed));
            QPointer<QWidget> open(&window);
            Click(window, testing::kOk);
            // The program is still named by its path in the own folder, whichever folder the
            // command starts in.
            EXPECT_EQ(starter.started,
                      (std::vector<CommandLine>{
                          {Own(w.program) + w.before + c.bareName + w.after, c.folder.string()}}));
            EXPECT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, testing::kWaitMs));
        }
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(TypedNameTest, AFolderTypedOpensInTheListsAndStartsNothing) {
    const struct {
        const char* typed;
        fs::path folder;
    } cases[] = {
        {"Downloads", shown / "Downloads"},
        {"~", home.path()},
        {"~/Mail", home / "Mail"},
    };
    for (const FileWindow& w : kWindows) {
        // No user ID is typed for Encrypt here, and still no message is expected: a folder in the
        // name box is opened before anything else could be asked for.
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(w.name) + " " + c.typed);
            QWidget& window = testing::Open(w.make, homeContext);
            ui::FileChooser& chooser = testing::ListedChooser(window);
            chooser.SetFolder(shown.path().string());
            testing::Type(window, w.nameBox, QString::fromUtf8(c.typed));
            Click(window, testing::kOk);
            EXPECT_EQ(chooser.folder(), c.folder.string());
            // The box is emptied once the folder has opened, ready for a file name in the new
            // folder.
            EXPECT_EQ(testing::Find<QLineEdit>(window, w.nameBox).text(), "");
            EXPECT_TRUE(window.isVisible());
            window.close();
        }
    }
    // The lists of starts and messages are not cleared between rounds, so these two checks cover
    // every window and every case.
    EXPECT_TRUE(starter.started.empty());
    EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
}  // namespace tarn
