// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/program_output.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/owned_fd.h"

// Runs a program and collects its standard output through a pipe. ReadProgramOutput makes the
// pipe, has Spawn start the child with the write end as its output, then reads until the output
// ends or passes the limit. Once a child has started, it is waited for on every path. Its exit
// status is not looked at, so a program that fails still yields what it wrote.
extern char** environ;

namespace tarn {

namespace {

// Spawn actions and attributes, released however the start goes.
class SpawnSetup {
  public:
    SpawnSetup() {
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup() {
        ::posix_spawn_file_actions_destroy(&actions);
        ::posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawn_file_actions_t actions{};
    posix_spawnattr_t attributes{};
};

pid_t Spawn(const std::vector<std::string>& argv, int output) {
    SpawnSetup setup;
    ::posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(&setup.actions, output, STDOUT_FILENO);
    ::posix_spawn_file_actions_addopen(&setup.actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // A session of its own: no controlling terminal to ask on, and none of our signals.
    sigset_t none;
    ::sigemptyset(&none);
    ::posix_spawnattr_setsigmask(&setup.attributes, &none);
    ::posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
    // These pointers lead into argv's own strings, so argv must stay unchanged until the spawn
    // call returns. The list has to end with a null pointer.
    std::vector<char*> words;
    for (const std::string& word : argv) {
        words.push_back(const_cast<char*>(word.c_str()));
    }
    words.push_back(nullptr);
    pid_t pid = 0;
    return ::posix_spawnp(&pid, words[0], &setup.actions, &setup.attributes, words.data(),
                          environ) == 0
               ? pid
               : 0;
}

}  // namespace

std::optional<std::string> ReadProgramOutput(const std::vector<std::string>& argv,
                                             std::size_t limit) {
    if (argv.empty()) {
        return std::nullopt;
    }
    int ends[2];
    // Close-on-exec keeps both ends out of started programs; the child's copy on standard output,
    // made by dup2, lacks the flag and stays open.
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    OwnedFd reading(ends[0]);
    pid_t pid = 0;
    {
        // Closed at the end of this block, before reading starts: while our own write end stayed
        // open, read would never report the end.
        OwnedFd writing(ends[1]);
        pid = Spawn(argv, writing.get());
    }
    if (pid <= 0) {
        return std::nullopt;
    }
    std::string output;
    bool tooLong = false;
    char buffer[65536];
    while (true) {
        const ssize_t got = ::read(reading.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        // Checked before appending, so output never grows past limit: with a limit of 10 and 8
        // bytes held, 2 more fit and 3 end the run.
        if (output.size() + static_cast<std::size_t>(got) > limit) {
            tooLong = true;
            ::kill(pid, SIGKILL);
            break;
        }
        output.append(buffer, static_cast<std::size_t>(got));
    }
    int status = 0;
    // Needed after a kill too, or the child would remain as a zombie; a signal that interrupts the
    // wait only restarts it.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (tooLong) {
        return std::nullopt;
    }
    return output;
}

}  // namespace tarn
