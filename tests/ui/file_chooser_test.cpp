// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/file_chooser.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QSet>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <array>
#include <filesystem>

#include "messages/messages.h"
#include "platform/mounted_file_systems.h"
#include "support/file_rows.h"
#include "support/ui_test.h"
#include "support/window_names.h"
#include "ui/dialog_look.h"

namespace tarn {
namespace {

using testing::Find;
using testing::kDriveList;
using testing::kFileList;
using testing::kFolderList;
using testing::kWaitMs;

// The host window's own caption and name box.
constexpr const char* kCaption = "Text1";
constexpr const char* kNameBox = "Text3";

// The tab order for the host window, with the name box first. It may therefore already hold the
// focus when the window opens, which the focus test has to undo before it clicks there.
const std::array kTabOrder = {kNameBox, kFileList, kFolderList, kDriveList};

// Each rectangle is left, top, width, height, in the same units as the 5580 by 3870 window in
// Make. The left column ends at 60 + 2715 = 2775, short of the right one at 2820, and both columns
// end at the same bottom: 720 + 1815 = 2220 + 315 = 2535.
const ui::FileChooserLayout kLayout = {
    kCaption,
    kNameBox,
    {135, 180, 1020, 210},
    {60, 360, 2715, 285},
    {60, 720, 2715, 1815},
    {2820, 360, 2715, 1830},
    {2820, 2220, 2715, 315},
};

// Holds one host window with a chooser opened on the own folder, which SetUp fills first. A test
// calls Make before the other helpers, since they all dereference window_.
class FileChooserTest : public testing::WindowTest {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(own / "docs" / "old");
        std::filesystem::create_directories(own / "Music");
        std::filesystem::create_directories(own / ".hidden");
        // The names mix upper and lower case to show the sort order, and add a space, a leading
        // dot and an .EXE ending. The dot file is in none of the expected lists, and neither is
        // the folder .hidden.
        for (const char* name : {"b.txt", "A.TXT", "c d.asc", ".profile", "PGP.EXE", "tool"}) {
            testing::WriteFile(own / name, "x");
        }
        // The execute bit, which owner_all includes, is what makes this file a program for the
        // programs-only filter. PGP.EXE gets no such bit and is not expected there, whatever its
        // ending.
        std::filesystem::permissions(own / "tool", std::filesystem::perms::owner_all);
        testing::WriteFile(own / "docs" / "letter.txt", "x");
    }

    // Builds and shows a new window, then returns its chooser once the lists are filled. It
    // overwrites window_ without deleting the former window, so tests that call it twice delete
    // the first one themselves. The activation check is an EXPECT because the fatal ASSERT macros
    // cannot be used in a function that returns a value.
    ui::FileChooser& Make(const ui::FileChooserOptions& options = {}) {
        window_ = new QWidget;
        ui::DialogBuilder build(*window_, {"Host", "Host", 5580, 3870});
        chooser_ = new ui::FileChooser(build, kLayout, options, Own(""));
        // Finish comes after the chooser is built, because the tab order names the lists that the
        // chooser adds.
        build.Finish(kTabOrder);
        window_->show();
        window_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window_, kWaitMs));
        return testing::ListedChooser(*window_);
    }

    // Waits for the listing to finish, then reads the text of each row from the model, so rows
    // scrolled out of view count too. Names that differ only in bytes that are not UTF-8 come out
    // equal here; RowBytes tells those apart.
    QStringList Files() {
        testing::ListedChooser(*window_);
        QStringList names;
        auto& files = Find<QAbstractItemView>(*window_, kFileList);
        for (int row = 0; row < files.model()->rowCount(); ++row) {
            names << files.model()->index(row, 0).data().toString();
        }
        return names;
    }

    // The directory list as shown: each entry indented by its depth.
    QStringList Folders() {
        // Walks the tree depth first from its first top-level item, parents before children. With
        // /tmp/x open, holding docs, the result is "/", " tmp", "  x", "   docs". Collapsed
        // entries are included, since the walk goes by items and not by what is drawn.
        QStringList shown;
        auto& tree = Find<QTreeWidget>(*window_, kFolderList);
        // A std::function rather than auto, because the lambda calls itself by name.
        std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
            shown << QString(depth, QLatin1Char(' ')) + item->text(0);
            for (int i = 0; i < item->childCount(); ++i) {
                walk(item->child(i), depth + 1);
            }
        };
        walk(tree.topLevelItem(0), 0);
        return shown;
    }

    // Finds the folder by its shown text at any depth and double-clicks it. The text must match
    // exactly one entry; where two folders are shown alike, OpenFolderBytes is the one to use. A
    // failed ASSERT returns from this helper only, and the test goes on.
    void OpenFolder(const QString& shownName) {
        auto& tree = Find<QTreeWidget>(*window_, kFolderList);
        const auto found = tree.findItems(shownName, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1);
        // The item has to be inside the viewport before its rectangle is taken, or the
        // double-click would land outside the visible list.
        tree.scrollToItem(found.front());
        testing::DoubleClick(*tree.viewport(), tree.visualItemRect(found.front()).center());
    }

    // Make sets both pointers. Once a test has deleted window_, neither may be used until Make has
    // run again.
    QWidget* window_ = nullptr;
    ui::FileChooser* chooser_ = nullptr;
};

