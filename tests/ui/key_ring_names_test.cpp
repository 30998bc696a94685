// SPDX-License-Identifier: GPL-3.0-or-later
// The user-ID boxes' lists of key-ring rows, over real gpg rings of look-alike keys: what each
// row shows, what choosing one puts in the box, which ring each box offers, a ring changed while
// the program runs, and OK and Cancel while a list shows.
#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "support/key_ring.h"
#include "support/languages.h"
#include "support/ui_test.h"
#include "support/user_id_list.h"
#include "support/window_flow.h"
#include "ui/desktop_requests.h"
#include "ui/windows/encrypt_window.h"
#include "ui/windows/key_dialogs.h"

namespace tarn {
namespace {

using testing::Find;
using testing::Row;
using testing::ShowsRows;
using testing::TypeMore;
namespace encrypt = testing::encrypt;
namespace key_dialog = testing::key_dialog;

class KeyRingNamesTest : public testing::WindowTest {
  protected:
    void SetUp() override {
        // Enter in a box presses OK as in the program.
        QApplication::instance()->installEventFilter(&keys_);
        testing::WriteFile(own / "a.txt", "x");
    }
    void TearDown() override {
        QApplication::instance()->removeEventFilter(&keys_);
        testing::WindowTest::TearDown();
    }

    QWidget& OpenEncrypt() {
        QWidget& window = testing::Open(&ui::MakeEncryptWindow, context);
        testing::ListedChooser(window).SetFolder(own.path().string());
        testing::ClickFile(window, "a.txt");
        return window;
    }

    std::string Script() const { return Own("SRUN.BAT"); }

    testing::KeyRingForTest ring;

