// SPDX-License-Identifier: GPL-3.0-or-later
// The real tarn and tarn-start, started as a desktop or a shell starts them, on Qt's offscreen
// platform, each with a runtime folder of its own.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QTest>
#include <future>
#include <set>
#include <sstream>
#include <thread>

#include "app/instance_channel.h"
#include "support/processes.h"
#include "support/temp_dir.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kTarn = TARN_PATH;
const fs::path kTarnStart = fs::path(TARN_PATH).parent_path() / "tarn-start";
constexpr int kWaitMs = 20000;

bool IsSocket(const fs::path& path) {
    struct stat found {};
    return ::lstat(path.c_str(), &found) == 0 && S_ISSOCK(found.st_mode);
}

// Clock ticks a process has spent on the processor, from /proc/PID/stat.
long TicksUsed(pid_t pid) {
    const std::string stat = testing::ReadFile("/proc/" + std::to_string(pid) + "/stat");
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int i = 3; fields >> field && i <= 15; ++i) {
        if (i == 14 || i == 15) {  // utime and stime
            ticks += std::stol(field);
        }
    }
    return ticks;
}

// A private runtime folder, a working folder (TARN_HOME) and a folder of the user's files, and
// the socket a Tarn in the working folder listens on.
class StartTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directory(Runtime());
        fs::permissions(Runtime(), fs::perms::owner_all);
        fs::create_directory(Work());
        fs::create_directories(Files() / "real" / "sub");
        oldRuntime_ = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(Runtime().string()));
        socket_ = InstanceChannel::SocketFor(Work());
        ASSERT_FALSE(socket_.isEmpty());
    }
    void TearDown() override {
        for (const pid_t pid : started_) {
            testing::KillGroup(pid);
        }
        qputenv("XDG_RUNTIME_DIR", oldRuntime_);
    }

    fs::path Base() const { return fs::canonical(base_.path()); }
    fs::path Runtime() const { return Base() / "runtime"; }
    fs::path Work() const { return Base() / "work"; }
    fs::path Files() const { return Base() / "files"; }
    fs::path Socket() const { return QFile::encodeName(socket_).toStdString(); }

    std::map<std::string, std::string> Environment() const {
        return {{"QT_QPA_PLATFORM", "offscreen"},
                {"XDG_RUNTIME_DIR", Runtime().string()},
                {"TARN_HOME", Work().string()},
                {"WAYLAND_DISPLAY", "offscreen"},
                {"ASAN_OPTIONS", "detect_leaks=0"}};
    }

    // Runs a program while this test's event loop goes on, so a channel here can answer it.
    testing::ProgramRun RunAnswering(const std::vector<std::string>& argv, const fs::path& folder,
                                     std::map<std::string, std::string> extra = {}) {
        std::map<std::string, std::string> env = Environment();
        env.merge(extra);
        auto run = std::async(std::launch::async,
                              [&] { return testing::RunProgram(argv, folder, env, 30s); });
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return run.wait_for(0s) == std::future_status::ready; }, 40000));
        return run.get();
    }

    // Starts the real Tarn in the working folder and waits until it listens.
    pid_t StartTarn() {
        const pid_t pid =
            testing::StartProgram({kTarn.string()}, Work(), Environment(), Base() / "tarn.log");
        started_.push_back(pid);
        EXPECT_TRUE(QTest::qWaitFor([&] { return IsSocket(Socket()); }, kWaitMs))
            << testing::ReadFile(Base() / "tarn.log");
        return pid;
    }

    testing::TempDir base_;
    QString socket_;
    QByteArray oldRuntime_;
    std::vector<pid_t> started_;
};

// A file named on the command line is the file in the folder the user was in, as the kernel
// finds it: "-" is ./-, never one in Tarn's working folder, and a ".." after a symbolic link
// climbs from where the link leads. The request the running Tarn gets names that file.
TEST_F(StartTest, TheFileHandedOverIsTheOneInTheCallersFolder) {
    const fs::path t1 = Files();
    fs::create_directory_symlink("real/sub", t1 / "link");
    const struct {
        const char* what;
        const fs::path& starter;
        fs::path folder;  // where the user was
        const char* pwd;  // the shell's $PWD there, when it is not the folder itself
        std::vector<std::string> words;
        fs::path chosen;
    } cases[] = {
        {"tarn-start --wipe -",
         kTarnStart,
         t1 / "real/sub",
         nullptr,
         {"--wipe", "-"},
         t1 / "real/sub/-"},
        {"tarn-start --wipe -- -", kTarnStart, t1, nullptr, {"--wipe", "--", "-"}, t1 / "-"},
        {"tarn-start from a shell in link",
         kTarnStart,
         t1 / "real/sub",
         "link",
         {"--wipe", "../x"},
         t1 / "real/x"},
        {"tarn-start link/../x", kTarnStart, t1, nullptr, {"--wipe", "link/../x"}, t1 / "real/x"},
        // tarn itself hands over to the Tarn of the folder it was started in.
        {"tarn FOLDER/link/../x",
         kTarn,
         Work(),
         nullptr,
         {"--wipe", (t1 / "link/../x").string()},
         t1 / "real/x"},
        {"tarn FOLDER/real/sub/../../link/../x",
         kTarn,
         Work(),
         nullptr,
         {(t1 / "real/sub/../../link/../x").string()},
         t1 / "real/x"},
    };
    std::vector<StartRequest> taken;
    InstanceChannel running(socket_);
    ASSERT_TRUE(running.Listen([&](const StartRequest& r) { taken.push_back(r); }));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        taken.clear();
        std::vector<std::string> argv = {c.starter.string()};
        argv.insert(argv.end(), c.words.begin(), c.words.end());
        std::map<std::string, std::string> extra;
        if (c.pwd != nullptr) {
            extra["PWD"] = (t1 / c.pwd).string();  // logical, as `cd link` leaves it
        }
        const testing::ProgramRun run = RunAnswering(argv, c.folder, extra);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !taken.empty(); }, kWaitMs)) << run.output;
        EXPECT_EQ(taken.front().file, c.chosen.string());
    }
}

