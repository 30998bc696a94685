// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <random>
#include <thread>
#include <vector>

#include "saved_file.h"
#include "support/printers.h"
#include "support/temp_dir.h"

namespace tarn::proof {
namespace {

using tarn::testing::NamesStartingWith;
using tarn::testing::ReadFile;
using tarn::testing::TempDir;

constexpr int kKills = 1000;

// Saves the file over and over, alternating its two contents, until it is killed. It writes a
// byte when it starts and one after each save, so that the test can place its kills after any
// number of saves, however fast or slow this machine is.
[[noreturn]] void SaveUntilKilled(const SavedFile& file, const std::filesystem::path& workDir,
                                  int progressFd) {
    // A bound in case nobody kills it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool longVersion = true;
    while (::write(progressFd, "s", 1) == 1 && std::chrono::steady_clock::now() < end) {
        if (file.save(longVersion, workDir)) {
            ::_exit(1);
        }
        longVersion = !longVersion;
    }
    ::_exit(0);
}

// The save loop in a child process, killed and reaped at the latest when this goes away.
class SaveLoop {
  public:
    SaveLoop(const SavedFile& file, const std::filesystem::path& workDir) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            return;
        }
        readEnd_ = fds[0];
        pid_ = ::fork();
        if (pid_ == 0) {
            SaveUntilKilled(file, workDir, fds[1]);
        }
        ::close(fds[1]);
    }
    ~SaveLoop() {
        if (pid_ > 0) {
            KillAndReap();
        }
        if (readEnd_ >= 0) {
            ::close(readEnd_);
        }
    }
    SaveLoop(const SaveLoop&) = delete;
    SaveLoop& operator=(const SaveLoop&) = delete;

    // True once the child has started and then finished `saves` saves; `longestSave` becomes
    // the longest of them, and stays as it was when there were none.
    bool WaitForSaves(int saves, std::chrono::milliseconds limit,
                      std::chrono::microseconds& longestSave) const {
        if (pid_ <= 0) {
            return false;
        }
        auto last = std::chrono::steady_clock::now();
        std::chrono::microseconds longest(0);
        for (int i = 0; i <= saves; ++i) {
            pollfd progress{readEnd_, POLLIN, 0};
            char byte = 0;
            if (::poll(&progress, 1, static_cast<int>(limit.count())) != 1 ||
                ::read(readEnd_, &byte, 1) != 1) {
                return false;
            }
            const auto now = std::chrono::steady_clock::now();
            if (i > 0) {
                longest = std::max(
                    longest, std::chrono::duration_cast<std::chrono::microseconds>(now - last));
            }
            last = now;
        }
        if (saves > 0) {
            longestSave = longest;
        }
        return true;
    }

    // The child's wait status.
    int KillAndReap() {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

  private:
    pid_t pid_ = -1;
    int readEnd_ = -1;
};

std::vector<std::string> SortedEntries(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The temporary files that killed saves left beside the file, sorted.
std::vector<std::string> LeftoversOf(const std::filesystem::path& dir, const SavedFile& file) {
    std::vector<std::string> names = NamesStartingWith(dir, std::string(file.fileName) + ".new");
    std::sort(names.begin(), names.end());
    return names;
}

class InterruptedSave : public ::testing::TestWithParam<const SavedFile*> {};

// Kills a save at random moments: the file must always read as one whole content, never part
// of one, and a later save must still work whatever the kill left behind.
TEST_P(InterruptedSave, LeavesTheOldOrTheNewFileWhole) {
    const SavedFile& file = *GetParam();
    TempDir dir;
    const std::filesystem::path path = dir / file.fileName;
    const std::string shortText = file.text(false);
    const std::string longText = file.text(true);
    ASSERT_EQ(file.save(false, dir.path()), std::nullopt);

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> finishedSaves(0, 3);
    // The kills spread over the longest save the last loop made and as long again, whatever the
    // file system takes: on tmpfs a short save takes microseconds and a long one a millisecond,
    // and kills within a fixed millisecond then nearly always found the same content. Only the
    // last loop's saves count, so one save slowed by a loaded machine slows one kill, not all.
    std::chrono::microseconds longestSave(1000);
    int shortSeen = 0;
    int longSeen = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SaveLoop loop(file, dir.path());
        ASSERT_TRUE(loop.WaitForSaves(finishedSaves(random), std::chrono::seconds(10), longestSave))
            << "the save loop did not go on";
        std::uniform_int_distribution<long> delayMicroseconds(0, 2 * longestSave.count());
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        const int status = loop.KillAndReap();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the save loop ended by itself after kill " << kill << ", so a save failed";

        const std::string now = ReadFile(path);
        ASSERT_TRUE(now == shortText || now == longText)
            << "after kill " << kill << " the file holds " << now.size()
            << " bytes that are neither the old nor the new content";
        ++(now == shortText ? shortSeen : longSeen);
    }
    // A killed save cannot remove its own temporary file, and no later save may take another's.
    const std::vector<std::string> leftovers = LeftoversOf(dir.path(), file);
    std::cout << file.fileName << ": " << kKills << " kills, short content " << shortSeen
              << " times, long content " << longSeen << " times, temporary files left "
              << leftovers.size() << "\n";
    // Kills that always landed at the same step of the loop would prove little.
    EXPECT_GT(shortSeen, 0);
    EXPECT_GT(longSeen, 0);

    ASSERT_EQ(file.save(true, dir.path()), std::nullopt);
    EXPECT_EQ(ReadFile(path), longText);
    std::vector<std::string> expected = leftovers;
    expected.push_back(file.fileName);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(SortedEntries(dir.path()), expected) << "the last save left a file of its own";
}

INSTANTIATE_TEST_SUITE_P(Files, InterruptedSave, ::testing::Values(&kSettingsFile, &kScriptFile),
                         [](const auto& param) { return std::string(param.param->name); });

}  // namespace
}  // namespace tarn::proof