  private:
    ui::DesktopEvents keys_{context};
};

TEST_F(KeyRingNamesTest, EncryptOffersEveryUserIdWithWhatTellsItsKeyApartAndAWordForItAlone) {
    // The look-alikes of a real ring: two Bobs, someone else's key claiming Bob's address in
    // capitals, a user ID without an address, a key that takes no messages, and user IDs made
    // to steer the command line or mislead the eye.
    const std::string jones = ring.MakeKey("Bob Jones <jbob@example.org>");
    const std::string bob = ring.MakeKey("Bob <bob@example.org>");
    const std::string lookAlike = ring.TakeInPublicKey("Bob <BOB@example.org>");
    const std::string smith = ring.MakeKey("Bob Smith");
    const std::string carol = ring.MakeKey("Carol Work <carol@work.example>");
    ring.MakeSigningKey("Bob Signs <signs@example.org>");
    for (const char* odd : {"-cuBob Smith <bob@evil.example>", "+batch Bob <plus@evil.example>",
                            "Bob\xc2\x9b"
                            "2J <c1@evil.example>",
                            "Bob \xe2\x80\xaegro.elpmaxe@bob <rlo@evil.example>"}) {
        ring.AddUserId(carol, odd);
    }
    QWidget& window = OpenEncrypt();
    auto& box = Find<QLineEdit>(window, encrypt::kUserIds);

    TypeMore(box, "bob");
    ASSERT_TRUE(ShowsRows(
        box, {Row("Bob", "bob@example.org", bob), Row("Bob", "BOB@example.org", lookAlike),
              Row("Bob Jones", "jbob@example.org", jones), Row("Bob Smith", "", smith)}));
    testing::ChooseRow(box, Row("Bob Jones", "jbob@example.org", jones));
    EXPECT_EQ(box.text(), "<jbob@example.org>");
    EXPECT_FALSE(testing::UserIdList(box).isVisible());
    // Enter chose a row; it did not press OK.
    EXPECT_TRUE(starter.started.empty());

    // Two keys claim bob@example.org: the word is the key's own ID.
    TypeMore(box, " <BOB@");
    ASSERT_TRUE(ShowsRows(
        box, {Row("Bob", "bob@example.org", bob), Row("Bob", "BOB@example.org", lookAlike)}));
    // A word no row holds: no list.
    TypeMore(box, "zz");
    EXPECT_FALSE(testing::UserIdList(box).isVisible());
    QTest::keyClick(&box, Qt::Key_Backspace);
    QTest::keyClick(&box, Qt::Key_Backspace);
    ASSERT_TRUE(ShowsRows(
        box, {Row("Bob", "bob@example.org", bob), Row("Bob", "BOB@example.org", lookAlike)}));
    testing::ChooseRow(box, Row("Bob", "bob@example.org", bob));
    TypeMore(box, " smi");
    ASSERT_TRUE(ShowsRows(box, {Row("Bob Smith", "", smith)}));
    testing::ChooseRow(box, Row("Bob Smith", "", smith));
    EXPECT_EQ(box.text(), QString::fromStdString("<jbob@example.org> 0x" + bob + " 0x" + smith));

    // A blank ends the word: nothing is offered until the next one is typed.
    TypeMore(box, " ");
    EXPECT_FALSE(testing::UserIdList(box).isVisible());
    // A word typed by hand stays as typed; Enter with no row chosen is OK.
    TypeMore(box, "carol");
    ASSERT_TRUE(ShowsRows(box, {Row("Carol Work", "carol@work.example", carol)}));
    QTest::keyClick(&testing::UserIdList(box), Qt::Key_Return);
    EXPECT_EQ(starter.started,
              (std::vector<CommandLine>{
                  {Script() + " -E a.txt <jbob@example.org> 0x" + bob + " 0x" + smith + " carol",
                   own.path()}}));
    EXPECT_TRUE(messages.shown.empty());
}

// What a box of a key dialog offers: anyone's keys, or the user's own where the box asks for
// one's own key.
TEST_F(KeyRingNamesTest, EveryUserIdBoxOffersTheKeysItsCommandActsOn) {
    const std::string mine = ring.MakeKey("Alice <alice@example.org>");
    const std::string other = ring.TakeInPublicKey("Alice Other <alice@other.example>");
    const QString mineRow = Row("Alice", "alice@example.org", mine);
    const QString otherRow = Row("Alice Other", "alice@other.example", other);
    const struct {
        const char* name;
        QWidget* (*make)(ui::AppContext&);
        const char* box;
        bool ownKeysOnly;
        const char* command;  // with the word chosen
    } cases[] = {
        {"remove", &ui::MakeRemoveKeyWindow, key_dialog::kUserId, false,
         "SRUN.BAT -KR <alice@other.example> "},
        {"change", &ui::MakeEditKeyWindow, key_dialog::kUserId, true,
         "SRUN.BAT -KE <alice@example.org> "},
        {"trust", &ui::MakeTrustEditorWindow, key_dialog::kUserId, false,
         "SRUN.BAT -KE <alice@other.example> "},
        {"view", &ui::MakeViewKeysWindow, key_dialog::kUserId, false,
         "SRUN.BAT -KV <alice@other.example> "},
        {"remove signature", &ui::MakeRemoveSignatureWindow, key_dialog::kUserId, false,
         "SRUN.BAT -KRS <alice@other.example> "},
        {"sign, whose key", &ui::MakeSignKeyWindow, key_dialog::kUserId, false,
         "SRUN.BAT -KS <alice@other.example> "},
        {"sign, with which key", &ui::MakeSignKeyWindow, testing::sign_key::kOwnUserId, true,
         "SRUN.BAT -KS  -u <alice@example.org> "},
        {"extract", &ui::MakeExtractKeyWindow, key_dialog::kUserId, false,
         "SRUN.BAT -KX <alice@other.example>  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        starter.started.clear();
        QWidget& dialog = testing::Open(c.make, context);
        auto& box = Find<QLineEdit>(dialog, c.box);
        TypeMore(box, "alice");
        ASSERT_TRUE(c.ownKeysOnly ? ShowsRows(box, {mineRow})
                                  : ShowsRows(box, {mineRow, otherRow}));
        testing::ChooseRow(box, c.ownKeysOnly ? mineRow : otherRow);
        testing::Click(dialog, testing::kOk);
        EXPECT_EQ(starter.started, (std::vector<CommandLine>{{c.command, own.path().string()}}));
        EXPECT_TRUE(testing::Closes(dialog));
    }
    EXPECT_TRUE(messages.shown.empty());
}

// A key dialog's box holds one user ID: blanks are part of what is typed, and a chosen row
// stands in for the whole text.
TEST_F(KeyRingNamesTest, AKeyBoxCompletesItsWholeTextAsOneUserId) {
    const std::string jones = ring.MakeKey("Bob Jones <jbob@example.org>");
    ring.MakeKey("Jones Bob <bob@jones.example>");
    ring.MakeKey("Rob Jay <rob@example.org>");
    for (const char* typed : {"Bob Jo", "\"Bob J", "bob jones"}) {
        SCOPED_TRACE(typed);
        QWidget& dialog = testing::Open(&ui::MakeViewKeysWindow, context);
        auto& box = Find<QLineEdit>(dialog, key_dialog::kUserId);
        TypeMore(box, QString::fromLatin1(typed));
        ASSERT_TRUE(ShowsRows(box, {Row("Bob Jones", "jbob@example.org", jones)}));
        testing::ChooseRow(box, Row("Bob Jones", "jbob@example.org", jones));
        EXPECT_EQ(box.text(), "<jbob@example.org>");
        delete &dialog;
    }
}

// The ring is read again when its files change: a key added while the program runs is offered in
// the next window, and in a list that shows at the time.
TEST_F(KeyRingNamesTest, AKeyAddedWhileTheProgramRunsIsOffered) {
    const std::string dora = ring.MakeKey("Dora <dora@example.org>");
    QWidget* window = &OpenEncrypt();
    auto* box = &Find<QLineEdit>(*window, encrypt::kUserIds);
    TypeMore(*box, "dor");
    ASSERT_TRUE(ShowsRows(*box, {Row("Dora", "dora@example.org", dora)}));
    delete window;

    const std::string doris = ring.MakeKey("Doris <doris@example.org>");
    window = &OpenEncrypt();
    box = &Find<QLineEdit>(*window, encrypt::kUserIds);
    TypeMore(*box, "dor");
    ASSERT_TRUE(ShowsRows(
        *box, {Row("Dora", "dora@example.org", dora), Row("Doris", "doris@example.org", doris)}));

    // Taken in while the list shows.
    const std::string dorothy = ring.TakeInPublicKey("Dorothy <dorothy@example.org>");
    EXPECT_TRUE(ShowsRows(
        *box, {Row("Dora", "dora@example.org", dora), Row("Doris", "doris@example.org", doris),
               Row("Dorothy", "dorothy@example.org", dorothy)}));
}

// A key disabled while the program runs, which changes the trust database alone, is offered no
// more to encrypt to.
TEST_F(KeyRingNamesTest, AKeyDisabledWhileTheProgramRunsIsOfferedNoMore) {
    const std::string dora = ring.MakeKey("Dora <dora@example.org>");
    const std::string doris = ring.MakeKey("Doris <doris@example.org>");
    QWidget& window = OpenEncrypt();
    auto& box = Find<QLineEdit>(window, encrypt::kUserIds);
    TypeMore(box, "dor");
    ASSERT_TRUE(ShowsRows(
        box, {Row("Dora", "dora@example.org", dora), Row("Doris", "doris@example.org", doris)}));

    ring.Disable(doris);
    EXPECT_TRUE(ShowsRows(box, {Row("Dora", "dora@example.org", dora)}));
}

// A ring file rewritten where it lies, with no change to its folder (as gpg's key database
// daemon writes its database), and its time put back (as a file system that keeps whole seconds
// shows two writes within one): the list that shows follows it.
TEST_F(KeyRingNamesTest, ARingFileRewrittenInPlaceIsReadAgain) {
    const std::filesystem::path keys = ring.folder() / "pubring.kbx";
    const std::string dora = ring.MakeKey("Dora <dora@example.org>");
    const std::string withDora = testing::ReadFile(keys);
    const std::string doris = ring.MakeKey("Doris <doris@example.org>");
    const std::string withBoth = testing::ReadFile(keys);
    const auto rewrite = [&](const std::string& content) {
        std::ofstream(keys, std::ios::binary | std::ios::trunc) << content;
    };
    rewrite(withDora);
    QWidget& window = OpenEncrypt();
    auto& box = Find<QLineEdit>(window, encrypt::kUserIds);
    TypeMore(box, "dor");
    ASSERT_TRUE(ShowsRows(box, {Row("Dora", "dora@example.org", dora)}));
    // Until what that reading's gpg did in the folder (its lock files) has been seen to.
    QTest::qWait(1000);

    const auto written = std::filesystem::last_write_time(keys);
    rewrite(withBoth);
    std::filesystem::last_write_time(keys, written);
    EXPECT_TRUE(ShowsRows(
        box, {Row("Dora", "dora@example.org", dora), Row("Doris", "doris@example.org", doris)}));
}

// gpg as the program finds it on PATH, in front of the real one for as long as it lives: a shell
// script that hands every run on to /usr/bin/gpg, those that list the ring through `listing`.
class GpgInFront {
  public:
    explicit GpgInFront(const std::string& listing) : path_(std::getenv("PATH")) {
        testing::WriteFile(folder_ / "gpg", R"(#!/bin/sh
case " $* " in *" --list-keys "*) ;; *) exec /usr/bin/gpg "$@" ;; esac
)" + listing);
        std::filesystem::permissions(folder_ / "gpg", std::filesystem::perms::owner_all);
        ::setenv("PATH", (folder_.path().string() + ":" + path_).c_str(), 1);
    }
    ~GpgInFront() { ::setenv("PATH", path_.c_str(), 1); }
    GpgInFront(const GpgInFront&) = delete;
    GpgInFront& operator=(const GpgInFront&) = delete;