// A Tarn whose window thread is stuck takes connections but answers none. A later start says
// so and ends; it neither takes the socket nor runs a second Tarn on the same tarn.ini.
TEST_F(StartTest, ALaterStartTellsOfATarnThatDoesNotAnswerAndStartsNoSecond) {
    const LocalListener stuck = LocalListener::Listen(Socket());
    ASSERT_TRUE(stuck);
    struct stat before {};
    ASSERT_EQ(::lstat(Socket().c_str(), &before), 0);
    const fs::path log = Base() / "later.log";
    const pid_t later = testing::StartProgram({kTarn.string(), (Files() / "a.txt").string()},
                                              Work(), Environment(), log);
    started_.push_back(later);
    const std::string told = "tarn: Tarn already runs in " + Work().string() +
                             " but does not answer. No second Tarn was started, since the two "
                             "would both write tarn.ini there. Close the Tarn that runs (or end "
                             "it if it hangs), then start Tarn again.\n";
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return testing::ReadFile(log).find(told) != std::string::npos; }, kWaitMs))
        << testing::ReadFile(log);
    struct stat after {};
    ASSERT_EQ(::lstat(Socket().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the running Tarn's socket was taken over";
}

// `tarn pipe` while Tarn runs: the running Tarn refuses the pipe without opening it, so it
// still answers the next start, which therefore never starts a Tarn of its own.
TEST_F(StartTest, APipeHandedOverNeverFreezesTheRunningTarn) {
    ASSERT_EQ(::mkfifo((Files() / "pipe").c_str(), 0600), 0);
    testing::WriteFile(Files() / "letter.txt", "Dear Bob\n");
    StartTarn();
    for (const char* name : {"pipe", "letter.txt", "pipe", "letter.txt"}) {
        SCOPED_TRACE(name);
        const testing::ProgramRun run = testing::RunProgram(
            {kTarn.string(), (Files() / name).string()}, Work(), Environment(), 15s);
        EXPECT_TRUE(run.finished) << "the later start did not end: " << run.output;
        EXPECT_EQ(run.exitCode, 0) << run.output;
    }
}

// Idle connections from the user's own programs, until the running Tarn has no file handle
// left: it neither spins on the socket that stays readable nor stops answering a real start.
TEST_F(StartTest, IdleConnectionsNeitherSpinTheRunningTarnNorShutOutAStart) {
    const pid_t tarn = StartTarn();
    // A start handed over and a connection closed for saying nothing, while handles are left:
    // the sanitizer build checks each kind of object once, by a test that needs a handle.
    InstanceChannel first(socket_);
    ASSERT_EQ(first.HandOver({}), InstanceChannel::HandedOver::Taken);
    {
        const LocalSocket silent = ConnectLocal(Socket(), 1000).socket;
        std::string ignored;
        ASSERT_TRUE(ReceiveUntil(silent, '\n', 10, kWaitMs, ignored) || ignored.empty());
    }
    // Room for a few more handles only: a new one takes the lowest free number.
    std::set<int> open;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(tarn) + "/fd")) {
        open.insert(std::stoi(entry.path().filename().string()));
    }
    int lowestFree = 0;
    while (open.contains(lowestFree)) {
        ++lowestFree;
    }
    rlimit low{};
    ASSERT_EQ(::prlimit(tarn, RLIMIT_NOFILE, nullptr, &low), 0);
    low.rlim_cur = static_cast<rlim_t>(lowestFree) + 4;
    ASSERT_EQ(::prlimit(tarn, RLIMIT_NOFILE, &low, nullptr), 0);

    std::vector<LocalSocket> idle;
    for (int i = 0; i < 100; ++i) {
        idle.push_back(ConnectLocal(Socket(), 1000).socket);
        ASSERT_TRUE(idle.back()) << i;
    }
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    const long before = TicksUsed(tarn);
    std::this_thread::sleep_for(2s);
    const long spent = TicksUsed(tarn) - before;
    // Waiting costs next to nothing (0 or 1 tick here); spinning on the socket cost 58 ticks of
    // these 200 on a busy machine.
    EXPECT_LT(spent, ticksPerSecond / 5) << "busy for " << spent << " ticks of 2 s";

    InstanceChannel later(socket_);
    EXPECT_EQ(later.HandOver({}), InstanceChannel::HandedOver::Taken)
        << testing::ReadFile(Base() / "tarn.log");
}

}  // namespace
}  // namespace tarn