TEST_F(FileChooserTest, ListsFilesAndTheFolderPathFromTheRoot) {
    Make();
    EXPECT_EQ(Files(), (QStringList{"A.TXT", "b.txt", "c d.asc", "PGP.EXE", "tool"}));

    const QStringList folders = Folders();
    // Guards the slice of the last three entries below, and makes sure that "/" in front is not
    // one of them.
    ASSERT_GE(folders.size(), 4);
    EXPECT_EQ(folders.front(), "/");
    const std::string path = own.path().string();
    // The root has depth 0 and each further path part adds one slash, so the count of slashes is
    // the depth of the own folder: /tmp/x has two slashes and x stands at depth 2.
    const int depth = static_cast<int>(std::count(path.begin(), path.end(), '/'));
    // The own folder comes last on its path, followed by its subfolders with case ignored, so docs
    // stands before Music. The folder old is missing because docs has not been opened.
    EXPECT_EQ(folders.mid(folders.size() - 3),
              (QStringList{QString(depth, ' ') + own.path().filename().c_str(),
                           QString(depth + 1, ' ') + "docs", QString(depth + 1, ' ') + "Music"}));
}

TEST_F(FileChooserTest, AFolderListedInPiecesIsInOrderAsAWhole) {
    // More names than the first piece and a whole piece after it; case is folded for the order,
    // and names equal but for case keep capitals first.
    QStringList expected;
    // Gives f00000.txt, F00001.txt, f00002.txt and so on. The zero padding makes text order equal
    // number order, and the alternating case would split the list in two halves if capitals were
    // sorted apart.
    for (int i = 0; i < 5000; ++i) {
        expected << QString::asprintf(i % 2 == 0 ? "f%05d.txt" : "F%05d.txt", i);
    }
    expected << "Same.txt"
             << "same.txt";
    // Same.txt and same.txt must both exist here, so the temporary folder has to be on a file
    // system that tells case apart.
    std::filesystem::create_directory(own / "many");
    for (const QString& name : expected) {
        testing::WriteFile(own / "many" / name.toStdString(), "");
    }
    Make();
    OpenFolder("many");
    EXPECT_EQ(Files(), expected);
}

TEST_F(FileChooserTest, ClickingAFileFillsTheNameBoxWithItsFullName) {
    Make();
    // Typed text leaves the folder alone, and the click below then replaces that text with the
    // full path of the row.
    testing::Type(*window_, kNameBox, "typed");
    EXPECT_EQ(chooser_->folder(), own.path().string());
    testing::ClickFile(*window_, "c d.asc");
    EXPECT_EQ(chooser_->fileName().toStdString(), Own("c d.asc"));
}