    // Where the script leaves its marks.
    const std::filesystem::path& folder() const { return folder_.path(); }

  private:
    testing::TempDir folder_;
    std::string path_;
};

// A key added while gpg reads the ring is offered once that reading has ended: the ring is read
// again.
TEST_F(KeyRingNamesTest, AKeyAddedWhileTheRingIsReadIsOfferedAfterThatReading) {
    // Listings come two seconds after gpg has read the ring, which it says at once.
    const GpgInFront slow(R"(listing=$(/usr/bin/gpg "$@")
status=$?
: >"$(dirname "$0")/listed"
sleep 2
printf '%s\n' "$listing"
exit $status
)");
    const std::string dora = ring.MakeKey("Dora <dora@example.org>");
    QWidget& window = OpenEncrypt();
    auto& box = Find<QLineEdit>(window, encrypt::kUserIds);
    TypeMore(box, "dor");
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(slow.folder() / "listed"); },
                                testing::kWaitMs));
    const std::string doris = ring.MakeKey("Doris <doris@example.org>");
    EXPECT_TRUE(ShowsRows(
        box, {Row("Dora", "dora@example.org", dora), Row("Doris", "doris@example.org", doris)}));
}

// The ring is read once for every box of every window until its files change, the reading's own
// traces in gpg's folder (its lock files) included; a change is read, and then once is enough
// again.
TEST_F(KeyRingNamesTest, TheRingIsReadOnceUntilItChanges) {
    const GpgInFront counting(R"(/usr/bin/gpg "$@"
status=$?
echo >>"$(dirname "$0")/listings"
exit $status
)");
    const std::filesystem::path listings = counting.folder() / "listings";
    const auto readings = [&] {
        return std::filesystem::exists(listings)
                   ? std::ranges::count(testing::ReadFile(listings), '\n')
                   : 0;
    };
    const QString dora = Row("Dora", "dora@example.org", ring.MakeKey("Dora <dora@example.org>"));
    const QString doris =
        Row("Doris", "doris@example.org", ring.MakeKey("Doris <doris@example.org>"));
    const auto everyBox = [&](const QStringList& rows) {
        const struct {
            QWidget* (*make)(ui::AppContext&);
            const char* box;
        } boxes[] = {
            {&ui::MakeEncryptWindow, encrypt::kUserIds},
            {&ui::MakeViewKeysWindow, key_dialog::kUserId},
            {&ui::MakeRemoveKeyWindow, key_dialog::kUserId},
            {&ui::MakeSignKeyWindow, key_dialog::kUserId},
            {&ui::MakeSignKeyWindow, testing::sign_key::kOwnUserId},
            {&ui::MakeEditKeyWindow, key_dialog::kUserId},
        };
        for (const auto& b : boxes) {
            QWidget& window = testing::Open(b.make, context);
            auto& box = Find<QLineEdit>(window, b.box);
            TypeMore(box, "dor");
            EXPECT_TRUE(ShowsRows(box, rows)) << b.box;
            delete &window;
        }
        // Time for what the watcher saw to be seen to.
        QTest::qWait(1000);
    };

    everyBox({dora, doris});
    EXPECT_EQ(readings(), 1);
    everyBox({dora, doris});
    EXPECT_EQ(readings(), 1);

    const QString dorothy =
        Row("Dorothy", "dorothy@example.org", ring.MakeKey("Dorothy <dorothy@example.org>"));
    everyBox({dora, doris, dorothy});
    const auto afterTheChange = readings();
    EXPECT_GT(afterTheChange, 1);
    everyBox({dora, doris, dorothy});
    EXPECT_EQ(readings(), afterTheChange);
}

