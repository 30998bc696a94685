// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/folder_entries.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/temp_dir.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Collects what ListFolder reports into a map, which sorts by name, so the comparisons below don't
// depend on the order in which the file system gives the entries. The callback returns true each
// time so that the listing runs to its end, and a name reported twice fails the test because
// emplace refuses the second. The checks are EXPECT ones, so the map is returned even after a
// failure.
std::map<std::string, EntryKind> Listed(const fs::path& folder, bool findPrograms) {
    std::map<std::string, EntryKind> listed;
    EXPECT_TRUE(
        ListFolder(folder.string(), findPrograms, [&](std::string_view name, EntryKind kind) {
            EXPECT_TRUE(listed.emplace(name, kind).second) << name;
            return true;
        }));
    return listed;
}

TEST(ListFolder, GivesEveryNameWithWhatItIsOrLeadsTo) {
    TempDir dir;
    fs::create_directory(dir / "folder");
    testing::WriteFile(dir / "file.txt", "x");
    testing::WriteFile(dir / "tool", "x");
    // This replaces the whole mode with 0700. The execute bit is what turns "tool" from File into
    // Program when programs are asked for.
    fs::permissions(dir / "tool", fs::perms::owner_all);
    testing::WriteFile(dir / ".hidden", "x");
    // A name that is not UTF-8 beside its twin holding U+FFFD: each comes as its own bytes.
    testing::WriteFile(dir / "r\xe9sum\xe9", "x");
    // Were invalid bytes replaced by U+FFFD, both names would come out the same and the duplicate
    // check in Listed would fail.
    testing::WriteFile(dir / "r\xef\xbf\xbdsum\xef\xbf\xbd", "x");
    fs::create_symlink(dir / "folder", dir / "to folder");
    fs::create_symlink(dir / "tool", dir / "to tool");
    // "gone" is never created, so the link leads nowhere; it is still listed, as Other, rather
    // than dropped.
    fs::create_symlink(dir / "gone", dir / "dangling");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);

    using enum EntryKind;
    // Without the search for programs, "tool" and the link to it are plain files, whatever their
    // mode.
    EXPECT_EQ(Listed(dir.path(), false),
              (std::map<std::string, EntryKind>{{".hidden", File},
                                                {"dangling", Other},
                                                {"file.txt", File},
                                                {"folder", Folder},
                                                {"pipe", Other},
                                                {"r\xe9sum\xe9", File},
                                                {"r\xef\xbf\xbdsum\xef\xbf\xbd", File},
                                                {"to folder", Folder},
                                                {"to tool", File},
                                                {"tool", File}}));
    // Only "tool" and "to tool" change to Program. Folders stay Folder, although their modes
    // normally carry execute bits too.
    EXPECT_EQ(Listed(dir.path(), true),
              (std::map<std::string, EntryKind>{{".hidden", File},
                                                {"dangling", Other},
                                                {"file.txt", File},
                                                {"folder", Folder},
                                                {"pipe", Other},
                                                {"r\xe9sum\xe9", File},
                                                {"r\xef\xbf\xbdsum\xef\xbf\xbd", File},
                                                {"to folder", Folder},
                                                {"to tool", Program},
                                                {"tool", Program}}));
}

TEST(ListFolder, StopsWhenToldAndRefusesWhatIsNoReadableFolder) {
    TempDir dir;
    for (const char* name : {"a", "b", "c"}) {
        testing::WriteFile(dir / name, "x");
    }
    int seen = 0;
    // The callback returns true for the first name (1 < 2) and false for the second (2 < 2), so
    // the third is never given. Being told to stop still counts as success, hence the true result.
    EXPECT_TRUE(ListFolder(dir.path().string(), false,
                           [&](std::string_view, EntryKind) { return ++seen < 2; }));
    EXPECT_EQ(seen, 2);

    // Any call is a failure: a folder that can't be listed must give a false result without
    // reporting a single name.
    const auto never = [](std::string_view, EntryKind) {
        ADD_FAILURE();
        return true;
    };
    EXPECT_FALSE(ListFolder((dir / "missing").string(), false, never));
    EXPECT_FALSE(ListFolder((dir / "a").string(), false, never));
}

}  // namespace
}  // namespace tarn
