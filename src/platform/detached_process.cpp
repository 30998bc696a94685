#include "platform/detached_process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "platform/program_search.h"

extern char** environ;

namespace tarn {

bool StartDetached(const std::vector<std::string>& argv) {
    return StartWatched(argv, {});
}

bool StartWatched(const std::vector<std::string>& argv, std::function<void(int)> ended) {
    if (argv.empty()) {
        return false;
    }
    std::vector<char*> words;
    words.reserve(argv.size() + 1);
    for (const std::string& word : argv) {
        words.push_back(const_cast<char*>(word.c_str()));
    }
    words.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    const int failed =
        posix_spawn(&pid, argv.front().c_str(), nullptr, &attributes, words.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) {
        return false;
    }
    // Nothing waits for the program, but its exit status must still be collected.
    std::thread([pid, ended = std::move(ended)] {
        int status = 0;
        const pid_t done = waitpid(pid, &status, 0);
        if (ended) {
            ended(done == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        }
    }).detach();
    return true;
}

std::filesystem::path FindProgram(const std::string& name,
                                  const std::vector<std::filesystem::path>& searchPath) {
    return LocateProgramIn(name, searchPath).path;
}

std::vector<std::filesystem::path> SearchPathFolders() {
    return AbsoluteFolders(SearchPathVariable());
}

}  // namespace tarn