// However long gpg takes to list the ring, a window opens and does its work at once; the rows
// come when the listing does.
TEST_F(KeyRingNamesTest, AWindowNeverWaitsForTheRing) {
    // Listings wait for a word from the test, and say so if they gave up waiting.
    const GpgInFront held(R"(here=$(dirname "$0")
i=0
while [ ! -e "$here/go" ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i + 1)); done
[ -e "$here/go" ] || : >"$here/gave-up"
exec /usr/bin/gpg "$@"
)");
    const std::string bob = ring.MakeKey("Bob <bob@example.org>");
    QWidget& window = OpenEncrypt();
    auto& box = Find<QLineEdit>(window, encrypt::kUserIds);
    TypeMore(box, "bo");
    EXPECT_FALSE(testing::UserIdList(box).isVisible());
    testing::Click(window, testing::kOk);
    EXPECT_EQ(starter.started, (std::vector<CommandLine>{{Script() + " -E a.txt bo", own.path()}}));
    EXPECT_TRUE(testing::Closes(window));

    testing::WriteFile(held.folder() / "go", "");
    QWidget& next = testing::Open(&ui::MakeViewKeysWindow, context);
    auto& nextBox = Find<QLineEdit>(next, key_dialog::kUserId);
    TypeMore(nextBox, "bo");
    EXPECT_TRUE(ShowsRows(nextBox, {Row("Bob", "bob@example.org", bob)}));
    EXPECT_FALSE(std::filesystem::exists(held.folder() / "gave-up"));
}

