// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_head.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;

// The first bytes of each kind of name, with a limit of eight.
TEST(FileHead, GivesTheFirstBytesOfARegularFileOnly) {
    testing::TempDir dir;
    testing::WriteFile(dir / "short", "abc");
    testing::WriteFile(dir / "eight", "abcdefgh");
    // The file holds 8 + 70000 = 70008 bytes, so a limit of 8 has to cut it to "abcdefgh", while
    // the last check, with a limit equal to the size, has to give back every byte.
    testing::WriteFile(dir / "long", std::string("abcdefgh") + std::string(70000, 'x'));
    testing::WriteFile(dir / "empty", "");
    // The length is given explicitly because a plain literal would end at its first NUL byte.
    testing::WriteFile(dir / "zeros", std::string(3, '\0'));
    fs::create_symlink(dir / "short", dir / "link");
    fs::create_directory(dir / "folder");
    // Nobody ever opens this pipe for writing, so an ordinary blocking open for reading would wait
    // for ever and hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    const struct {
        const char* name;
        // An empty file gives an empty string and an unreadable kind gives nullopt; comparing
        // optionals keeps the two apart.
        std::optional<std::string> head;
    } cases[] = {
        {"short", "abc"},
        {"eight", "abcdefgh"},
        {"long", "abcdefgh"},
        {"empty", ""},
        {"zeros", std::string(3, '\0')},
        {"link", "abc"},
        {"folder", std::nullopt},
        {"pipe", std::nullopt},
        {"missing", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadFileHead(dir / c.name, 8), c.head);
    }
    EXPECT_EQ(ReadFileHead(dir / "long", 70008), std::string("abcdefgh") + std::string(70000, 'x'));
}

}  // namespace
}  // namespace tarn
