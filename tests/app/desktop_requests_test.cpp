// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDropEvent>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QUrl>
#include <atomic>
#include <future>
#include <thread>

#include "app/instance_channel.h"
#include "messages/messages.h"
#include "support/processes.h"
#include "support/ui_test.h"
#include "support/window_flow.h"
#include "ui/desktop_requests.h"
#include "ui/windows/main_window.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using testing::Find;
using ui::WindowId;

// The socket a Tarn that was killed leaves behind: bound, never unlinked, nobody listening.
void LeaveStaleSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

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
        auto& list = Find<QListView>(dialog, testing::kFileList);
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
        WindowId dialog;
        const char* nameBox;
    } cases[] = {
        {"x.pgp", std::nullopt, WindowId::Decrypt, testing::decrypt::kFileName},
        {"keys.asc", std::nullopt, WindowId::AddKey, testing::add_key::kFileName},
        {"letter.txt", std::nullopt, WindowId::Encrypt, testing::encrypt::kFileName},
        {"letter.txt", ui::FileOperation::Sign, WindowId::Sign, testing::sign::kFileName},
        {"x.pgp", ui::FileOperation::Wipe, WindowId::Wipe, testing::wipe::kFileName},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::ObjectName(c.dialog));
        QWidget* dialog = ui::OpenWithFile(context, c.operation, File(c.file));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName(), QString::fromLatin1(testing::ObjectName(c.dialog)));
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
    EXPECT_EQ(testing::OpenWindow(context, WindowId::Encrypt), nullptr);
}

// With link -> real/sub, "link/../secret" is real/secret to the kernel, to cat and to PGP.
// The dialog shows and acts on that file, never on the secret beside the link.
TEST_F(DesktopRequestsTest, ANameIsTheFileTheKernelOpensNotItsText) {
    const fs::path base = fs::canonical(files.path());
    fs::create_directories(base / "real" / "sub");
    testing::WriteFile(base / "secret", "the other file\n");
    testing::WriteFile(base / "real" / "secret", kMessage);
    fs::create_directory_symlink("real/sub", base / "link");
    fs::create_symlink("real/secret", base / "to-secret");
    const struct {
        const char* given;
        std::optional<ui::FileOperation> operation;
        WindowId dialog;
        const char* nameBox;
        std::string chosen;
    } cases[] = {
        {"link/../secret", ui::FileOperation::Wipe, WindowId::Wipe, testing::wipe::kFileName,
         (base / "real/secret").string()},
        {"link/../secret", std::nullopt, WindowId::Decrypt, testing::decrypt::kFileName,
         (base / "real/secret").string()},
        {"link/./../../link/../secret", ui::FileOperation::Wipe, WindowId::Wipe,
         testing::wipe::kFileName, (base / "real/secret").string()},
        // A link as the last part stays the link: the wipe utility refuses links.
        {"to-secret", ui::FileOperation::Wipe, WindowId::Wipe, testing::wipe::kFileName,
         (base / "to-secret").string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        QWidget* dialog = ui::OpenWithFile(context, c.operation, (base / c.given).string());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName(), QString::fromLatin1(testing::ObjectName(c.dialog)));
        ExpectChosen(*dialog, c.nameBox, c.chosen);
        // Dropped on the dialog, the name is resolved the same way.
        Drop(*dialog, {(base / "link/../secret").string()});
        ExpectChosen(*dialog, c.nameBox, (base / "real/secret").string());
        delete dialog;
    }
    EXPECT_TRUE(messages.shown.empty());
}

