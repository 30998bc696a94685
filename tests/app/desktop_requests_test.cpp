#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDropEvent>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QUrl>
#include <future>

#include "app/instance_channel.h"
#include "messages/messages.h"
#include "support/ui_test.h"
#include "support/window_flow.h"
#include "ui/desktop_requests.h"
#include "ui/main_window.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using testing::Find;

const std::string kMessage = "-----BEGIN PGP MESSAGE-----\n\nhQEMA\n-----END PGP MESSAGE-----\n";
const std::string kKey = "-----BEGIN PGP PUBLIC KEY BLOCK-----\n\nmQEN\n";

// The main window as the program makes it, with the desktop's events watched, and files in a
// folder of their own (with a blank in its name) beside the working folder.
class DesktopRequestsTest : public testing::WindowTest {
  protected:
    void SetUp() override {
        qApp->installEventFilter(&events);
        main = new ui::MainWindow(context);  // deleted with every other window
        main->show();
        fs::create_directories(Folder());
        testing::WriteFile(Folder() / "x.pgp", kMessage);
        testing::WriteFile(Folder() / "keys.asc", kKey);
        testing::WriteFile(Folder() / "letter.txt", "Dear Bob\n");
    }
    void TearDown() override {
        qApp->removeEventFilter(&events);
        testing::WindowTest::TearDown();
    }

    fs::path Folder() const { return files.path() / "my documents"; }
    std::string File(const std::string& name) const { return (Folder() / name).string(); }

    static void Drop(QWidget& target, const std::vector<std::string>& names) {
        QMimeData data;
        QList<QUrl> urls;
        for (const std::string& name : names) {
            urls.push_back(QUrl::fromLocalFile(QString::fromStdString(name)));
        }
        data.setUrls(urls);
        // As a drag from the file manager: the drop goes where the drag was taken in.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &drop);
    }

    // The dialog holds the file as its choice: its name in the name box, its folder in the
    // lists and its row selected.
    static void ExpectChosen(QWidget& dialog, const char* nameBox, const std::string& file) {
        EXPECT_EQ(Find<QLineEdit>(dialog, nameBox).text(), QString::fromStdString(file));
        auto& chooser = testing::ListedChooser(dialog);
        EXPECT_EQ(chooser.folder(), fs::path(file).parent_path().string());
        auto& list = Find<QListView>(dialog, "File1");
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return list.currentIndex().data().toString() ==
                       QString::fromStdString(fs::path(file).filename());
            },
            testing::kWaitMs));
        EXPECT_EQ(Find<QLineEdit>(dialog, nameBox).text(), QString::fromStdString(file));
    }

    testing::TempDir files;
    ui::MainWindow* main = nullptr;
    ui::DesktopEvents events{context};
};

