// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/local_socket.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

#include "support/processes.h"
#include "support/temp_dir.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

mode_t ModeOf(const fs::path& path) {
    struct stat found {};
    // lstat describes a link itself, not its target. A failure gives 0, which is neither a socket
    // nor a folder, so callers can test the type without a separate check that the path exists.
    return ::lstat(path.c_str(), &found) == 0 ? found.st_mode : 0;
}

uid_t UserIdOf(const char* name) {
    const passwd* user = ::getpwnam(name);
    return user != nullptr ? user->pw_uid : 0;
}

// Waits until the listener has a caller and takes it.
LocalSocket AcceptedBy(const LocalListener& listener) {
    // AcceptWaiting returns at once when nobody waits, so this polls, for at most 500 times 10 ms
    // or five seconds, and then gives an empty socket, which tests as false.
    for (int tries = 0; tries < 500; ++tries) {
        if (LocalSocket taken = listener.AcceptWaiting()) {
            return taken;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
}

TEST(LocalSocket, ListensPrivatelyAndNeverReplacesAFileThere) {
    TempDir dir;
    const fs::path path = dir / "tarn-1000-socket";
    // The umask belongs to the whole process, so it is put back right after the call. With 0
    // nothing is masked out, and the 0600 below can only come from Listen.
    const mode_t was = ::umask(0);  // the mode must not come from the umask
    LocalListener first = LocalListener::Listen(path);
    ::umask(was);
    ASSERT_TRUE(first) << std::strerror(first.error());
    EXPECT_TRUE(S_ISSOCK(ModeOf(path)));
    EXPECT_EQ(ModeOf(path) & 0777, 0600u);

    const LocalListener second = LocalListener::Listen(path);
    EXPECT_EQ(second.problem(), LocalListener::Problem::InUse);
    // The refused second attempt must not have unlinked or replaced the socket file on its way.
    EXPECT_TRUE(ConnectLocal(path, 1000)) << "the first one still listens";

    testing::WriteFile(dir / "a-file", "kept");
    EXPECT_EQ(LocalListener::Listen(dir / "a-file").problem(), LocalListener::Problem::InUse);
    EXPECT_FALSE(RemoveLocalSocket(dir / "a-file")) << "only a socket is ever removed";
    EXPECT_EQ(testing::ReadFile(dir / "a-file"), "kept");

    // Assigning an empty listener drops the one held so far, and its socket file must go with it.
    first = LocalListener();
    EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << "dropped, its file goes";
    // Also catches helper files under other names that listening might have left in the folder.
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        EXPECT_EQ(entry.path().filename(), "a-file") << "nothing else is left behind";
    }
}

TEST(LocalSocket, ALeftoverSocketIsRemovedAndListenedOnAgain) {
    TempDir dir;
    const fs::path path = dir / "left";
    {
        // Raw calls are used because a LocalListener would remove its file when dropped. Closing a
        // bound socket leaves the file behind, as a program that was killed would.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address is zeroed and the copy stops one byte short of its end, so the path stays
        // terminated.
        path.native().copy(address.sun_path, sizeof address.sun_path - 1);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    EXPECT_FALSE(ConnectLocal(path, 1000)) << "nobody listens on a leftover";
    // Listen does not clear away even a dead socket by itself: the caller has to remove it first
    // and then listen again.
    EXPECT_EQ(LocalListener::Listen(path).problem(), LocalListener::Problem::InUse);
    ASSERT_TRUE(RemoveLocalSocket(path));
    EXPECT_TRUE(LocalListener::Listen(path));
}

// What an earlier call left in errno changes nothing: the user's own socket is reached.
TEST(LocalSocket, ReachesItsOwnSocketWhateverErrnoHeld) {
    TempDir dir;
    const LocalListener ours = LocalListener::Listen(dir / "ours");
    ASSERT_TRUE(ours);
    for (const int left : {0, EINTR, EAGAIN, EINPROGRESS}) {
        SCOPED_TRACE(left);
        errno = left;
        const Reached reached = ConnectLocal(dir / "ours", 1000);
        EXPECT_EQ(reached.reach, Reach::Connected);
        EXPECT_TRUE(AcceptedBy(ours));
    }
}

TEST(LocalSocket, CarriesAMessageBothWaysWithinItsBounds) {
    TempDir dir;
    const LocalListener listener = LocalListener::Listen(dir / "s");
    ASSERT_TRUE(listener);
    EXPECT_FALSE(listener.AcceptWaiting()) << "nobody waits yet, and nothing blocks";

    // The connection is complete once it is in the listener's queue, so one thread can connect
    // first and accept afterwards.
    const LocalSocket caller = ConnectLocal(dir / "s", 1000).socket;
    ASSERT_TRUE(caller);
    const LocalSocket taken = AcceptedBy(listener);
    ASSERT_TRUE(taken);

    const std::string big(1 << 20, 'x');  // more than the socket's buffer holds at once
    // Sending blocks once the buffer is full, so the other end must be read at the same time, from
    // a second thread.
    std::thread reader([&] {
        std::string got;
        // The limit counts the end character too: big.size() + 1 is just enough, as 6 is for
        // "taken\n" below.
        EXPECT_TRUE(ReceiveUntil(taken, '\n', big.size() + 1, 5000, got));
        EXPECT_EQ(got, big + "\n");
        EXPECT_TRUE(SendAll(taken, "taken\n", 1000));
    });
    EXPECT_TRUE(SendAll(caller, big + "\n", 5000));
    // The thread uses locals of this test by reference, so it must have ended before they go.
    reader.join();
    std::string answer;
    EXPECT_TRUE(ReceiveUntil(caller, '\n', 6, 1000, answer));
    EXPECT_EQ(answer, "taken\n");

    // The first case runs into the 200 ms timeout, the others into the limit of 100 bytes. In the
    // last the end character is byte 201, and its having been sent must not rescue the message.
    struct Case {
        const char* what;
        std::string sent;
        std::size_t limit;
    } const cases[] = {
        {"nothing comes in time", "", 100},
        {"more than the limit without the end", std::string(200, 'y'), 100},
        {"the end only after the limit", std::string(200, 'y') + "\n", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has a connection of its own, so bytes left unread by one cannot reach the
        // next. The sender stays open meanwhile, so the receiver meets silence and not the end of
        // the stream.
        const LocalSocket sender = ConnectLocal(dir / "s", 1000).socket;
        ASSERT_TRUE(sender);
        const LocalSocket receiver = AcceptedBy(listener);
        ASSERT_TRUE(receiver);
        if (!c.sent.empty()) {
            ASSERT_TRUE(SendAll(sender, c.sent, 1000));
        }
        std::string got;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(ReceiveUntil(receiver, '\n', c.limit, 200, got));
        EXPECT_LE(got.size(), c.limit);
        // A wide margin over the 200 ms allowed: it catches a hang without failing on a busy
        // machine.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    }
}

// A Python script run as the user "nobody", with `path` as its argument.
std::vector<std::string> AsNobody(const passwd& nobody, const char* script, const fs::path& path) {
    // setpriv changes the ids before Python starts. Clearing the groups matters as well, since
    // root's supplementary groups could otherwise still grant access. The script finds the path in
    // sys.argv[1].
    return {"/usr/bin/setpriv",
            "--reuid=" + std::to_string(nobody.pw_uid),
            "--regid=" + std::to_string(nobody.pw_gid),
            "--clear-groups",
            "/usr/bin/python3",
            "-c",
            script,
            path.string()};
}

// A socket another user listens on, in a folder everybody may write to, as /tmp is.
TEST(LocalSocket, NeverTalksToAnotherUsersSocket) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to listen as another user";
    }
    // The entry lies in storage owned by the C library, which a later lookup may overwrite.
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    TempDir dir;
    // With the sticky bit everybody may create files here, but only a file's owner, the folder's
    // owner or root may remove or rename them.
    fs::permissions(dir.path(), fs::perms::all | fs::perms::sticky_bit);
    const fs::path planted = dir / "tarn-0-planted";
    // The script sleeps after listening so that its socket stays alive during the checks; its
    // errors go to the log that is shown if the socket does not appear.
    const pid_t other = testing::StartProgram(AsNobody(*nobody,
                                                       "import socket, sys, time\n"
                                                       "s = socket.socket(socket.AF_UNIX)\n"
                                                       "s.bind(sys.argv[1])\n"
                                                       "s.listen()\n"
                                                       "time.sleep(60)\n",
                                                       planted),
                                              dir.path(), {}, dir / "log");
    ASSERT_GT(other, 0);
    for (int tries = 0; tries < 1000 && !S_ISSOCK(ModeOf(planted)); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(S_ISSOCK(ModeOf(planted))) << testing::ReadFile(dir / "log");

    // This runs as root, whom file permissions do not stop, so the refusal must come from
    // ConnectLocal itself. The same holds for the removal that follows.
    EXPECT_FALSE(ConnectLocal(planted, 1000)) << "it would learn what is handed over";
    EXPECT_FALSE(RemoveLocalSocket(planted));
    EXPECT_TRUE(S_ISSOCK(ModeOf(planted)));
    testing::KillGroup(other);

    // And the other way: another user cannot reach a Tarn's socket.
    const LocalListener ours = LocalListener::Listen(dir / "ours");
    ASSERT_TRUE(ours);
    // The folder is open to everybody, so what refuses the connection is the socket's own mode:
    // connecting needs write permission on the file, and 0600 gives that to the owner alone.
    const testing::ProgramRun reach =
        testing::RunProgram(AsNobody(*nobody,
                                     "import socket, sys\n"
                                     "try:\n"
                                     "    socket.socket(socket.AF_UNIX).connect(sys.argv[1])\n"
                                     "    print('connected')\n"
                                     "except PermissionError:\n"
                                     "    print('refused')\n",
                                     dir / "ours"),
                            dir.path());
    EXPECT_EQ(reach.output, "refused\n");
}

// Only a socket is connected to; anything else of the user's own at the name is told apart
// from a socket nobody listens on.
TEST(LocalSocket, SomethingElseAtTheNameIsNotOurs) {
    const struct {
        const char* what;
        void (*make)(const fs::path&);
    } cases[] = {
        {"a file", [](const fs::path& name) { testing::WriteFile(name, "tarn"); }},
        {"a pipe", [](const fs::path& name) { ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0); }},
        {"a folder", [](const fs::path& name) { fs::create_directory(name); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        c.make(dir / "tarn-name");
        EXPECT_EQ(ConnectLocal(dir / "tarn-name", 1000).reach, Reach::NotOurs);
    }
}

// Another user plants something at the name a later start connects to: in /tmp when
// fs.protected_symlinks is 0, or in any folder others may write to without the sticky bit,
// where that setting never applies. The later start speaks to none of it, however it leads to
// a socket of the user's own; no sysctl is changed, so other tests run as they were.
TEST(LocalSocket, NeverFollowsALinkNorTrustsAFolderOthersMayChange) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to act as another user";
    }
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    TempDir own;  // private: the user's own Tarn listens here
    const LocalListener ours = LocalListener::Listen(own / "ours");
    ASSERT_TRUE(ours);
    // The first three cases plant something foreign. The last has a proper socket of the user's
    // own, and there the folder alone must be reason enough to refuse.
    const struct {
        const char* what;
        fs::perms folder;
        const char* planted;  // what "nobody" leaves at the name (the user's own socket: none)
    } cases[] = {
        {"a link in a sticky folder, as /tmp is", fs::perms::all | fs::perms::sticky_bit,
         "import os, sys\nos.symlink(sys.argv[2], sys.argv[1])\n"},
        {"a link in a folder without the sticky bit", fs::perms::all,
         "import os, sys\nos.symlink(sys.argv[2], sys.argv[1])\n"},
        {"a pipe", fs::perms::all | fs::perms::sticky_bit,
         "import os, sys\nos.mkfifo(sys.argv[1])\n"},
        {"the user's own socket, in a folder anyone may change", fs::perms::all, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::permissions(dir.path(), c.folder);
        const fs::path name = dir / "tarn-0-name";
        // Lives outside the branch so that in the last case the listener is still there when
        // ConnectLocal tries the name.
        LocalListener mine;
        if (c.planted != nullptr) {
            std::vector<std::string> argv = AsNobody(*nobody, c.planted, name);
            // Becomes sys.argv[2], the target of the link; the script that makes a pipe does not
            // use it.
            argv.push_back((own / "ours").string());
            const testing::ProgramRun plant = testing::RunProgram(argv, dir.path());
            // The link itself is looked at, so this shows that the script did its work whatever
            // the link leads to.
            ASSERT_TRUE(fs::exists(fs::symlink_status(name))) << plant.output;
        } else {
            mine = LocalListener::Listen(name);
            ASSERT_TRUE(mine);
        }
        const auto start = std::chrono::steady_clock::now();
        const Reached reached = ConnectLocal(name, 1000);
        EXPECT_EQ(reached.reach, Reach::NotOurs);
        // A pipe that was opened and waited on could hold the caller up, so the refusal must also
        // come promptly.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        // A connection that had followed the link would now wait in this listener's queue, even if
        // the caller had dropped it at once.
        EXPECT_FALSE(ours.AcceptWaiting()) << "the request reached the user's other socket";
        // The removal is tried in every case but must fail only for what "nobody" planted; for the
        // user's own socket either answer will do.
        EXPECT_FALSE(RemoveLocalSocket(name) && c.planted != nullptr);
    }
    EXPECT_TRUE(ConnectLocal(own / "ours", 1000)) << "the user's own socket is still reached";
}

// A folder that belongs to another user, a system one too, is nobody's to trust but its owner
// and root: the user's own socket in it is not reached.
TEST(LocalSocket, NeverTrustsAFolderOfAnotherUser) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give a folder away";
    }
    for (const uid_t owner : {uid_t{1}, uid_t{2}, UserIdOf("nobody")}) {
        SCOPED_TRACE(owner);
        TempDir dir;
        const LocalListener ours = LocalListener::Listen(dir / "ours");
        ASSERT_TRUE(ours);
        ASSERT_EQ(::chown(dir.path().c_str(), owner, 0), 0);
        EXPECT_EQ(ConnectLocal(dir / "ours", 1000).reach, Reach::NotOurs);
        ASSERT_EQ(::chown(dir.path().c_str(), 0, 0), 0);
        EXPECT_EQ(ConnectLocal(dir / "ours", 1000).reach, Reach::Connected);
    }
}

// The folder sockets live in: the runtime folder when it is private, else a folder of the
// user's own in the temporary folder; never a name another user made there.
TEST(LocalSocket, SocketsLiveInAFolderOnlyTheUserControls) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to act as another user";
    }
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    // The name holds the effective user id, so under root, as here, it is "tarn-0", and another
    // user can work it out and take it first.
    const std::string own = "tarn-" + std::to_string(::geteuid());
    const struct {
        const char* what;
        bool privateRuntime;
        const char* before;  // what is at temp/tarn-UID beforehand, made by "nobody" if a script
        bool inTemp;         // the answer is temp/tarn-UID; else the runtime folder, or none
        bool none;
    } cases[] = {
        {"a private runtime folder", true, nullptr, false, false},
        {"a runtime folder others may write to", false, nullptr, true, false},
        {"the user's own folder, opened to others", false, "mine 0755", true, false},
        {"a link planted by another user", false, "import os, sys\nos.symlink('/', sys.argv[1])\n",
         false, true},
        {"another user's folder", false, "import os, sys\nos.mkdir(sys.argv[1], 0o777)\n", false,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir temp;
        fs::permissions(temp.path(), fs::perms::all | fs::perms::sticky_bit);
        TempDir runtime;
        fs::permissions(runtime.path(), c.privateRuntime ? fs::perms::owner_all : fs::perms::all);
        // "mine 0755" is a marker and not a script: this process makes the folder itself, so the
        // owner is right and only the mode is too open.
        if (c.before != nullptr && std::string(c.before) == "mine 0755") {
            fs::create_directory(temp / own);
            fs::permissions(temp / own, static_cast<fs::perms>(0755));
        } else if (c.before != nullptr) {
            const testing::ProgramRun plant =
                testing::RunProgram(AsNobody(*nobody, c.before, temp / own), temp.path());
            ASSERT_TRUE(fs::exists(fs::symlink_status(temp / own))) << plant.output;
        }
        const std::optional<fs::path> folder = PrivateSocketFolder(
            c.privateRuntime || c.inTemp || c.none ? runtime.path() : "", temp.path());
        if (c.none) {
            // A name already taken by somebody else gives no folder at all, rather than a fallback
            // to the open runtime folder.
            EXPECT_EQ(folder, std::nullopt);
            continue;
        }
        ASSERT_TRUE(folder);
        EXPECT_EQ(*folder, c.inTemp ? temp / own : runtime.path());
        // The folder that began as 0755 has 0755 & 077 = 055 left for others, so it must have been
        // tightened before it was returned.
        EXPECT_EQ(ModeOf(*folder) & 077, 0u);
        // Needed beside the check above, which a missing path would pass because ModeOf gives 0
        // for it. A link would fail here.
        EXPECT_TRUE(S_ISDIR(ModeOf(*folder)));
    }
}

}  // namespace
}  // namespace tarn