// A ring read again brings the list up to date only while the user types in the box: not after
// a row was chosen, the list was put away with Escape, or the user went on to another control.
TEST_F(KeyRingNamesTest, TheListComesBackOnlyWhileTheUserTypes) {
    const std::string dora = ring.MakeKey("Dora <dora@example.org>");
    QWidget& window = OpenEncrypt();
    auto& box = Find<QLineEdit>(window, encrypt::kUserIds);
    QAbstractItemView& list = testing::UserIdList(box);
    TypeMore(box, "dor");
    ASSERT_TRUE(ShowsRows(box, {Row("Dora", "dora@example.org", dora)}));
    // The offscreen platform leaves no window active once a list closes, where a window
    // manager gives the focus back.
    const auto inTheBox = [&] {
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window, testing::kWaitMs) && box.hasFocus();
    };
    testing::ChooseRow(box, Row("Dora", "dora@example.org", dora));
    ASSERT_TRUE(inTheBox());

    // Each listing says when it has been handed over.
    const GpgInFront marking(R"(/usr/bin/gpg "$@"
status=$?
: >"$(dirname "$0")/listed"
exit $status
)");
    const std::filesystem::path listed = marking.folder() / "listed";
    const auto readAgain = [&](const std::function<void()>& change) {
        std::filesystem::remove(listed);
        change();
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return std::filesystem::exists(listed); }, testing::kWaitMs));
        QTest::qWait(1500);  // for the rows to reach the window, on a busy machine too
    };

    std::string doris;
    readAgain([&] { doris = ring.MakeKey("Doris <doris@example.org>"); });
    EXPECT_FALSE(list.isVisible());
    EXPECT_EQ(box.text(), "<dora@example.org>");
    TypeMore(box, " dor");
    EXPECT_TRUE(ShowsRows(
        box, {Row("Dora", "dora@example.org", dora), Row("Doris", "doris@example.org", doris)}));

    QTest::keyClick(&list, Qt::Key_Escape);
    ASSERT_TRUE(inTheBox());
    std::string dorothy;
    readAgain([&] { dorothy = ring.TakeInPublicKey("Dorothy <dorothy@example.org>"); });
    EXPECT_FALSE(list.isVisible());
    TypeMore(box, "o");
    EXPECT_TRUE(ShowsRows(box, {Row("Dorothy", "dorothy@example.org", dorothy)}));

    // Tab goes on to OK.
    QTest::keyClick(&list, Qt::Key_Tab);
    ASSERT_FALSE(box.hasFocus());
    readAgain([&] { ring.MakeKey("Doro Two <doro@two.example>"); });
    EXPECT_FALSE(list.isVisible());
    EXPECT_EQ(box.text(), "<dora@example.org> doro");
}

// The user's own keys are those whose secret part the ring holds: one brought in while the
// program runs is offered in the boxes for one's own key.
TEST_F(KeyRingNamesTest, ASecretKeyBroughtInIsOfferedAsTheUsersOwn) {
    const std::string mine = ring.MakeKey("Alice <alice@example.org>");
    const std::string laptop = ring.TakeInPublicKey("Alice Laptop <alice@laptop.example>");
    QWidget& dialog = testing::Open(&ui::MakeSignKeyWindow, context);
    auto& yours = Find<QLineEdit>(dialog, testing::sign_key::kOwnUserId);
    TypeMore(yours, "alice");
    ASSERT_TRUE(ShowsRows(yours, {Row("Alice", "alice@example.org", mine)}));

    ring.TakeInSecretKey(laptop);
    EXPECT_TRUE(ShowsRows(yours, {Row("Alice", "alice@example.org", mine),
                                  Row("Alice Laptop", "alice@laptop.example", laptop)}));
}

// The list is as wide as its rows need, its right edge under the box's: every cell shows its
// whole text, in the box's font, in a long list with its scroll bar too.
TEST_F(KeyRingNamesTest, EveryRowIsShownWhole) {
    for (const char* userId : {"Alexandra Bobbins <alexandra.bobbins@example.org>",
                               "Bo <bo@example.org>", "Bobby Tables (work) <bt@example.org>"}) {
        ring.MakeKey(userId);
    }
    const struct {
        const char* name;
        QWidget* (*make)(ui::AppContext&);
        const char* box;
        const char* typed;
        int rows;
    } cases[] = {
        {"Encrypt", &ui::MakeEncryptWindow, encrypt::kUserIds, "bo", 3},
        {"View", &ui::MakeViewKeysWindow, key_dialog::kUserId, "bo", 3},
        {"View, a list longer than it shows", &ui::MakeViewKeysWindow, key_dialog::kUserId,
         "example", 9},
    };
    for (int more = 0; more < 6; ++more) {
        ring.MakeKey("Extra " + std::to_string(more) + " <extra" + std::to_string(more) +
                     "@example.org>");
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget& window = testing::Open(c.make, context);
        // Room on the left, where a list wider than its box grows.
        window.move(window.screen()->availableGeometry().center().x() - window.width() / 2,
                    window.y());
        auto& box = Find<QLineEdit>(window, c.box);
        TypeMore(box, QString::fromLatin1(c.typed));
        auto& list = static_cast<QTreeView&>(testing::UserIdList(box));
        // Laid out anew for the last key typed.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return testing::ShownRows(box).size() == c.rows &&
                       list.verticalScrollBar()->isVisible() == (c.rows > 7);
            },
            testing::kWaitMs))
            << testing::ShownRows(box).join("; ").toStdString();
        EXPECT_EQ(list.geometry().right(), box.mapToGlobal(QPoint(box.width() - 1, 0)).x());
        // In the window's own letters.
        EXPECT_EQ(list.font(), box.font());
        // Wider than the box, and no wider than the rows need: the name column, which takes what
        // the others leave, gets no more than its own rows ask for.
        EXPECT_GT(list.width(), box.width());
        EXPECT_EQ(list.header()->sectionSize(0),
                  static_cast<QAbstractItemView&>(list).sizeHintForColumn(0));
        EXPECT_TRUE(window.screen()->availableGeometry().contains(list.geometry()));
        const QFontMetrics metrics(list.font());
        for (int row = 0; row < list.model()->rowCount(); ++row) {
            for (int column = 0; column < list.model()->columnCount(); ++column) {
                const QModelIndex cell = list.model()->index(row, column);
                const QString text = cell.data().toString();
                SCOPED_TRACE(text.toStdString());
                EXPECT_GE(list.header()->sectionSize(column), metrics.horizontalAdvance(text));
                EXPECT_LE(list.header()->sectionViewportPosition(column) +
                              list.header()->sectionSize(column),
                          list.viewport()->width());
            }
        }
        delete &window;
    }
}