// A pipe, a device or a socket is refused before anything opens it: opening a pipe to read its
// first bytes waits until someone writes, and every window would hang meanwhile.
TEST_F(DesktopRequestsTest, APipeADeviceOrASocketIsRefusedWithoutOpeningIt) {
    const fs::path base = fs::canonical(files.path());
    ASSERT_EQ(::mkfifo((base / "pipe").c_str(), 0600), 0);
    fs::create_symlink(base / "pipe", base / "to-pipe");
    ASSERT_NO_FATAL_FAILURE(LeaveStaleSocket((base / "socket").string()));
    const struct {
        std::string file;
        std::optional<ui::FileOperation> operation;
    } cases[] = {
        {(base / "pipe").string(), std::nullopt},
        {(base / "pipe").string(), ui::FileOperation::Wipe},
        {(base / "to-pipe").string(), std::nullopt},
        {"/dev/null", std::nullopt},
        {"/dev/zero", ui::FileOperation::Encrypt},
        {(base / "socket").string(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        messages.shown.clear();
        // Should the pipe be opened for reading after all, a writer lets it go on, so the test
        // ends and says so instead of hanging.
        std::atomic<bool> done = false;
        std::atomic<bool> freed = false;
        std::thread writer([&] {
            for (int waited = 0; waited < 3000 && !done; waited += 10) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (!done) {
                freed = true;
                const int fd = ::open((base / "pipe").c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    ::close(fd);
                }
            }
        });
        QWidget* dialog = ui::OpenWithFile(context, c.operation, c.file);
        done = true;
        writer.join();
        EXPECT_FALSE(freed) << "the window thread waited on the pipe";
        EXPECT_EQ(dialog, nullptr);
        delete dialog;
        const std::string text =
            c.file + " is not a file: it is a pipe, a device or a socket. Tarn acts on files only.";
        EXPECT_EQ(messages.shown, std::vector<Message>{messages::Error(text.c_str())});
    }
}

TEST_F(DesktopRequestsTest, DropsOnTheMainWindowOpenByContentsAndOnADialogChoose) {
    Drop(*main, {File("x.pgp")});
    QWidget& decrypt = testing::Opened(context, WindowId::Decrypt);
    ExpectChosen(decrypt, testing::decrypt::kFileName, File("x.pgp"));

    // Dropped on any control of an open dialog, the file becomes its choice.
    Drop(Find<QLineEdit>(decrypt, testing::decrypt::kFileName), {File("letter.txt")});
    ExpectChosen(decrypt, testing::decrypt::kFileName, File("letter.txt"));
    EXPECT_TRUE(messages.shown.empty());

    Drop(*main, {File("x.pgp"), File("letter.txt")});
    Drop(decrypt, {File("x.pgp"), File("letter.txt")});
    const Message once =
        messages::Error("Tarn takes one file at a time. Please drop a single file.");
    EXPECT_EQ(messages.shown, (std::vector<Message>{once, once}));
    EXPECT_EQ(Find<QLineEdit>(decrypt, testing::decrypt::kFileName).text(),
              QString::fromStdString(File("letter.txt")));
    EXPECT_EQ(testing::OpenWindow(context, WindowId::Encrypt), nullptr);
}

// A page dragged from a browser names no file here: neither window takes it.
TEST_F(DesktopRequestsTest, ADragOfNoLocalFileIsNotTaken) {
    Drop(*main, {File("x.pgp")});
    QWidget& decrypt = testing::Opened(context, WindowId::Decrypt);
    for (QWidget* target : {static_cast<QWidget*>(main), &decrypt}) {
        SCOPED_TRACE(target->objectName().toStdString());
        QMimeData data;
        data.setUrls({QUrl(QStringLiteral("https://example.org/y.pgp"))});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        EXPECT_FALSE(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        EXPECT_FALSE(drop.isAccepted());
    }
    ExpectChosen(decrypt, testing::decrypt::kFileName, File("x.pgp"));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(testing::OpenWindow(context, WindowId::Encrypt), nullptr);
}

TEST_F(DesktopRequestsTest, EnterPressesOkAndEscapeCancelsButTheListsKeepEnter) {
    QWidget* decrypt = ui::OpenWithFile(context, std::nullopt, File("x.pgp"));
    ASSERT_NE(decrypt, nullptr);
    QPointer<QWidget> open(decrypt);
    testing::ListedChooser(*decrypt);
    QTest::keyClick(&Find<QWidget>(*decrypt, testing::kFolderList), Qt::Key_Return);
    EXPECT_TRUE(starter.started.empty());
    QTest::keyClick(&Find<QWidget>(*decrypt, testing::decrypt::kIntact), Qt::Key_Enter,
                    Qt::KeypadModifier);
    EXPECT_EQ(starter.started,
              (std::vector<CommandLine>{{Own("SRUN.BAT") + " x.pgp", Folder().string()}}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, testing::kWaitMs));

    // In the Encrypt dialog, Enter in the user-ID box; Escape anywhere closes without a start.
    QWidget* encrypt = ui::OpenWithFile(context, std::nullopt, File("letter.txt"));
    ASSERT_NE(encrypt, nullptr);
    QTest::keyClicks(&Find<QLineEdit>(*encrypt, testing::encrypt::kUserIds), QStringLiteral("Bob"));
    QTest::keyClick(&Find<QLineEdit>(*encrypt, testing::encrypt::kUserIds), Qt::Key_Return);
    ASSERT_EQ(starter.started.size(), 2u);
    EXPECT_EQ(starter.started.back().text, Own("SRUN.BAT") + " -E letter.txt Bob");

    QWidget* sign = ui::OpenWithFile(context, ui::FileOperation::Sign, File("letter.txt"));
    ASSERT_NE(sign, nullptr);
    open = sign;
    QTest::keyClick(&Find<QLineEdit>(*sign, testing::sign::kFileName), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, testing::kWaitMs));
    EXPECT_EQ(starter.started.size(), 2u);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(DesktopRequestsTest, EnterOnAFileDoesWhatADoubleClickDoesInThatWindow) {
    QWidget* decrypt = ui::OpenWithFile(context, std::nullopt, File("x.pgp"));
    ASSERT_NE(decrypt, nullptr);
    testing::ListedChooser(*decrypt);
    QTest::keyClick(&Find<QListView>(*decrypt, testing::kFileList), Qt::Key_Return);
    EXPECT_EQ(starter.started,
              (std::vector<CommandLine>{{Own("SRUN.BAT") + " x.pgp", Folder().string()}}));

    // In Wipe a double-click only chooses, and so does Enter.
    QWidget* wipe = ui::OpenWithFile(context, ui::FileOperation::Wipe, File("x.pgp"));
    ASSERT_NE(wipe, nullptr);
    testing::ListedChooser(*wipe);
    auto& list = Find<QListView>(*wipe, testing::kFileList);
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(starter.started.size(), 1u);
    EXPECT_EQ(Find<QLineEdit>(*wipe, testing::wipe::kFileName).text(),
              QString::fromStdString(File(list.currentIndex().data().toString().toStdString())));
    EXPECT_TRUE(wipe->isVisible());

    // In Browse, Enter on a program picks it.
    testing::WriteFile(own / "pgp", "#!/bin/sh\n");
    fs::permissions(own / "pgp", fs::perms::owner_all);
    QWidget& browse = testing::ShowAndWait(context, WindowId::Browse);
    testing::ListedChooser(browse).SetFolder(own.path().string());
    testing::ListedChooser(browse);
    auto& programs = Find<QListView>(browse, testing::kFileList);
    programs.setCurrentIndex(programs.model()->index(0, 0));
    QTest::keyClick(&programs, Qt::Key_Return);
    EXPECT_EQ(context.pgpPath, Own("pgp"));
    EXPECT_NE(testing::OpenWindow(context, WindowId::Settings), nullptr);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(DesktopRequestsTest, AFolderNamedInTheNameBoxOpensInsteadOfStarting) {
    fs::create_directories(Folder() / "old letters");
    QWidget* sign = ui::OpenWithFile(context, ui::FileOperation::Sign, File("letter.txt"));
    ASSERT_NE(sign, nullptr);
    auto& chooser = testing::ListedChooser(*sign);
    for (const std::string& typed : {std::string("old letters"), Folder().string()}) {
        SCOPED_TRACE(typed);
        testing::Type(*sign, testing::sign::kFileName, QString::fromStdString(typed));
        QTest::keyClick(&Find<QLineEdit>(*sign, testing::sign::kFileName), Qt::Key_Return);
        EXPECT_EQ(chooser.folder(),
                  fs::path(typed).is_absolute() ? typed : (Folder() / typed).string());
        EXPECT_EQ(Find<QLineEdit>(*sign, testing::sign::kFileName).text(), QString());
    }
    EXPECT_TRUE(starter.started.empty());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(sign->isVisible());
}

TEST_F(DesktopRequestsTest, TheFocusIsWhereTheUserTypesNext) {
    // A window opened with its file chosen: the first box still to fill, else OK.
    QWidget* encrypt = ui::OpenWithFile(context, std::nullopt, File("letter.txt"));
    ASSERT_NE(encrypt, nullptr);
    EXPECT_EQ(encrypt->focusWidget(), &Find<QWidget>(*encrypt, testing::encrypt::kUserIds));
    QWidget* decrypt = ui::OpenWithFile(context, std::nullopt, File("x.pgp"));
    ASSERT_NE(decrypt, nullptr);
    EXPECT_EQ(decrypt->focusWidget(), &Find<QWidget>(*decrypt, testing::kOk));
    encrypt->close();
    testing::Settle();
    context.settings.idea = "True";
    encrypt = ui::OpenWithFile(context, ui::FileOperation::Encrypt, File("letter.txt"));
    ASSERT_NE(encrypt, nullptr);
    EXPECT_EQ(encrypt->focusWidget(), &Find<QWidget>(*encrypt, testing::kOk));

    // The dialog that hides on Escape starts again in its first box.
    QWidget* remove = &testing::ShowAndWait(context, WindowId::RemoveKey);
    Find<QWidget>(*remove, testing::kOk).setFocus();
    QTest::keyClick(&Find<QWidget>(*remove, testing::kOk), Qt::Key_Escape);
    EXPECT_FALSE(remove->isVisible());
    testing::OpenWindow(context, WindowId::KeyPanel)->close();
    remove = &testing::ShowAndWait(context, WindowId::RemoveKey);
    EXPECT_EQ(remove->focusWidget(), &Find<QWidget>(*remove, testing::key_dialog::kUserId));
}

TEST_F(DesktopRequestsTest, EscapeClosesEveryKindOfWindow) {
    for (const WindowId id : {WindowId::Decrypt, WindowId::Settings, WindowId::Browse,
                              WindowId::About, WindowId::RemoveKey, WindowId::KeyPanel}) {
        SCOPED_TRACE(testing::ObjectName(id));
        QWidget& window = testing::ShowAndWait(context, id);
        auto* button = window.findChild<QPushButton*>();
        ASSERT_NE(button, nullptr);
        QTest::keyClick(button, Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return testing::OpenWindow(context, id) == nullptr; },
                                    testing::kWaitMs));
    }
    EXPECT_TRUE(starter.started.empty());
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
        EXPECT_EQ(later.HandOver({}), InstanceChannel::HandedOver::NoTarn);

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
        EXPECT_EQ(handed.get(), InstanceChannel::HandedOver::Taken);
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

// A connection that the running Tarn closed: reading finds the end.
bool ClosedByTheOtherSide(const LocalSocket& socket) {
    std::string ignored;
    return ReadArrived(socket, ignored) == Arrival::Ended;
}

// Connections that say nothing are closed after a deadline and never crowd out a later start.
TEST(InstanceChannel, IdleConnectionsAreClosedAndNeverCrowdOutARequest) {
    testing::TempDir runtime;
    const QString socket = QString::fromStdString((runtime.path() / "tarn-test").string());
    std::vector<StartRequest> taken;
    InstanceChannel first(socket);
    ASSERT_TRUE(first.Listen([&](const StartRequest& request) { taken.push_back(request); }));

    const struct {
        const char* what;
        std::size_t idle;
    } cases[] = {
        {"a hundred idle connections", 100},
        {"more than are held at once, again", 2 * InstanceChannel::kMostCallers + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        taken.clear();
        std::vector<LocalSocket> idle;
        for (std::size_t i = 0; i < c.idle; ++i) {
            idle.push_back(ConnectLocal(socket.toStdString(), 1000).socket);
            ASSERT_TRUE(idle.back());
        }
        const StartRequest sent{ui::FileOperation::Sign, "/home/ann/later.txt"};
        InstanceChannel later(socket);
        auto handed = std::async(std::launch::async, [&] { return later.HandOver(sent); });
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return handed.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
            testing::kWaitMs));
        EXPECT_EQ(handed.get(), InstanceChannel::HandedOver::Taken);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !taken.empty(); }, testing::kWaitMs));
        EXPECT_EQ(taken, std::vector<StartRequest>{sent});

        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return std::all_of(idle.begin(), idle.end(),
                                   [](const LocalSocket& s) { return ClosedByTheOtherSide(s); });
            },
            testing::kWaitMs))
            << "idle connections are kept";
    }
}

