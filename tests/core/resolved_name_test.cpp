// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/resolved_name.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::WriteFile;

// A tree with a link that leads elsewhere:
//   real/docs/letter.txt, real/top.txt, elsewhere/deep/, link -> real/docs, real/docs/latest ->
//   letter.txt
class ResolvedNameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The temporary folder may itself be reached through a link. Without its real path here,
        // the expected names would not match the resolved ones.
        base = fs::canonical(dir.path());
        fs::create_directories(base / "real" / "docs");
        fs::create_directories(base / "elsewhere" / "deep");
        WriteFile(base / "real" / "docs" / "letter.txt", "x");
        WriteFile(base / "real" / "top.txt", "x");
        // A relative link target is read from the folder that holds the link, so this one leads to
        // real/docs inside the tree.
        fs::create_directory_symlink("real/docs", base / "link");
        fs::create_symlink("letter.txt", base / "real" / "docs" / "latest");
    }

    TempDir dir;
    fs::path base;
};

// The folder part is followed on disk before ".." is applied: "link/../top.txt" goes to real/docs,
// up to real, and ends at real/top.txt. Shortening the text alone would give top.txt in the base
// folder, which does not exist. The last part is not followed, so a link stays a link and a file
// need not exist yet.
TEST_F(ResolvedNameTest, ResolvesTheFolderThroughTheFileSystemAndKeepsTheLastPart) {
    const struct {
        const char* name;
        const char* given;
        const char* from;  // relative to the tree
        const char* resolved;
    } cases[] = {
        {"a bare name", "letter.txt", "real/docs", "real/docs/letter.txt"},
        {"a name through a link", "link/letter.txt", "", "real/docs/letter.txt"},
        {"\"..\" after a link climbs from where it leads", "link/../top.txt", "", "real/top.txt"},
        {"\"..\" from a folder reached through a link", "../top.txt", "link", "real/top.txt"},
        {"a link as the last part stays the link", "latest", "real/docs", "real/docs/latest"},
        {"a file not made yet", "new.txt", "link", "real/docs/new.txt"},
        {"a folder named with a closing slash", "link/", "", "real/docs"},
        {"a folder named by \".\"", "link/.", "", "real/docs"},
        {"a folder named by \"..\"", "link/..", "", "real"},
        {"a missing folder is not shortened by text", "gone/../top.txt", "real",
         "real/gone/../top.txt"},
        {"a missing folder named whole", "gone/..", "real", "real/gone/.."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Paths are compared part by part, and a closing slash counts as a part, so "link/" has to
        // lose its slash to equal real/docs.
        EXPECT_EQ(ResolvedName(c.given, base / c.from), base / c.resolved);
    }
}

TEST_F(ResolvedNameTest, AnAbsoluteNameIsResolvedWhateverTheFolder) {
    // The folder given does not exist, which shows that it plays no part for a full name.
    EXPECT_EQ(ResolvedName(base / "link" / ".." / "top.txt", "/nowhere"),
              base / "real" / "top.txt");
}

// From the current folder; once that folder is gone a relative name names nothing, while a full
// name is still resolved.
TEST_F(ResolvedNameTest, FromTheCurrentFolderUntilItIsGone) {
    // The current folder belongs to the whole process, so it is remembered here and put back
    // before the results are checked.
    const fs::path before = fs::current_path();
    fs::current_path(base / "link");
    const fs::path fromHere = ResolvedName("../top.txt");
    fs::create_directory(base / "doomed");
    fs::current_path(base / "doomed");
    fs::remove(base / "doomed");
    // The folder has been removed while still current, so there is nothing to resolve a relative
    // name against; the answer is an empty path.
    const fs::path relativeFromGone = ResolvedName("a.txt");
    const fs::path absoluteFromGone = ResolvedName(base / "link" / "letter.txt");
    fs::current_path(before);

    EXPECT_EQ(fromHere, base / "real" / "top.txt");
    EXPECT_EQ(relativeFromGone, fs::path());
    EXPECT_EQ(absoluteFromGone, base / "real" / "docs" / "letter.txt");
}

}  // namespace
}  // namespace tarn