// A screen reader reads a row by its first cell: it hears all the row shows.
TEST_F(KeyRingNamesTest, AScreenReaderHearsWhatTellsTheRowsApart) {
    const std::string bob = ring.MakeKey("Bob <bob@example.org>");
    const std::string smith = ring.MakeKey("Bob Smith");
    const std::string bare = ring.MakeKey("bobby@example.org");
    QWidget& window = OpenEncrypt();
    auto& box = Find<QLineEdit>(window, encrypt::kUserIds);
    TypeMore(box, "bob");
    ASSERT_TRUE(ShowsRows(box, {Row("Bob", "bob@example.org", bob), Row("Bob Smith", "", smith),
                                Row("", "bobby@example.org", bare)}));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&testing::UserIdList(box));
    ASSERT_NE(list, nullptr);
    QAccessibleTableInterface* table = list->tableInterface();
    ASSERT_NE(table, nullptr);
    QStringList heard;
    for (int row = 0; row < table->rowCount(); ++row) {
        heard.push_back(table->cellAt(row, 0)->text(QAccessible::Name));
    }
    heard.sort();
    EXPECT_EQ(heard, (QStringList{
                         QString::fromStdString("<bobby@example.org>, key ID " + bare.substr(8)),
                         QString::fromStdString("Bob Smith, key ID " + smith.substr(8)),
                         QString::fromStdString("Bob, <bob@example.org>, key ID " + bob.substr(8)),
                     }));
}

// A screen reader is given the rows as a list, an item a row saying the whole row: one that
// reads a table's whole row would say a row once for each of its columns.
TEST_F(KeyRingNamesTest, AScreenReaderIsGivenTheRowsAsAListOfItems) {
    const std::string bob = ring.MakeKey("Bob <bob@example.org>");
    const std::string smith = ring.MakeKey("Bob Smith");
    QWidget& window = OpenEncrypt();
    auto& box = Find<QLineEdit>(window, encrypt::kUserIds);
    TypeMore(box, "bob");
    ASSERT_TRUE(ShowsRows(box, {Row("Bob", "bob@example.org", bob), Row("Bob Smith", "", smith)}));
    QAbstractItemView& view = testing::UserIdList(box);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&view);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    // Shown in the box's window, not a window of its own.
    ASSERT_NE(list->parent(), nullptr);
    EXPECT_EQ(list->parent()->object(), &window);
    ASSERT_NE(list->tableInterface(), nullptr);
    EXPECT_EQ(list->tableInterface()->columnCount(), 1);
    ASSERT_EQ(list->childCount(), 2);
    QTest::keyClick(&view, Qt::Key_Down);
    QStringList heard;
    for (int row = 0; row < list->childCount(); ++row) {
        SCOPED_TRACE(row);
        QAccessibleInterface* item = list->child(row);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->role(), QAccessible::ListItem);
        EXPECT_EQ(item->childCount(), 0);
        EXPECT_EQ(item->parent(), list);
        EXPECT_EQ(list->indexOfChild(item), row);
        EXPECT_EQ(list->tableInterface()->cellAt(row, 0), item);
        // The row Down went to is the focused and selected one.
        EXPECT_EQ(item->state().focused, row == view.currentIndex().row());
        EXPECT_EQ(item->state().selected, row == view.currentIndex().row());
        heard.push_back(item->text(QAccessible::Name));
    }
    heard.sort();
    EXPECT_EQ(heard, (QStringList{
                         QString::fromStdString("Bob Smith, key ID " + smith.substr(8)),
                         QString::fromStdString("Bob, <bob@example.org>, key ID " + bob.substr(8)),
                     }));
}