TEST_F(FileChooserTest, OpeningASubfolderMovesTheFileListAndTheNameStaysTyped) {
    Make();
    testing::Type(*window_, kNameBox, "typed by hand");
    OpenFolder("docs");
    EXPECT_EQ(Files(), QStringList{"letter.txt"});
    // The open folder ends the path from the root, so its own subfolders are the last entries.
    // Seeing old there shows that the tree moved along with the file list.
    EXPECT_EQ(Folders().back().trimmed(), "old");
    EXPECT_EQ(chooser_->fileName(), "typed by hand");

    testing::ClickFile(*window_, "letter.txt");
    EXPECT_EQ(chooser_->fileName().toStdString(), (own / "docs" / "letter.txt").string());
}

// Qt keeps an icon's drawn sizes in its pixmap cache under that icon: a fresh icon for each folder
// shown would grow the cache by a few kB with every window over a day of use.
TEST_F(FileChooserTest, FolderIconsAreTheSameIconsInEveryFolderAndWindow) {
    // Copies of one QIcon share a cache key, while an icon built anew gets another. A set of keys
    // therefore counts the distinct icons met across folders and windows.
    QSet<qint64> icons;
    const auto collect = [&] {
        testing::ListedChooser(*window_);
        auto& tree = Find<QTreeWidget>(*window_, kFolderList);
        for (QTreeWidgetItemIterator item(&tree); *item != nullptr; ++item) {
            icons.insert((*item)->icon(0).cacheKey());
        }
    };
    Make();
    collect();
    OpenFolder("docs");
    collect();
    // The second window is built after the first is gone, so icons made per window would show up
    // as new keys in the set.
    delete window_;
    Make();
    collect();
    EXPECT_EQ(icons.size(), 2) << "one icon for an open folder, one for a closed one";
}

TEST_F(FileChooserTest, ChoosingAFileWithTheKeysFillsTheNameBox) {
    Make();
    auto& files = Find<QAbstractItemView>(*window_, kFileList);
    // Arriving in the list puts the cursor on the first file without choosing it.
    files.setFocus();
    EXPECT_EQ(chooser_->fileName(), "");
    // Down moves from A.TXT to b.txt, the second row. Ending there also proves that the cursor
    // stood on the first row after the focus arrived.
    QTest::keyClick(&files, Qt::Key_Down);
    EXPECT_EQ(chooser_->fileName().toStdString(), Own("b.txt"));
}

TEST_F(FileChooserTest, DoubleClickAsksForTheWindowsActionOnlyWhereItShould) {
    for (const bool runs : {true, false}) {
        SCOPED_TRACE(runs);
        ui::FileChooserOptions options;
        options.doubleClickRuns = runs;
        Make(options);
        int asked = 0;
        // The lambda keeps a reference to asked, which lives for one round only. The window is
        // deleted at the end of the same round, before asked goes out of scope.
        QObject::connect(chooser_, &ui::FileChooser::FileActivated, [&] { ++asked; });
        testing::ClickFile(*window_, "b.txt", /*twice=*/true);
        // The name is filled in for both settings; the option decides only whether the signal
        // follows.
        EXPECT_EQ(chooser_->fileName().toStdString(), Own("b.txt"));
        EXPECT_EQ(asked, runs ? 1 : 0);
        delete window_;
    }
}

TEST_F(FileChooserTest, FiltersByPatternIgnoringCaseOrShowsOnlyPrograms) {
    ui::FileChooserOptions byPattern;
    // The pattern is in lower case and the file in upper case, so a match shows that case is
    // ignored.
    byPattern.filter.pattern = "*.exe";
    Make(byPattern);
    EXPECT_EQ(Files(), QStringList{"PGP.EXE"});
    delete window_;

    ui::FileChooserOptions programs;
    programs.filter.programsOnly = true;
    Make(programs);
    EXPECT_EQ(Files(), QStringList{"tool"});
}

