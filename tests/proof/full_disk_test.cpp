// SPDX-License-Identifier: GPL-3.0-or-later
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "saved_file.h"
#include "support/printers.h"
#include "support/temp_dir.h"

namespace tarn::proof {
namespace {

using tarn::testing::ReadFile;
using tarn::testing::TempDir;

// How the child's save ended, as its exit code.
enum SaveResult { kGaveTheSaveMessage = 0, kSucceeded = 1, kGaveAnotherMessage = 2 };

// Saves in a child process whose files may grow to at most limit bytes, as on a disk with that
// much room left. SIGXFSZ is ignored there so the write fails with EFBIG instead.
int SaveWithRoomFor(rlim_t limit, const SavedFile& file, bool longVersion,
                    const std::filesystem::path& workDir) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const rlimit room{limit, limit};
        if (::setrlimit(RLIMIT_FSIZE, &room) != 0 || ::signal(SIGXFSZ, SIG_IGN) == SIG_ERR) {
            ::_exit(3);
        }
        const auto message = file.save(longVersion, workDir);
        ::_exit(!message                   ? kSucceeded
                : *message == file.failure ? kGaveTheSaveMessage
                                           : kGaveAnotherMessage);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct FullDiskCase {
    const SavedFile* file;
    bool oldIsLong;
    rlim_t room;  // bytes; the new content always needs more
};

void PrintTo(const FullDiskCase& c, std::ostream* os) {
    *os << c.file->fileName << (c.oldIsLong ? ", short over long" : ", long over short")
        << ", room for " << c.room << " bytes";
}

class FullDisk : public ::testing::TestWithParam<FullDiskCase> {};

TEST_P(FullDisk, GivesTheSaveMessageAndKeepsTheOldFile) {
    const auto [file, oldIsLong, room] = GetParam();
    TempDir dir;
    ASSERT_EQ(file->save(oldIsLong, dir.path()), std::nullopt);
    const std::string old = ReadFile(dir / file->fileName);
    ASSERT_GT(file->text(!oldIsLong).size(), room);

    EXPECT_EQ(SaveWithRoomFor(room, *file, !oldIsLong, dir.path()), kGaveTheSaveMessage);
    EXPECT_EQ(ReadFile(dir / file->fileName), old);
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        entries.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(entries, std::vector<std::string>{file->fileName}) << "a partial file stayed";

    // With room again the same save goes through.
    ASSERT_EQ(file->save(!oldIsLong, dir.path()), std::nullopt);
    EXPECT_EQ(ReadFile(dir / file->fileName), file->text(!oldIsLong));
}

// No room at all, one byte, a stdio buffer's worth, and one byte short of the whole file.
std::vector<FullDiskCase> Cases() {
    std::vector<FullDiskCase> cases;
    for (const SavedFile* file : {&kSettingsFile, &kScriptFile}) {
        const rlim_t longSize = file->text(true).size();
        const rlim_t shortSize = file->text(false).size();
        for (const rlim_t room : {rlim_t{0}, rlim_t{1}, rlim_t{BUFSIZ}, longSize - 1}) {
            cases.push_back({file, false, room});
        }
        cases.push_back({file, true, shortSize - 1});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Files, FullDisk, ::testing::ValuesIn(Cases()), [](const auto& param) {
    return std::string(param.param.file->name) +
           (param.param.oldIsLong ? "_short_over_long" : "_long_over_short") + "_room_" +
           std::to_string(param.param.room);
});

}  // namespace
}  // namespace tarn::proof
