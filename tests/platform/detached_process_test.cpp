// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/detached_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>

#include "support/processes.h"
#include "support/temp_dir.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::TempDir;

// The helper writes its report to its first argument, renames it to that name plus ".done", and
// ends with its second argument as exit status.
const std::string kChildReport = TARN_CHILD_REPORT_PATH;

// What the helper wrote of itself.
struct ChildState {
    std::string cwd;
    pid_t pid = 0;
    // Equal to pid when the process leads its own session.
    pid_t session = 0;
    std::uint64_t blocked = 0;  // bit n-1 stands for signal n
    std::uint64_t ignored = 0;
};

// The signals from 32 up to SIGRTMIN belong to the C library, which posix_spawn leaves ignored
// in the child; a program of the same library sets them up again itself.
std::uint64_t LibrarySignals() {
    std::uint64_t mask = 0;
    // Signal n goes to bit n-1, as in the masks of /proc. With SIGRTMIN at 34, signals 32 and 33
    // give 0x180000000.
    for (int signal = 32; signal < SIGRTMIN; ++signal) {
        mask |= std::uint64_t{1} << (signal - 1);
    }
    return mask;
}

std::optional<ChildState> AwaitReport(const fs::path& report) {
    const fs::path done = report.string() + ".done";
    // Waits up to 400 * 25 ms, ten seconds. The file gets this name only by rename after it was
    // closed, so once it exists it is complete.
    for (int i = 0; i < 400 && !fs::exists(done); ++i) {
        std::this_thread::sleep_for(25ms);
    }
    std::istringstream lines(testing::ReadFile(done));
    ChildState state;
    std::string label;
    std::string blocked;
    std::string ignored;
    // The folder is read as a whole line because it may hold blanks. The labels are read and
    // dropped, so this relies on SigBlk coming before SigIgn, the order in which /proc lists them.
    if (!std::getline(lines, state.cwd) ||
        !(lines >> state.pid >> state.session >> label >> blocked >> label >> ignored)) {
        return std::nullopt;
    }
    // The masks are hexadecimal without a 0x prefix, so the base has to be given.
    state.blocked = std::stoull(blocked, nullptr, 16);
    state.ignored = std::stoull(ignored, nullptr, 16);
    return state;
}

// True once pid has left the process table, that is, was reaped; a zombie stays listed.
bool GoneWithin(pid_t pid, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The process is looked up before the clock, so even a limit of zero gets one look.
    while (testing::ReadProcessStatus(pid)) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

std::size_t ThreadCount() {
    std::size_t count = 0;
    // Linux keeps one folder here for each thread of the process.
    for ([[maybe_unused]] const auto& task : fs::directory_iterator("/proc/self/task")) {
        ++count;
    }
    return count;
}

// Ignores and blocks signals in this thread for its lifetime, as a program's own handling
// might when it starts something.
class NoisySignalState {
  public:
    // Signal actions belong to the whole process, the mask only to the calling thread. The object
    // must therefore be destroyed on the thread that made it, or the old mask would be set on
    // another one.
    NoisySignalState() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        for (const int signal : kIgnored) {
            ::sigaction(signal, &ignore, &old_[signal]);
        }
        sigset_t blocked;
        ::sigemptyset(&blocked);
        ::sigaddset(&blocked, SIGUSR2);
        ::sigaddset(&blocked, SIGTERM);
        ::pthread_sigmask(SIG_BLOCK, &blocked, &oldMask_);
    }
    ~NoisySignalState() {
        for (const int signal : kIgnored) {
            ::sigaction(signal, &old_[signal], nullptr);
        }
        ::pthread_sigmask(SIG_SETMASK, &oldMask_, nullptr);
    }
    NoisySignalState(const NoisySignalState&) = delete;
    NoisySignalState& operator=(const NoisySignalState&) = delete;

  private:
    // Ignoring SIGCHLD has an effect of its own: children that end meanwhile leave no zombie and
    // no status to wait for. Keep the object's life to the start itself.
    static constexpr int kIgnored[] = {SIGPIPE, SIGINT, SIGQUIT, SIGHUP, SIGUSR1, SIGCHLD};
    // Indexed by signal number, hence NSIG entries; only the slots of kIgnored are filled and
    // restored.
    struct sigaction old_[NSIG] {};
    sigset_t oldMask_{};
};

TEST(DetachedProcess, RunsInItsFolderInANewSessionWithCleanSignalsAndIsReaped) {
    TempDir folder;
    TempDir reports;
    const fs::path report = reports / "state";
    const auto before = fs::current_path();
    DetachedStart started;
    {
        // Lives just for the start, so that the child would inherit the ignored and blocked
        // signals if StartDetached did not reset them, while the checks below run with the test's
        // own state again.
        const NoisySignalState noisy;
        started = StartDetached({kChildReport, report.string()}, folder.path());
    }
    ASSERT_TRUE(started) << started.failedStep;
    EXPECT_EQ(started.failedStep, "");
    EXPECT_EQ(fs::current_path(), before);

    const auto state = AwaitReport(report);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->cwd, folder.path().string());
    // The pid handed back is that of the program itself, not of a process in between.
    EXPECT_EQ(state->pid, started.pid);
    EXPECT_EQ(state->session, started.pid) << "not the leader of a session of its own";
    EXPECT_NE(state->session, ::getsid(0));
    EXPECT_EQ(state->ignored & ~LibrarySignals(), 0u) << std::hex << state->ignored;
    // An inherited mask would show here: SIGUSR2 and SIGTERM are 12 and 15 on common Linux
    // platforms, which gives 0x4800.
    EXPECT_EQ(state->blocked, 0u) << std::hex << state->blocked;
    EXPECT_TRUE(GoneWithin(started.pid, 5s)) << "left as a zombie";
}

