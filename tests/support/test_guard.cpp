// SPDX-License-Identifier: GPL-3.0-or-later
// Runs one test as a child subreaper, so that everything the test starts stays below this
// process however it detaches (a bus daemon, gpg-agent, a terminal's shell), and ends all of it
// when the test ends or when this process is told to stop: SIGTERM, SIGINT, SIGHUP, or the end
// of the process that started it. Exits as the test did. CTest starts every test through it.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/processes.h"

namespace {

using tarn::testing::ProcessStatus;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Every process below this one, zombies included, each listed after its parent.
std::vector<ProcessStatus> Descendants() {
    std::multimap<pid_t, ProcessStatus> byParent;
    for (const ProcessStatus& process : tarn::testing::RunningProcesses()) {
        byParent.emplace(process.parent, process);
    }
    std::vector<ProcessStatus> found;
    std::vector<pid_t> parents = {::getpid()};
    while (!parents.empty()) {
        const pid_t parent = parents.back();
        parents.pop_back();
        const auto [first, last] = byParent.equal_range(parent);
        for (auto child = first; child != last; ++child) {
            found.push_back(child->second);
            parents.push_back(child->second.pid);
        }
    }
    return found;
}

// Reaps every ended child; the test's wait status once it is among them.
void Reap(pid_t test, std::optional<int>& testStatus) {
    int status = 0;
    for (pid_t done; (done = ::waitpid(-1, &status, WNOHANG)) > 0;) {
        if (done == test) {
            testStatus = status;
        }
    }
}

std::string Named(const std::vector<ProcessStatus>& processes) {
    std::string names;
    for (const ProcessStatus& process : processes) {
        if (process.state != 'Z') {
            names += (names.empty() ? "" : ", ") + process.name + " (" +
                     std::to_string(process.pid) + ")";
        }
    }
    return names;
}

// Asks every process below this one to end, kills those still there after a grace period, and
// reaps them all, new ones included: a dying parent hands its children over to this process.
void EndDescendants(pid_t test, std::optional<int>& testStatus) {
    const auto kill = Clock::now() + 3s;
    const auto giveUp = kill + 10s;
    std::set<pid_t> asked;
    std::vector<ProcessStatus> left;
    for (;;) {
        Reap(test, testStatus);
        left = Descendants();
        if (left.empty() || Clock::now() >= giveUp) {
            break;
        }
        const bool killing = Clock::now() >= kill;
        // Zombies are left to their parents, which end too and hand them over to be reaped.
        for (const ProcessStatus& process : left) {
            if (process.state != 'Z' && (killing || asked.insert(process.pid).second)) {
                ::kill(process.pid, killing ? SIGKILL : SIGTERM);
            }
        }
        std::this_thread::sleep_for(20ms);
    }
    if (!left.empty()) {
        std::fprintf(stderr, "test guard: could not end %s\n", Named(left).c_str());
    }
}

[[noreturn]] void EndBySignal(int signal) {
    // The test has dumped its core already, if it did.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    std::_Exit(128 + signal);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s TEST [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
        std::perror("test guard: PR_SET_CHILD_SUBREAPER");
        return 2;
    }
    sigset_t awaited;
    sigemptyset(&awaited);
    for (const int signal : {SIGCHLD, SIGTERM, SIGINT, SIGHUP}) {
        sigaddset(&awaited, signal);
    }
    // SIGPIPE too: once CTest has gone, a report nobody reads must not end the guard before it
    // has ended the test.
    sigset_t blocked = awaited;
    sigaddset(&blocked, SIGPIPE);
    sigset_t before;
    ::sigprocmask(SIG_BLOCK, &blocked, &before);
    // CTest killed, or a run stopped from outside: its tests go with it.
    const pid_t starter = ::getppid();
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    const bool orphaned = ::getppid() != starter;

    const pid_t test = ::fork();
    if (test < 0) {
        std::perror("test guard: fork");
        return 2;
    }
    if (test == 0) {
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
        ::execvp(argv[1], argv + 1);
        std::fprintf(stderr, "test guard: cannot run %s: %s\n", argv[1], std::strerror(errno));
        std::_Exit(127);
    }

    std::optional<int> testStatus;
    int stoppedBy = orphaned ? SIGTERM : 0;
    while (stoppedBy == 0 && !testStatus) {
        siginfo_t info{};
        if (::sigwaitinfo(&awaited, &info) < 0) {
            continue;
        }
        if (info.si_signo == SIGCHLD) {
            Reap(test, testStatus);
        } else {
            stoppedBy = info.si_signo;
        }
    }

    const std::string left = Named(Descendants());
    if (stoppedBy != 0) {
        std::fprintf(stderr, "test guard: stopped by SIG%s; ending %s\n", sigabbrev_np(stoppedBy),
                     left.c_str());
    } else if (!left.empty()) {
        std::fprintf(stderr, "test guard: the test left running: %s; ending them\n", left.c_str());
    }
    EndDescendants(test, testStatus);
    if (stoppedBy == 0 && testStatus && WIFEXITED(*testStatus)) {
        return WEXITSTATUS(*testStatus);
    }
    EndBySignal(stoppedBy != 0 ? stoppedBy : testStatus ? WTERMSIG(*testStatus) : SIGKILL);
}
