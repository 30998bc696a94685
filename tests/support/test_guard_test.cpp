// SPDX-License-Identifier: GPL-3.0-or-later
// The guard every test runs under: however a test ends or is stopped, nothing it started is
// left running.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <thread>

#include "support/processes.h"
#include "support/temp_dir.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ReadFile;

const std::string kGuard = TARN_TEST_GUARD_PATH;

// A test that starts a tree as the display tests do: a child, a child that detaches into a
// session of its own and leaves its parent (as a bus daemon does), and a shell and its child
// that ignore SIGTERM. Each writes its pid to `pids`; "ready" follows once all four are there.
std::string TreeScript(const fs::path& pids, const std::string& then) {
    std::string script = R"(sleep 300 & echo $! >>PIDS
sh -c 'setsid sleep 300 & echo $! >>PIDS' &
sh -c 'trap "" TERM; echo $$ >>PIDS; sleep 300 & echo $! >>PIDS; wait' &
until [ $(wc -l <PIDS) -ge 4 ]; do sleep 0.05; done
echo ready >>PIDS
)";
    const std::string quoted = "\"" + pids.string() + "\"";
    for (auto at = script.find("PIDS"); at != std::string::npos;
         at = script.find("PIDS", at + quoted.size())) {
        script.replace(at, 4, quoted);
    }
    return script + then;
}

std::vector<pid_t> PidsIn(const fs::path& file) {
    std::vector<pid_t> pids;
    std::istringstream lines(ReadFile(file));
    for (std::string line; std::getline(lines, line);) {
        if (line != "ready") {
            pids.push_back(static_cast<pid_t>(std::stol(line)));
        }
    }
    return pids;
}

bool AwaitReady(const fs::path& pids) {
    for (auto deadline = std::chrono::steady_clock::now() + 20s;
         std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(20ms)) {
        if (ReadFile(pids).find("ready") != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The pids of the list that still name a process (a zombie counts: nobody reaped it).
std::vector<pid_t> StillThere(const std::vector<pid_t>& pids) {
    std::vector<pid_t> there;
    for (const pid_t pid : pids) {
        if (testing::ReadProcessStatus(pid)) {
            there.push_back(pid);
        }
    }
    return there;
}

std::vector<pid_t> AwaitGone(const std::vector<pid_t>& pids, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!StillThere(pids).empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(20ms);
    }
    return StillThere(pids);
}

// The guard's wait status, once it has ended within limit.
std::optional<int> AwaitStatus(pid_t guard, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        if (::waitpid(guard, &status, WNOHANG) == guard) {
            return status;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(20ms);
    }
}

class TestGuard : public ::testing::Test {
  protected:
    pid_t StartGuarded(const std::string& script) {
        return testing::StartProgram({kGuard, "/bin/sh", "-c", script}, own.path(), {},
                                     own / "guard.log");
    }

    void TearDown() override {
        // Whatever a failing case left, ended before the next.
        for (const pid_t pid : StillThere(PidsIn(own / "pids"))) {
            ::kill(pid, SIGKILL);
        }
    }

    testing::TempDir own;
};

TEST_F(TestGuard, StoppingItEndsTheTestAndEverythingTheTestStarted) {
    const pid_t guard = StartGuarded(TreeScript(own / "pids", "wait"));
    ASSERT_GT(guard, 0);
    ASSERT_TRUE(AwaitReady(own / "pids")) << ReadFile(own / "guard.log");
    const std::vector<pid_t> tree = PidsIn(own / "pids");
    ASSERT_EQ(tree.size(), 4u);

    ::kill(guard, SIGTERM);
    const std::optional<int> status = AwaitStatus(guard, 30s);
    if (!status) {
        testing::KillGroup(guard);
    }
    ASSERT_TRUE(status) << "the guard did not end";
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << *status;
    EXPECT_EQ(AwaitGone(tree, 5s), std::vector<pid_t>{}) << ReadFile(own / "guard.log");
    const std::string log = ReadFile(own / "guard.log");
    EXPECT_NE(log.find("test guard: stopped by SIGTERM; ending "), std::string::npos) << log;
    for (const pid_t pid : tree) {
        EXPECT_NE(log.find(" (" + std::to_string(pid) + ")"), std::string::npos) << log;
    }
}

TEST_F(TestGuard, WhatAFinishedTestLeftRunningIsEndedAndNamed) {
    const pid_t guard = StartGuarded(TreeScript(own / "pids", "exit 3"));
    ASSERT_GT(guard, 0);
    const std::optional<int> status = AwaitStatus(guard, 30s);
    if (!status) {
        testing::KillGroup(guard);
    }
    ASSERT_TRUE(status) << "the guard did not end";
    EXPECT_EQ(testing::ExitCodeOf(*status), 3);
    const std::vector<pid_t> tree = PidsIn(own / "pids");
    ASSERT_EQ(tree.size(), 4u);
    EXPECT_EQ(StillThere(tree), std::vector<pid_t>{});
    const std::string log = ReadFile(own / "guard.log");
    EXPECT_NE(log.find("the test left running: "), std::string::npos) << log;
    for (const pid_t pid : tree) {
        EXPECT_NE(log.find(" (" + std::to_string(pid) + ")"), std::string::npos) << log;
    }
}

TEST_F(TestGuard, ItEndsAsTheTestEnded) {
    struct Case {
        const char* script;
        int exitCode;
        int signal;
    };
    for (const Case& c : {Case{"exit 0", 0, 0}, Case{"exit 1", 1, 0},
                          Case{"kill -SEGV $$", -1, SIGSEGV}, Case{"kill -ABRT $$", -1, SIGABRT}}) {
        SCOPED_TRACE(c.script);
        const pid_t guard = StartGuarded(c.script);
        ASSERT_GT(guard, 0);
        const std::optional<int> status = AwaitStatus(guard, 30s);
        ASSERT_TRUE(status);
        EXPECT_EQ(testing::ExitCodeOf(*status), c.exitCode);
        EXPECT_EQ(WIFSIGNALED(*status) ? WTERMSIG(*status) : 0, c.signal);
    }
}

TEST_F(TestGuard, WhenWhatStartedItEndsTheTestEndsTooThoughNobodyReadsItsReports) {
    // A shell stands in for CTest: it starts the guard with its reports going to a pipe, and
    // while the test runs, the pipe's reader ends and then the shell itself.
    const std::string starter =
        "mkfifo reports\n"
        "sleep 300 <reports & reader=$!\n"
        "\"$1\" /bin/sh -c \"$0\" 2>reports & echo $! >guard\n"
        "until grep -qs ready pids; do sleep 0.05; done\n"
        "kill $reader; wait $reader";
    const auto started = testing::RunProgram(
        {"/bin/sh", "-c", starter, TreeScript(own / "pids", "wait"), kGuard}, own.path(), {}, 20s);
    ASSERT_TRUE(started.finished) << started.output;
    const std::vector<pid_t> tree = PidsIn(own / "pids");
    ASSERT_EQ(tree.size(), 4u);
    EXPECT_EQ(AwaitGone(tree, 20s), std::vector<pid_t>{});
    // Its own end is reaped by whoever adopted it.
    const pid_t guard = static_cast<pid_t>(std::stol(ReadFile(own / "guard")));
    std::optional<testing::ProcessStatus> left;
    for (auto deadline = std::chrono::steady_clock::now() + 5s;
         (left = testing::ReadProcessStatus(guard)) && left->state != 'Z' &&
         std::chrono::steady_clock::now() < deadline;) {
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(!left || left->state == 'Z') << "the guard still runs";
}

}  // namespace
}  // namespace tarn