TEST(DetachedProcess, WatchedProgramsReportTheirEndFromOneThread) {
    TempDir reports;
    // -2 stands for "not told yet": an exit status is 0 to 255, and an end by signal is reported
    // as -1. Atomic because the callback may run on another thread.
    std::atomic<int> status = -2;
    const auto started = StartWatched({kChildReport, (reports / "a").string(), "7"},
                                      [&status](int ended) { status = ended; });
    ASSERT_TRUE(started);
    for (int i = 0; i < 400 && status == -2; ++i) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(status, 7);

    // Programs that keep running, and one whose end comes by a signal.
    const std::size_t threads = ThreadCount();
    // The threads were counted after the first watched program, so a thread that watching needs
    // once is already in the number; eight more programs must not raise it.
    std::vector<pid_t> sleepers;
    std::atomic<int> killed = -2;
    for (int i = 0; i < 8; ++i) {
        const auto sleeper =
            StartWatched({"/bin/sleep", "30"}, [&killed](int ended) { killed = ended; });
        ASSERT_TRUE(sleeper);
        sleepers.push_back(sleeper.pid);
    }
    EXPECT_EQ(ThreadCount(), threads) << "a thread was made for a program";
    for (const pid_t pid : sleepers) {
        ::kill(pid, SIGKILL);
    }
    for (const pid_t pid : sleepers) {
        EXPECT_TRUE(GoneWithin(pid, 5s)) << pid << " left as a zombie";
    }
    EXPECT_EQ(killed, -1);
}

TEST(DetachedProcess, AFailedStartSaysWhichStepAndWhy) {
    TempDir folder;
    const fs::path text = folder / "not-a-program";
    testing::WriteFile(text, "just text, no interpreter line\n");
    // Executable but without a #! line, so the kernel refuses it with ENOEXEC. The file "plain" is
    // the reverse: it has the line but is given no permission to run, which ends in EACCES.
    fs::permissions(text, fs::perms::owner_all);
    const fs::path plain = folder / "plain";
    testing::WriteFile(plain, "#!/bin/sh\n");

    const struct {
        const char* what;
        std::vector<std::string> argv;
        fs::path folder;
        std::string step;
        int error;
    } cases[] = {
        {"no such program", {"/no/such/program"}, {}, "running /no/such/program", ENOENT},
        {"a text file", {text.string()}, {}, "running " + text.string(), ENOEXEC},
        {"a file that may not be run", {plain.string()}, {}, "running " + plain.string(), EACCES},
        {"a folder", {folder.path().string()}, {}, "running " + folder.path().string(), EACCES},
        {"no such folder",
         {kChildReport, (folder / "r").string()},
         folder / "gone",
         "entering the working folder " + (folder / "gone").string(),
         ENOENT},
        {"no words", {}, {}, "naming the program", EINVAL},
    };
    std::atomic<int> toldEnds = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::testing::internal::CaptureStderr();
        const DetachedStart started = StartDetached(c.argv, c.folder);
        // Both ways of starting get the same arguments and must fail alike, each writing one line
        // to stderr; that is why the captured text is compared with the line twice.
        const DetachedStart watched = StartWatched(
            c.argv, [&toldEnds](int) { ++toldEnds; }, c.folder);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(started);
        EXPECT_EQ(started.pid, 0);
        EXPECT_EQ(started.failedStep, c.step);
        EXPECT_EQ(started.error, c.error) << std::strerror(started.error);
        EXPECT_FALSE(watched);
        const std::string line = std::string(program_invocation_short_name) +
                                 ": cannot start a program: " + c.step + ": " +
                                 std::strerror(c.error) + "\n";
        EXPECT_EQ(said, line + line);
    }
    // The helper did not run in some other folder after the wanted one could not be entered.
    EXPECT_FALSE(fs::exists(folder / "r.done"));
    // A start that failed has no end to tell: the end of one started after them all comes alone.
    std::atomic<int> status = -2;
    ASSERT_TRUE(StartWatched({kChildReport, (folder / "last").string(), "5"},
                             [&status](int ended) { status = ended; }));
    for (int i = 0; i < 400 && status == -2; ++i) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(status, 5);
    // Checked only after the last program's end has arrived, which gives a stray callback from the
    // failed starts time to show up.
    EXPECT_EQ(toldEnds, 0);
}

}  // namespace
}  // namespace tarn
