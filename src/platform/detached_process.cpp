// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/detached_process.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>

extern char** environ;

namespace tarn {

namespace {

namespace fs = std::filesystem;

// Debian 12's <sys/pidfd.h> declares pidfd_open without C linkage, so the call is made here.
int PidFd(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

// A started program whose end has not been collected yet.
struct Child {
    pid_t pid = 0;
    int pidfd = -1;  // -1 where the kernel gave none: such a child is looked at every so often
    std::function<void(int)> ended;
};

// Blocks every signal in the calling thread while it lives; a thread made meanwhile keeps them
// blocked.
class AllSignalsBlocked {
  public:
    AllSignalsBlocked() {
        sigset_t all;
        ::sigfillset(&all);
        ::pthread_sigmask(SIG_SETMASK, &all, &previous_);
    }
    ~AllSignalsBlocked() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    AllSignalsBlocked(const AllSignalsBlocked&) = delete;
    AllSignalsBlocked& operator=(const AllSignalsBlocked&) = delete;

  private:
    sigset_t previous_{};
};

// Collects the end of every started program on one thread, woken by the kernel through a pidfd
// when one ends: no program stays a zombie and no thread is kept per program. A pidfd also
// means a program reaped by someone else (a test's waitpid(-1)) is never mistaken for another
// that got its pid later.
class Reaper {
  public:
    // Never destroyed: its thread may still be waiting when the program ends.
    static Reaper& Shared() {
        static Reaper* const reaper = new Reaper;
        return *reaper;
    }

    void Watch(pid_t pid, std::function<void(int)> ended) {
        const int pidfd = PidFd(pid);
        {
            const std::lock_guard lock(mutex_);
            handedOver_.push_back({pid, pidfd, std::move(ended)});
        }
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
    }

  private:
    // The thread blocks every signal, so that signals meant for the program reach its own
    // threads.
    Reaper() : wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
        const AllSignalsBlocked blocked;
        std::thread([this] { Run(); }).detach();
    }

    [[noreturn]] void Run() {
        std::vector<Child> children;
        std::vector<pollfd> polled;
        for (;;) {
            polled.assign(1, {wake_, POLLIN, 0});
            bool looking = wake_ < 0;
            for (const Child& child : children) {
                polled.push_back({child.pidfd, POLLIN, 0});  // poll passes over a -1
                looking = looking || child.pidfd < 0;
            }
            // Whatever woke it (a hand-over, an end, a signal, a failure), every child is
            // looked at again.
            ::poll(polled.data(), polled.size(), looking ? 100 : -1);
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t drained = ::read(wake_, &count, sizeof count);
            TakeHandedOver(children);
            std::erase_if(children, [](Child& child) { return Collected(child); });
        }
    }

    void TakeHandedOver(std::vector<Child>& children) {
        const std::lock_guard lock(mutex_);
        for (Child& child : handedOver_) {
            children.push_back(std::move(child));
        }
        handedOver_.clear();
    }

    // True when the child has ended (or is no longer ours) and its `ended` has been called.
    static bool Collected(Child& child) {
        siginfo_t info{};
        const int waited =
            child.pidfd >= 0
                ? ::waitid(P_PIDFD, static_cast<id_t>(child.pidfd), &info, WEXITED | WNOHANG)
                : ::waitid(P_PID, static_cast<id_t>(child.pid), &info, WEXITED | WNOHANG);
        if (waited == 0 && info.si_pid == 0) {
            return false;
        }
        if (waited < 0 && errno == EINTR) {
            return false;
        }
        if (waited < 0 && errno == EINVAL && child.pidfd >= 0) {
            // A kernel with pidfd_open but not yet waitid on one: looked at by pid instead.
            ::close(child.pidfd);
            child.pidfd = -1;
            return false;
        }
        if (child.pidfd >= 0) {
            ::close(child.pidfd);
        }
        if (child.ended) {
            child.ended(waited == 0 && info.si_code == CLD_EXITED ? info.si_status : -1);
        }
        return true;
    }

    const int wake_;
    std::mutex mutex_;
    std::vector<Child> handedOver_;
};

DetachedStart Failed(std::string step, int error) {
    return {0, std::move(step), error};
}

// posix_spawn gives one errno for the working folder and the exec alike; a folder that cannot be
// entered now is taken as the step that failed.
std::string FailedStep(const std::string& program, const fs::path& folder) {
    struct stat st {};
    if (!folder.empty() && (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
                            ::access(folder.c_str(), X_OK) != 0)) {
        return "entering the working folder " + folder.string();
    }
    return "running " + program;
}

// The attributes of a clean start: a session of its own, so the program outlives ours and its
// terminal; every signal at its default (an ignored one would stay ignored across exec) and
// none blocked.
int PrepareAttributes(posix_spawnattr_t& attributes) {
    sigset_t all;
    sigset_t none;
    ::sigfillset(&all);
    ::sigemptyset(&none);
    const short flags = POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    int error = posix_spawnattr_setflags(&attributes, flags);
    if (error == 0) {
        error = posix_spawnattr_setsigdefault(&attributes, &all);
    }
    if (error == 0) {
        error = posix_spawnattr_setsigmask(&attributes, &none);
    }
    return error;
}

// Our environment with each changed variable replaced or left out.
std::vector<std::string> ChangedEnvironment(const EnvironmentChanges& changes) {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view variable(*entry);
        const std::string_view name = variable.substr(0, variable.find('='));
        if (std::none_of(changes.begin(), changes.end(),
                         [&](const auto& change) { return change.first == name; })) {
            variables.emplace_back(variable);
        }
    }
    for (const auto& [name, value] : changes) {
        if (value) {
            variables.push_back(name + "=" + *value);
        }
    }
    return variables;
}

DetachedStart Spawn(const std::vector<std::string>& argv, const fs::path& folder,
                    const EnvironmentChanges& changes) {
    if (argv.empty() || argv.front().empty()) {
        return Failed("naming the program", EINVAL);
    }
    std::vector<char*> words;
    words.reserve(argv.size() + 1);
    for (const std::string& word : argv) {
        words.push_back(const_cast<char*>(word.c_str()));
    }
    words.push_back(nullptr);
    const std::vector<std::string> variables = ChangedEnvironment(changes);
    std::vector<char*> environment;
    environment.reserve(variables.size() + 1);
    for (const std::string& variable : variables) {
        environment.push_back(const_cast<char*>(variable.c_str()));
    }
    environment.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_init(&actions);
    int error = PrepareAttributes(attributes);
    if (error == 0 && !folder.empty()) {
        error = posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    }
    pid_t pid = 0;
    const bool prepared = error == 0;
    if (prepared) {
        error = posix_spawn(&pid, words.front(), &actions, &attributes, words.data(),
                            environment.data());
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (!prepared) {
        return Failed("preparing the start of " + argv.front(), error);
    }
    if (error != 0) {
        return Failed(FailedStep(argv.front(), folder), error);
    }
    return {pid, {}, 0};
}

DetachedStart Start(const std::vector<std::string>& argv, std::function<void(int)> ended,
                    const fs::path& folder, const EnvironmentChanges& changes) {
    const DetachedStart started = Spawn(argv, folder, changes);
    if (!started) {
        std::fprintf(stderr, "%s: cannot start a program: %s: %s\n", program_invocation_short_name,
                     started.failedStep.c_str(), std::strerror(started.error));
        return started;
    }
    try {
        Reaper::Shared().Watch(started.pid, std::move(ended));
    } catch (const std::system_error& error) {
        // No thread could be made to collect it: it runs, and stays a zombie when it ends.
        std::fprintf(stderr, "%s: cannot watch a started program: %s\n",
                     program_invocation_short_name, error.what());
    }
    return started;
}

}  // namespace

DetachedStart StartDetached(const std::vector<std::string>& argv, const fs::path& folder,
                            const EnvironmentChanges& changes) {
    return Start(argv, {}, folder, changes);
}

DetachedStart StartWatched(const std::vector<std::string>& argv, std::function<void(int)> ended,
                           const fs::path& folder) {
    return Start(argv, std::move(ended), folder, {});
}

}  // namespace tarn