TEST_F(DesktopRequestsTest, AFileOpensTheDialogItsContentsOrTheOperationCallFor) {
    const struct {
        const char* file;
        std::optional<ui::FileOperation> operation;
        const char* dialog;
        const char* nameBox;
    } cases[] = {
        {"x.pgp", std::nullopt, "Form3", "Text3"},
        {"keys.asc", std::nullopt, "Pkluc", "Text3"},
        {"letter.txt", std::nullopt, "Signed", "Text2"},
        {"letter.txt", ui::FileOperation::Sign, "Form4", "Text3"},
        {"x.pgp", ui::FileOperation::Wipe, "Form6", "Text3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        QWidget* dialog = ui::OpenWithFile(context, c.operation, File(c.file));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName(), QString::fromLatin1(c.dialog));
        ExpectChosen(*dialog, c.nameBox, File(c.file));
        delete dialog;
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(DesktopRequestsTest, AFileThatCannotBeReadIsReportedAndOpensNothing) {
    const struct {
        std::string file;
        std::string text;
    } cases[] = {
        {File("gone.txt"), "There is no file " + File("gone.txt") + "."},
        {Folder().string(), Folder().string() + " is a folder. Tarn acts on one file at a time."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        messages.shown.clear();
        EXPECT_EQ(ui::OpenWithFile(context, std::nullopt, c.file), nullptr);
        EXPECT_EQ(messages.shown, std::vector<Message>{messages::Error(c.text.c_str())});
    }
    EXPECT_EQ(testing::OpenWindow(context, "Signed"), nullptr);
}

TEST_F(DesktopRequestsTest, DropsOnTheMainWindowOpenByContentsAndOnADialogChoose) {
    Drop(*main, {File("x.pgp")});
    QWidget& decrypt = testing::Opened(context, "Form3");
    ExpectChosen(decrypt, "Text3", File("x.pgp"));

    // Dropped on any control of an open dialog, the file becomes its choice.
    Drop(Find<QLineEdit>(decrypt, "Text3"), {File("letter.txt")});
    ExpectChosen(decrypt, "Text3", File("letter.txt"));
    EXPECT_TRUE(messages.shown.empty());

    Drop(*main, {File("x.pgp"), File("letter.txt")});
    Drop(decrypt, {File("x.pgp"), File("letter.txt")});
    const Message once =
        messages::Error("Tarn takes one file at a time. Please drop a single file.");
    EXPECT_EQ(messages.shown, (std::vector<Message>{once, once}));
    EXPECT_EQ(Find<QLineEdit>(decrypt, "Text3").text(), QString::fromStdString(File("letter.txt")));
    EXPECT_EQ(testing::OpenWindow(context, "Signed"), nullptr);
}

TEST_F(DesktopRequestsTest, EnterPressesOkAndEscapeCancelsButTheListsKeepEnter) {
    QWidget* decrypt = ui::OpenWithFile(context, std::nullopt, File("x.pgp"));
    ASSERT_NE(decrypt, nullptr);
    QPointer<QWidget> open(decrypt);
    testing::ListedChooser(*decrypt);
    QTest::keyClick(&Find<QWidget>(*decrypt, "Dir1"), Qt::Key_Return);
    EXPECT_TRUE(starter.started.empty());
    QTest::keyClick(&Find<QWidget>(*decrypt, "Check1"), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(starter.started,
              (std::vector<CommandLine>{{Own("SRUN.BAT") + " x.pgp", Folder().string()}}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, testing::kWaitMs));

    // In the Encrypt dialog, Enter in the user-ID box; Escape anywhere closes without a start.
    QWidget* encrypt = ui::OpenWithFile(context, std::nullopt, File("letter.txt"));
    ASSERT_NE(encrypt, nullptr);
    QTest::keyClicks(&Find<QLineEdit>(*encrypt, "Text1"), QStringLiteral("Bob"));
    QTest::keyClick(&Find<QLineEdit>(*encrypt, "Text1"), Qt::Key_Return);
    ASSERT_EQ(starter.started.size(), 2u);
    EXPECT_EQ(starter.started.back().text, Own("SRUN.BAT") + " -E letter.txt Bob");

    QWidget* sign = ui::OpenWithFile(context, ui::FileOperation::Sign, File("letter.txt"));
    ASSERT_NE(sign, nullptr);
    open = sign;
    QTest::keyClick(&Find<QLineEdit>(*sign, "Text3"), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, testing::kWaitMs));
    EXPECT_EQ(starter.started.size(), 2u);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(DesktopRequestsTest, EnterOnAFileDoesWhatADoubleClickDoesInThatWindow) {
    QWidget* decrypt = ui::OpenWithFile(context, std::nullopt, File("x.pgp"));
    ASSERT_NE(decrypt, nullptr);
    testing::ListedChooser(*decrypt);
    QTest::keyClick(&Find<QListView>(*decrypt, "File1"), Qt::Key_Return);
    EXPECT_EQ(starter.started,
              (std::vector<CommandLine>{{Own("SRUN.BAT") + " x.pgp", Folder().string()}}));

    // In Wipe a double-click only chooses, and so does Enter.
    QWidget* wipe = ui::OpenWithFile(context, ui::FileOperation::Wipe, File("x.pgp"));
    ASSERT_NE(wipe, nullptr);
    testing::ListedChooser(*wipe);
    auto& list = Find<QListView>(*wipe, "File1");
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(starter.started.size(), 1u);
    EXPECT_EQ(Find<QLineEdit>(*wipe, "Text3").text(),
              QString::fromStdString(File(list.currentIndex().data().toString().toStdString())));
    EXPECT_TRUE(wipe->isVisible());

    // In Browse, Enter on a program picks it.
    testing::WriteFile(own / "pgp", "#!/bin/sh\n");
    fs::permissions(own / "pgp", fs::perms::owner_all);
    QWidget& browse = testing::ShowByName(context, "Form7");
    testing::ListedChooser(browse).SetFolder(own.path().string());
    testing::ListedChooser(browse);
    auto& programs = Find<QListView>(browse, "File1");
    programs.setCurrentIndex(programs.model()->index(0, 0));
    QTest::keyClick(&programs, Qt::Key_Return);
    EXPECT_EQ(context.pgpPath, Own("pgp"));
    EXPECT_NE(testing::OpenWindow(context, "Form1"), nullptr);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(DesktopRequestsTest, AFolderNamedInTheNameBoxOpensInsteadOfStarting) {
    fs::create_directories(Folder() / "old letters");
    QWidget* sign = ui::OpenWithFile(context, ui::FileOperation::Sign, File("letter.txt"));
    ASSERT_NE(sign, nullptr);
    auto& chooser = testing::ListedChooser(*sign);
    for (const std::string& typed : {std::string("old letters"), Folder().string()}) {
        SCOPED_TRACE(typed);
        testing::Type(*sign, "Text3", QString::fromStdString(typed));
        QTest::keyClick(&Find<QLineEdit>(*sign, "Text3"), Qt::Key_Return);
        EXPECT_EQ(chooser.folder(),
                  fs::path(typed).is_absolute() ? typed : (Folder() / typed).string());
        EXPECT_EQ(Find<QLineEdit>(*sign, "Text3").text(), QString());
    }
    EXPECT_TRUE(starter.started.empty());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(sign->isVisible());
}

TEST_F(DesktopRequestsTest, TheFocusIsWhereTheUserTypesNext) {
    // A window opened with its file chosen: the first box still to fill, else OK.
    QWidget* encrypt = ui::OpenWithFile(context, std::nullopt, File("letter.txt"));
    ASSERT_NE(encrypt, nullptr);
    EXPECT_EQ(encrypt->focusWidget(), &Find<QWidget>(*encrypt, "Text1"));
    QWidget* decrypt = ui::OpenWithFile(context, std::nullopt, File("x.pgp"));
    ASSERT_NE(decrypt, nullptr);
    EXPECT_EQ(decrypt->focusWidget(), &Find<QWidget>(*decrypt, "Decrypt"));
    encrypt->close();
    testing::Settle();
    context.settings.idea = "True";
    encrypt = ui::OpenWithFile(context, ui::FileOperation::Encrypt, File("letter.txt"));
    ASSERT_NE(encrypt, nullptr);
    EXPECT_EQ(encrypt->focusWidget(), &Find<QWidget>(*encrypt, "Decrypt"));

    // The dialog that hides on Escape starts again in its first box.
    QWidget* remove = &testing::ShowByName(context, "Okluc");
    Find<QWidget>(*remove, "Decrypt").setFocus();
    QTest::keyClick(&Find<QWidget>(*remove, "Decrypt"), Qt::Key_Escape);
    EXPECT_FALSE(remove->isVisible());
    testing::OpenWindow(context, "Form5")->close();
    remove = &testing::ShowByName(context, "Okluc");
    EXPECT_EQ(remove->focusWidget(), &Find<QWidget>(*remove, "Text1"));
}

TEST_F(DesktopRequestsTest, EscapeClosesEveryKindOfWindow) {
    for (const char* name : {"Form3", "Form1", "Form7", "Form2", "Okluc", "Form5"}) {
        SCOPED_TRACE(name);
        QWidget& window = testing::ShowByName(context, name);
        auto* button = window.findChild<QPushButton*>();
        ASSERT_NE(button, nullptr);
        QTest::keyClick(button, Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return testing::OpenWindow(context, name) == nullptr; },
                                    testing::kWaitMs));
    }
    EXPECT_TRUE(starter.started.empty());
}

// The socket a Tarn that was killed leaves behind: bound, never unlinked, nobody listening.
void LeaveStaleSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

TEST(InstanceChannel, ALaterStartHandsItsRequestToTheOneThatRuns) {
    testing::TempDir runtime;
    const struct {
        const char* what;
        bool stale;
    } cases[] = {{"a fresh socket", false}, {"a socket left by a crash", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString socket = QString::fromStdString((runtime.path() / "tarn-test").string());
        if (c.stale) {
            ASSERT_NO_FATAL_FAILURE(LeaveStaleSocket(socket.toStdString()));
        }
        InstanceChannel later(socket);
        EXPECT_FALSE(later.HandOver({}));  // nobody runs yet

        std::vector<StartRequest> taken;
        InstanceChannel first(socket);
        ASSERT_TRUE(first.Listen([&](const StartRequest& request) { taken.push_back(request); }));
        struct stat mode {};
        ASSERT_EQ(::stat(socket.toLocal8Bit().constData(), &mode), 0);
        EXPECT_EQ(mode.st_mode & 077, 0u) << "the socket is the user's alone";

        const StartRequest sent{ui::FileOperation::Encrypt, "/home/ann/a letter.txt"};
        auto handed = std::async(std::launch::async, [&] { return later.HandOver(sent); });
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return handed.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
            testing::kWaitMs));
        EXPECT_TRUE(handed.get());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !taken.empty(); }, testing::kWaitMs));
        EXPECT_EQ(taken, std::vector<StartRequest>{sent});
    }
}

TEST(InstanceChannel, TheSocketBelongsToTheUserAndTheWorkingFolder) {
    const QString one = InstanceChannel::SocketFor("/home/ann/.local/share/tarn");
    EXPECT_EQ(one, InstanceChannel::SocketFor("/home/ann/.local/share/tarn"));
    EXPECT_NE(one, InstanceChannel::SocketFor("/home/ann/other"));
    EXPECT_TRUE(one.contains(QStringLiteral("tarn-%1-").arg(::getuid()))) << one.toStdString();
}

}  // namespace
}  // namespace tarn