// What a screen reader hears of a row is in the user's language; the name, the address and the
// key ID keep their bytes.
TEST_F(KeyRingNamesTest, AScreenReaderHearsTheRowsInTheLanguage) {
    const std::string bob = ring.MakeKey("Bob <bob@example.org>");
    const struct {
        const char* language;
        const char* heard;  // before the short key ID
    } cases[] = {
        {"en", "Bob, <bob@example.org>, key ID "},
        {"de", "Bob, <bob@example.org>, Schlüssel-ID "},
        {"fr", "Bob, <bob@example.org>, ID de clef "},
        {"ru", "Bob, <bob@example.org>, ID ключа "},
        {"ja", "Bob, <bob@example.org>, 鍵 ID "},
        {"zh_CN", "Bob, <bob@example.org>, 密钥 ID "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        const testing::InLanguage language(c.language);
        QWidget& window = OpenEncrypt();
        auto& box = Find<QLineEdit>(window, encrypt::kUserIds);
        TypeMore(box, "bob");
        ASSERT_TRUE(ShowsRows(box, {Row("Bob", "bob@example.org", bob)}));
        QAccessibleInterface* list =
            QAccessible::queryAccessibleInterface(&testing::UserIdList(box));
        ASSERT_NE(list, nullptr);
        QAccessibleTableInterface* table = list->tableInterface();
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->rowCount(), 1);
        EXPECT_EQ(table->cellAt(0, 0)->text(QAccessible::Name),
                  QString::fromStdString(c.heard + bob.substr(8)));
        delete &window;
    }
}

// Above the box exactly when the screen has room for the whole list there.
TEST_F(KeyRingNamesTest, TheListGoesAboveTheBoxWhenTheScreenHasRoomForIt) {
    const std::string bob = ring.MakeKey("Bob <bob@example.org>");
    QWidget& window = testing::Open(&ui::MakeViewKeysWindow, context);
    auto& box = Find<QLineEdit>(window, key_dialog::kUserId);
    QAbstractItemView& list = testing::UserIdList(box);
    window.move(window.x(), 300);
    TypeMore(box, "bo");
    ASSERT_TRUE(ShowsRows(box, {Row("Bob", "bob@example.org", bob)}));
    const int height = list.height();
    const int screenTop = window.screen()->availableGeometry().top();
    for (const auto& [room, above] : {std::pair{0, true}, std::pair{-1, false}}) {
        SCOPED_TRACE(room);
        const int boxInWindow = box.mapToGlobal(QPoint(0, 0)).y() - window.y();
        window.move(window.x(), screenTop + height + room - boxInWindow);
        ASSERT_EQ(box.mapToGlobal(QPoint(0, 0)).y() - height, screenTop + room);
        QTest::keyClick(&box, Qt::Key_Backspace);
        TypeMore(box, "o");
        ASSERT_TRUE(ShowsRows(box, {Row("Bob", "bob@example.org", bob)}));
        EXPECT_EQ(list.geometry().bottom() < box.mapToGlobal(QPoint(0, 0)).y(), above);
        EXPECT_EQ(list.height(), height);
    }
}

// A click elsewhere than in the box's window, in another window of the program or on nothing of
// it, only puts the list away: acting on a window the user did not bring to the front would
// surprise them.
TEST_F(KeyRingNamesTest, AClickOutsideTheBoxsWindowOnlyPutsTheListAway) {
    const std::string bob = ring.MakeKey("Bob <bob@example.org>");
    QWidget& other = testing::Open(&ui::MakeViewKeysWindow, context);
    other.move(other.screen()->availableGeometry().topLeft());
    QWidget& window = OpenEncrypt();
    window.move(other.geometry().right() + 20, 300);
    auto& box = Find<QLineEdit>(window, encrypt::kUserIds);
    QAbstractItemView& list = testing::UserIdList(box);
    auto& otherOk = Find<QPushButton>(other, testing::kOk);
    const QPoint onOtherOk = otherOk.mapTo(&other, otherOk.rect().center());
    const QPoint onNothing = other.screen()->availableGeometry().bottomRight() - QPoint(5, 5);
    ASSERT_EQ(QApplication::widgetAt(onNothing), nullptr);
    for (const auto& [name, click] :
         std::initializer_list<std::pair<const char*, std::function<void()>>>{
             {"on another window's OK",
              [&] { QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, onOtherOk); }},
             {"on nothing",
              [&] {
                  QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                                    window.mapFromGlobal(onNothing));
              }},
         }) {
        SCOPED_TRACE(name);
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, testing::kWaitMs));
        box.clear();
        TypeMore(box, "bo");
        ASSERT_TRUE(ShowsRows(box, {Row("Bob", "bob@example.org", bob)}));
        click();
        EXPECT_FALSE(list.isVisible());
        EXPECT_TRUE(starter.started.empty());
        EXPECT_TRUE(other.isVisible());
        EXPECT_TRUE(window.isVisible());
    }
}

// A click on a row chooses it, as Down and Enter do.
TEST_F(KeyRingNamesTest, AClickOnARowChoosesIt) {
    const std::string bob = ring.MakeKey("Bob <bob@example.org>");
    const std::string jones = ring.MakeKey("Bob Jones <jbob@example.org>");
    QWidget& window = OpenEncrypt();
    auto& box = Find<QLineEdit>(window, encrypt::kUserIds);
    TypeMore(box, "bob");
    ASSERT_TRUE(ShowsRows(
        box, {Row("Bob", "bob@example.org", bob), Row("Bob Jones", "jbob@example.org", jones)}));
    QAbstractItemView& list = testing::UserIdList(box);
    const qsizetype row =
        testing::ShownRows(box).indexOf(Row("Bob Jones", "jbob@example.org", jones));
    const QRect cell = list.visualRect(list.model()->index(static_cast<int>(row), 1));
    // Through the window system, on the list's own window.
    QTest::mouseClick(list.windowHandle(), Qt::LeftButton, {},
                      list.viewport()->mapTo(&list, cell.center()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !list.isVisible(); }, testing::kWaitMs));
    EXPECT_EQ(box.text(), "<jbob@example.org>");
    EXPECT_TRUE(starter.started.empty());
}

