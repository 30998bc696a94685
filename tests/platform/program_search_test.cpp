// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/program_search.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;

// Laid out once: bin/ holds a program, a file that may not be run and a folder; other/ holds
// the same two names the other way round; the current folder holds programs that must never be
// found through PATH.
class ProgramSearchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(dir / "bin" / "folder");
        fs::create_directories(dir / "here" / "rel");
        // This also creates other/ itself, which the next line needs in order to write a file
        // there.
        fs::create_directories(dir / "other" / "plain");
        Program(dir / "other" / "folder", fs::perms::owner_read | fs::perms::owner_write);
        Program(dir / "bin" / "tool", fs::perms::owner_all);
        Program(dir / "bin" / "plain", fs::perms::owner_read | fs::perms::owner_write);
        // This program and the one in rel/ would be found if an empty, "." or "rel" entry were
        // resolved against the current folder, as a shell does.
        Program(dir / "here" / "local", fs::perms::owner_all);
        Program(dir / "here" / "rel" / "local", fs::perms::owner_all);
        // Saved before the change below, since the current folder belongs to the whole process and
        // later tests would otherwise inherit it.
        previous = fs::current_path();
        fs::current_path(dir / "here");
    }
    // Runs before the fixture's members are destroyed, so the process has already left the
    // temporary folder when `dir` goes.
    void TearDown() override { fs::current_path(previous); }

    // The mode is set outright after writing, so the umask has no say in it. With read and write
    // for the owner only, no execute bit is set for anybody, and even root can't run the file.
    static void Program(const fs::path& path, fs::perms perms) {
        testing::WriteFile(path, "#!/bin/sh\n");
        fs::permissions(path, perms);
    }

    std::string Bin() const { return (dir / "bin").string(); }
    std::string Other() const { return (dir / "other").string(); }

    testing::TempDir dir;
    fs::path previous;
};

// Each case gives LocateProgram a name and a search path, and checks both the path found and the
// reason for a failure. A name with a slash is not searched for: an absolute one is taken as it
// is, even with an empty search path, and a relative one is refused although here/rel/local could
// be run. For "plain" over other/ and bin/, the first entry gives a folder and the second a file
// that may not be run, so NotExecutable wins.
TEST_F(ProgramSearchTest, FindsOnlyInAbsoluteFoldersAndSaysWhyNot) {
    struct Case {
        const char* what;
        std::string name;
        std::string searchPath;
        std::string path;  // empty: nothing found
        // None goes with a filled path; in every other case the path is empty and this says why.
        ProgramProblem problem;
    };
    const std::string tool = Bin() + "/tool";
    const Case cases[] = {
        {"a program on PATH", "tool", "/nowhere:" + Bin(), tool, ProgramProblem::None},
        {"an empty entry", "local", "::" + Bin(), "", ProgramProblem::NotFound},
        {"a relative entry", "local", "rel:" + Bin(), "", ProgramProblem::NotFound},
        {"a dot entry", "local", ".:" + Bin(), "", ProgramProblem::NotFound},
        {"a folder", "folder", Bin(), "", ProgramProblem::Folder},
        {"a file that may not be run", "plain", Bin(), "", ProgramProblem::NotExecutable},
        {"an absolute name", tool, "", tool, ProgramProblem::None},
        {"an absolute folder", Bin(), "", "", ProgramProblem::Folder},
        {"a relative name with a slash", "rel/local", Bin(), "", ProgramProblem::RelativePath},
        {"a dot-slash name", "./local", Bin(), "", ProgramProblem::RelativePath},
        {"an empty name", "", Bin(), "", ProgramProblem::NotFound},
        {"a dot name", ".", Bin(), "", ProgramProblem::NotFound},
        {"a dot-dot name", "..", Bin(), "", ProgramProblem::NotFound},
        // Of the reasons the entries give, the one that tells most: a file that may not be run
        // over a folder, a folder over nothing, whichever entry comes first.
        {"a folder, then a file that may not be run", "plain", Other() + ":" + Bin(), "",
         ProgramProblem::NotExecutable},
        {"a file that may not be run, then a folder", "plain", Bin() + ":" + Other(), "",
         ProgramProblem::NotExecutable},
        {"a file that may not be run before a folder", "folder", Other() + ":" + Bin(), "",
         ProgramProblem::NotExecutable},
        {"nothing, then a folder", "folder", "/nowhere:" + Bin(), "", ProgramProblem::Folder},
        {"a folder, then nothing", "folder", Bin() + ":/nowhere", "", ProgramProblem::Folder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramLocation found = LocateProgram(c.name, c.searchPath);
        EXPECT_EQ(found.path, c.path);
        EXPECT_EQ(found.problem, c.problem);
    }
}

// The text splits at its colons into "", "/b", ".", "rel", "", "/a/" and "". Only the second and
// sixth start with a slash, and "/a/" keeps its trailing slash, because as a path it differs from
// "/a".
TEST(AbsoluteFoldersTest, KeepsOnlyAbsoluteEntriesInOrder) {
    EXPECT_EQ(AbsoluteFolders(":/b:.:rel::/a/:"), (std::vector<fs::path>{"/b", "/a/"}));
}

TEST(SearchPathVariableTest, TheUsualFoldersWhenPathIsUnset) {
    // Read before PATH is removed, so that it can be put back for the tests that follow in the
    // same process.
    const std::string kept = SearchPathVariable();
    ::unsetenv("PATH");
    // An EXPECT and not an ASSERT: a failure here must not return before PATH is set again.
    EXPECT_EQ(SearchPathVariable(), "/usr/local/bin:/usr/bin:/bin");
    ::setenv("PATH", kept.c_str(), 1);
    // Once PATH is set, its value comes back unchanged instead of the usual folders.
    EXPECT_EQ(SearchPathVariable(), kept);
}

}  // namespace
}  // namespace tarn
