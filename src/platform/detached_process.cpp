#include "platform/detached_process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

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
    for (const auto& folder : searchPath) {
        auto candidate = folder / name;
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec) &&
            ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

std::vector<std::filesystem::path> SearchPathFolders() {
    std::vector<std::filesystem::path> folders;
    const char* path = std::getenv("PATH");
    std::string_view rest = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        // An empty entry would mean the current folder, which is never searched.
        if (!folder.empty() && folder.front() == '/') {
            folders.emplace_back(folder);
        }
        if (colon == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(colon + 1);
    }
    return folders;
}

}  // namespace tarn