// A click in the box itself while the list shows puts the list away and the cursor where it
// lands, as it would with no list; typing on brings the list back.
TEST_F(KeyRingNamesTest, AClickInTheBoxPutsTheCursorThere) {
    const std::string bob = ring.MakeKey("Bob <bob@example.org>");
    QWidget& window = OpenEncrypt();
    auto& box = Find<QLineEdit>(window, encrypt::kUserIds);
    QAbstractItemView& list = testing::UserIdList(box);
    TypeMore(box, "xy bo");
    ASSERT_TRUE(ShowsRows(box, {Row("Bob", "bob@example.org", bob)}));
    ASSERT_EQ(box.cursorPosition(), 5);
    // Through the window system, before the box's first letter.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                      box.mapTo(&window, QPoint(2, box.height() / 2)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !list.isVisible(); }, testing::kWaitMs));
    EXPECT_EQ(box.text(), "xy bo");
    EXPECT_EQ(box.cursorPosition(), 0);
    EXPECT_TRUE(starter.started.empty());
    QTest::keyClick(&box, Qt::Key_End);
    QTest::keyClicks(&box, "b");
    EXPECT_TRUE(ShowsRows(box, {Row("Bob", "bob@example.org", bob)}));
}

// With the list showing, a click beside it does what it would without the list, once: the window
// system hands every press to the list while it shows.
TEST_F(KeyRingNamesTest, OneClickOnOkOrCancelDoesItsWorkWhileTheListShows) {
    const std::string bob = ring.MakeKey("Bob <bob@example.org>");
    const struct {
        const char* name;
        QWidget* (*make)(ui::AppContext&);
        const char* box;
        bool atScreenTop;  // no room for the list above the box
        const char* control;
        const char* command;  // nothing: nothing starts
        bool closes;
    } cases[] = {
        {"Encrypt, OK", &ui::MakeEncryptWindow, encrypt::kUserIds, false, testing::kOk,
         " -E a.txt bo", true},
        {"Encrypt, Cancel", &ui::MakeEncryptWindow, encrypt::kUserIds, false, testing::kCancel,
         nullptr, true},
        {"View at the screen's top, OK", &ui::MakeViewKeysWindow, key_dialog::kUserId, true,
         testing::kOk, "SRUN.BAT -KV bo ", true},
        {"View at the screen's top, Cancel", &ui::MakeViewKeysWindow, key_dialog::kUserId, true,
         testing::kCancel, nullptr, true},
        // Ticked, once.
        {"Encrypt, a check box", &ui::MakeEncryptWindow, encrypt::kUserIds, false, encrypt::kWipe,
         nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        starter.started.clear();
        QWidget& window = testing::Open(c.make, context);
        if (c.make == &ui::MakeEncryptWindow) {
            testing::ListedChooser(window).SetFolder(own.path().string());
            testing::ClickFile(window, "a.txt");
        }
        if (c.atScreenTop) {
            window.move(window.x(), window.screen()->availableGeometry().top());
        }
        auto& box = Find<QLineEdit>(window, c.box);
        TypeMore(box, "bo");
        ASSERT_TRUE(ShowsRows(box, {Row("Bob", "bob@example.org", bob)}));
        const QRect list = testing::UserIdList(box).geometry();
        const QRect boxOnScreen(box.mapToGlobal(QPoint(0, 0)), box.size());
        EXPECT_FALSE(list.intersects(boxOnScreen));
        // Above the box, clear of the buttons below it, where the screen has room.
        EXPECT_EQ(list.top() > boxOnScreen.top(), c.atScreenTop);
        auto& control = Find<QAbstractButton>(window, c.control);
        const QPoint centre = control.mapTo(&window, control.rect().center());
        ASSERT_FALSE(list.contains(window.mapToGlobal(centre)));

        // Through the window system, as a user's click comes.
        QPointer<QWidget> open(&window);
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, centre);
        const std::vector<CommandLine> started =
            c.command == nullptr ? std::vector<CommandLine>()
            : c.make == &ui::MakeEncryptWindow
                ? std::vector<CommandLine>{{Script() + c.command, own.path()}}
                : std::vector<CommandLine>{{c.command, own.path().string()}};
        EXPECT_EQ(starter.started, started);
        if (c.closes) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return open.isNull() || !open->isVisible(); },
                                        testing::kWaitMs));
        } else {
            EXPECT_TRUE(control.isChecked());
            EXPECT_TRUE(window.isVisible());
            delete &window;
        }
        testing::Settle();
    }
    EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
}  // namespace tarn