TEST_F(FileChooserTest, NameBoxSelectsItsTextOnFocusOnlyWhereAsked) {
    for (const bool selects : {true, false}) {
        SCOPED_TRACE(selects);
        ui::FileChooserOptions options;
        options.selectAllOnFocus = selects;
        Make(options);
        auto& name = Find<QLineEdit>(*window_, kNameBox);
        name.setText("/some/file");
        // The box may hold the focus since the window opened; the user comes from the list.
        Find<QAbstractItemView>(*window_, kFileList).setFocus();
        // The click has to bring the focus in from outside, so the test waits until the box has
        // really lost it. Clicking a box that already has the focus would test nothing.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !name.hasFocus(); }, kWaitMs));
        QTest::mouseClick(&name, Qt::LeftButton, {}, QPoint(4, name.height() / 2));
        ASSERT_TRUE(name.hasFocus());
        if (selects) {
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return name.selectedText() == "/some/file"; }, kWaitMs));
        } else {
            // There is no event to wait for when nothing should happen, so a late selection gets
            // 100 ms to show itself before the check.
            QTest::qWait(100);
            EXPECT_EQ(name.selectedText(), "");
        }
        delete window_;
    }
}

TEST_F(FileChooserTest, DriveListShowsTheMountHoldingTheFolder) {
    Make();
    auto& drives = Find<QComboBox>(*window_, kDriveList);
    EXPECT_EQ(drives.itemText(0), "/");
    // The expected mount is worked out from the running machine's own mounts, so the test holds
    // wherever the temporary folder lies.
    EXPECT_EQ(drives.currentText().toStdString(),
              MountPointOf(own.path().string(), MountedFileSystems()));
}

// A folder and file names that are not UTF-8, each beside a twin shown alike.
class NameBytesTest : public FileChooserTest {
  protected:
    // The base files are created as well, so docs and Music stand beside the two folders shown
    // alike. Only the first of these gets files; its twin stays empty, which lets a test tell
    // which one was opened.
    void SetUp() override {
        FileChooserTest::SetUp();
        std::filesystem::create_directory(folder);
        std::filesystem::create_directory(own / testing::kStrayByteFolderTwin);
        for (const std::string& name : {testing::kLatin1Name, testing::kLatin1Twin}) {
            testing::WriteFile(folder / name, name);
        }
    }

    // Double-clicks the folder whose path has exactly these bytes in the directory list.
    void OpenFolderBytes(const std::string& path) {
        // The shown text cannot tell the twins apart, so the search takes every item and compares
        // the path bytes kept under Qt::UserRole.
        auto& tree = Find<QTreeWidget>(*window_, kFolderList);
        for (QTreeWidgetItem* item : tree.findItems("*", Qt::MatchWildcard | Qt::MatchRecursive)) {
            if (item->data(0, Qt::UserRole).toByteArray().toStdString() == path) {
                tree.scrollToItem(item);
                testing::DoubleClick(*tree.viewport(), tree.visualItemRect(item).center());
                return;
            }
        }
        ADD_FAILURE() << "no folder " << path;
    }

    // Folds both outcomes into one string, the name itself or "refused: " and the message text, so
    // a table of cases can compare either with a single check.
    std::string Chosen() const {
        const Outcome<std::string> name = chooser_->ChosenName();
        return name ? *name.value : "refused: " + name.message->text;
    }

    // Built from own, which belongs to the base class and so exists before this member is
    // initialised.
    const std::filesystem::path folder = own / testing::kStrayByteFolder;
};