// A Tarn that does not answer (its window thread stuck) is told apart from none at all: the
// later start neither hands over nor takes the socket to run a second Tarn beside it.
TEST(InstanceChannel, ATarnThatDoesNotAnswerIsNeitherReplacedNorJoined) {
    testing::TempDir runtime;
    const fs::path path = runtime / "tarn-test";
    const LocalListener stuck = LocalListener::Listen(path);  // listens, never accepts
    ASSERT_TRUE(stuck);
    struct stat before {};
    ASSERT_EQ(::lstat(path.c_str(), &before), 0);

    InstanceChannel later(QString::fromStdString(path.string()));
    EXPECT_EQ(later.HandOver({std::nullopt, "/home/ann/a.txt"}),
              InstanceChannel::HandedOver::NoAnswer);
    EXPECT_EQ(later.ClaimSocket(), InstanceChannel::Claim::AnotherRuns);
    struct stat after {};
    ASSERT_EQ(::lstat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the running Tarn's socket was taken over";
}

// Makes a symbolic link at `link` as the user "nobody" would plant it.
testing::ProgramRun PlantLinkAsNobody(const fs::path& target, const fs::path& link) {
    const passwd* nobody = ::getpwnam("nobody");
    return testing::RunProgram({"/usr/bin/setpriv", "--reuid=" + std::to_string(nobody->pw_uid),
                                "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups",
                                "/bin/ln", "-s", target.string(), link.string()},
                               link.parent_path());
}

// With no runtime folder, sockets live in the temporary folder, where another user may plant a
// symbolic link at the name a later start looks for (fs.protected_symlinks is 0 on some
// systems). Such a link never leads the request to another Tarn of the user's, and never keeps
// the Tarn of that folder from listening on a socket of its own.
TEST(InstanceChannel, ALinkPlantedByAnotherUserLeadsNowhere) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to act as another user";
    }
    testing::TempDir temp;
    fs::permissions(temp.path(), fs::perms::all | fs::perms::sticky_bit);
    const QByteArray oldTemp = qgetenv("TMPDIR");
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QByteArray::fromStdString(temp.path().string()));
    qunsetenv("XDG_RUNTIME_DIR");

    // The user's Tarn in another working folder, which must not hear of the request.
    std::vector<StartRequest> heardByOther;
    InstanceChannel other(InstanceChannel::SocketFor("/home/ann/other"));
    ASSERT_TRUE(other.Listen([&](const StartRequest& r) { heardByOther.push_back(r); }));
    const fs::path otherSocket =
        QFile::encodeName(InstanceChannel::SocketFor("/home/ann/other")).toStdString();

    const QString mine = InstanceChannel::SocketFor("/home/ann/mine");
    ASSERT_FALSE(mine.isEmpty());
    const fs::path planted = temp / fs::path(mine.toStdString()).filename();
    ASSERT_NE(::getpwnam("nobody"), nullptr);
    const testing::ProgramRun planting = PlantLinkAsNobody(otherSocket, planted);
    ASSERT_TRUE(fs::is_symlink(fs::symlink_status(planted))) << planting.output;

    InstanceChannel later(mine);
    const StartRequest sent{ui::FileOperation::Wipe, "/home/ann/mine/letter.txt"};
    auto handed = std::async(std::launch::async, [&] { return later.HandOver(sent); });
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return handed.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        testing::kWaitMs));
    EXPECT_EQ(handed.get(), InstanceChannel::HandedOver::NoTarn);
    QTest::qWait(200);
    EXPECT_TRUE(heardByOther.empty()) << "the request reached the other folder's Tarn";

    std::vector<StartRequest> heardByMine;
    InstanceChannel own(mine);
    EXPECT_TRUE(own.Listen([&](const StartRequest& r) { heardByMine.push_back(r); }))
        << "the Tarn of this folder has a socket of its own";

    qputenv("TMPDIR", oldTemp);
    if (!oldRuntime.isEmpty()) {
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
    }
}

}  // namespace
}  // namespace tarn