TEST_F(NameBytesTest, EachFolderAndRowKeepsItsOwnBytesThoughShownAlike) {
    Make();
    // QString::fromUtf8 turns bytes that are not valid UTF-8 into U+FFFD, the character the twin's
    // name really holds, so both folders give the same text.
    const QString shownFolder = QString::fromUtf8(testing::kStrayByteFolder);
    EXPECT_EQ(shownFolder, QString::fromUtf8(testing::kStrayByteFolderTwin));
    EXPECT_EQ(Folders().mid(Folders().size() - 4).replaceInStrings(QRegularExpression("^ +"), ""),
              (QStringList{shownFolder, shownFolder, "docs", "Music"}));

    OpenFolderBytes(Own(testing::kStrayByteFolderTwin));
    EXPECT_EQ(chooser_->folder(), Own(testing::kStrayByteFolderTwin));
    EXPECT_TRUE(Files().isEmpty());

    // The other folder is a sibling of the one now open, so the chooser goes back to the parent to
    // have it listed again.
    chooser_->SetFolder(Own(""));
    testing::ListedChooser(*window_);
    OpenFolderBytes(folder.string());
    EXPECT_EQ(chooser_->folder(), folder.string());
    const QString shownName = QString::fromUtf8(testing::kLatin1Twin);
    EXPECT_EQ(Files(), (QStringList{shownName, shownName}));
    EXPECT_EQ(testing::RowBytes(*window_),
              (std::vector<std::string>{testing::kLatin1Name, testing::kLatin1Twin}));
    // The first name is clicked again at the end. The text in the name box is the same for both
    // rows, so the choice has to follow the row clicked and not a change of text.
    for (const std::string& name :
         {testing::kLatin1Name, testing::kLatin1Twin, testing::kLatin1Name}) {
        SCOPED_TRACE(name);
        testing::ClickFileBytes(*window_, name);
        const std::string full = (folder / name).string();
        EXPECT_EQ(chooser_->fileName(), QString::fromUtf8(full));
        EXPECT_EQ(Chosen(), full);
    }
}

// Rows shown alike come in the order of their bytes, whatever order the folder gives them in.
TEST_F(NameBytesTest, NamesShownAlikeKeepTheOrderOfTheirBytes) {
    std::filesystem::create_directory(own / "alike");
    std::vector<std::string> names;
    // Writes 64 names in descending order, from byte 0xbf down to 0x80. Each of these bytes is
    // invalid UTF-8 when it stands alone, so all the names are shown as x, U+FFFD and .txt.
    for (int stray = 0xbf; stray >= 0x80; --stray) {
        names.push_back(std::string("x") + static_cast<char>(stray) + ".txt");
        testing::WriteFile(own / "alike" / names.back(), "");
    }
    std::sort(names.begin(), names.end());
    Make();
    OpenFolder("alike");
    EXPECT_EQ(Files(), QStringList(static_cast<int>(names.size()), QString::fromUtf8(names[0])));
    EXPECT_EQ(testing::RowBytes(*window_), names);
}

TEST_F(NameBytesTest, ATypedNameIsUtf8AndOneUtf8CannotHoldIsRefused) {
    const std::string refused = "refused: " + messages::NameNotExact().text;
    // An empty box gives an empty name and valid text its UTF-8 bytes. Refused are text with
    // U+FFFD, even though the twin it spells exists, a high or low surrogate without its partner,
    // which UTF-8 cannot encode, and a NUL, which would end a path early.
    const struct {
        QString typed;
        std::string chosen;
    } cases[] = {
        {"", ""},
        {"/tmp/caf\u00e9 \u2603.txt", "/tmp/caf\xc3\xa9 \xe2\x98\x83.txt"},
        {QString::fromUtf8((folder / testing::kLatin1Twin).string()), refused},
        {QStringLiteral("/tmp/a") + QChar(0xD800) + QStringLiteral("b"), refused},
        {QStringLiteral("/tmp/a") + QChar(0xDC00), refused},
        {QStringLiteral("/tmp/a") + QChar(0) + QStringLiteral("b"), refused},
    };
    Make();
    auto& box = Find<QLineEdit>(*window_, kNameBox);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        box.setText(c.typed);
        EXPECT_EQ(Chosen(), c.chosen);
    }

    // A clicked row counts until the user edits the name box, even back to the same text.
    chooser_->SetFolder(folder.string());
    testing::ClickFileBytes(*window_, testing::kLatin1Name);
    // The box now shows U+FFFD, which was refused above when set as text. It is accepted here
    // because the bytes come from the clicked row.
    EXPECT_EQ(Chosen(), (folder / testing::kLatin1Name).string());
    box.setFocus();
    // End puts the cursor behind the text, so that Backspace removes exactly the x just typed and
    // the box reads as it did before.
    QTest::keyClick(&box, Qt::Key_End);
    QTest::keyClicks(&box, "x");
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(chooser_->fileName(), QString::fromUtf8((folder / testing::kLatin1Name).string()));
    EXPECT_EQ(Chosen(), refused);
}

TEST_F(NameBytesTest, ChooseFileShowsItsFolderAndSelectsItsOwnRow) {
    Make();
    auto& files = Find<QAbstractItemView>(*window_, kFileList);
    // The twins check that the bytes pick the row. The path through docs/.. checks that the folder
    // is resolved: own/docs/../b.txt must show the own folder and not docs.
    const struct {
        std::string path;
        std::string folder;
        std::string name;
    } cases[] = {
        {(folder / testing::kLatin1Twin).string(), folder.string(), testing::kLatin1Twin},
        {(folder / testing::kLatin1Name).string(), folder.string(), testing::kLatin1Name},
        {(own / "docs" / ".." / "b.txt").string(), own.path().string(), "b.txt"},
        {(own / "docs" / "letter.txt").string(), (own / "docs").string(), "letter.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        chooser_->ChooseFile(c.path);
        testing::ListedChooser(*window_);
        const std::string full = c.folder + "/" + c.name;
        EXPECT_EQ(chooser_->folder(), c.folder);
        EXPECT_EQ(chooser_->fileName(), QString::fromUtf8(full));
        EXPECT_EQ(Chosen(), full);
        EXPECT_EQ(testing::FileRows(*window_).BytesAt(files.currentIndex().row()).toStdString(),
                  c.name);
        // The row is both current and the only one selected, so nothing stays selected from the
        // case before.
        EXPECT_EQ(files.selectionModel()->selectedIndexes(), QModelIndexList{files.currentIndex()});
        EXPECT_EQ(Find<QTreeWidget>(*window_, kFolderList)
                      .currentItem()
                      ->data(0, Qt::UserRole)
                      .toByteArray(),
                  QByteArray::fromStdString(c.folder));
        EXPECT_EQ(Find<QComboBox>(*window_, kDriveList).currentText().toStdString(),
                  MountPointOf(c.folder, MountedFileSystems()));
    }
}

TEST(MountedFileSystems, KeepsUserFileSystemsAndDropsTheKernelOnes) {
    // The type alone does not decide: tmpfs is dropped at /dev and /run but kept at /tmp, and a
    // mount below /run/media stays although /run goes. The table writes a space as \040, its octal
    // code, which has to come back as a space.
    const char* table =
        "overlay / overlay rw 0 0\n"
        "proc /proc proc rw 0 0\n"
        "tmpfs /dev tmpfs rw 0 0\n"
        "sysfs /sys sysfs ro 0 0\n"
        "/dev/sda1 /home ext4 rw 0 0\n"
        "tmpfs /run tmpfs rw 0 0\n"
        "/dev/sdb1 /run/media/ann/USB\\040STICK vfat rw 0 0\n"
        "/dev/sdc1 /mnt/backup ext4 rw 0 0\n"
        "tmpfs /tmp tmpfs rw 0 0\n";
    const std::vector<std::string> mounts = MountPointsFromTable(table);
    EXPECT_EQ(mounts, (std::vector<std::string>{"/", "/home", "/run/media/ann/USB STICK",
                                                "/mnt/backup", "/tmp"}));
    EXPECT_EQ(MountPointOf("/home/ann/docs", mounts), "/home");
    // /homework begins with the letters of /home but is not inside it; a mount matches only up to
    // a whole path part, so "/" is left.
    EXPECT_EQ(MountPointOf("/homework", mounts), "/");
    EXPECT_EQ(MountPointOf("/run/media/ann/USB STICK/x", mounts), "/run/media/ann/USB STICK");
}

}  // namespace
}  // namespace tarn
