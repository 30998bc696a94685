// SPDX-License-Identifier: GPL-3.0-or-later
#include "invocation/launcher_script.h"

#include <gtest/gtest.h>

#include "support/printers.h"

#include "files/text_file.h"
#include "messages/messages.h"
#include "support/temp_dir.h"

namespace tarn {
namespace {

using testing::FolderAtPathLimit;
using testing::NamesStartingWith;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Follows SRUN.BAT through writing, reading back and failure, using real files in a fresh
// temporary folder for each case. WriteLauncherScript and ReadPgpPathFromScript both return
// nothing on success and a message on failure. The reader takes the PGP path from the second line
// and puts it into the caller's string, which keeps its old value when reading fails. The last
// test covers NormalisePgpPath, which works on typed text alone and touches no file.
TEST(LauncherScript, WritesTheFourLinesWithCrLf) {
    TempDir dir;
    ASSERT_EQ(WriteLauncherScript("C:\\PGP\\PGP.EXE", dir.path()), std::nullopt);
    // The bytes are compared, so CRLF ends and the final line end are part of the format. The nine
    // parameters are also the limit on words that a command may have after the script's name.
    EXPECT_EQ(ReadFile(dir / "SRUN.BAT"),
              "@echo off\r\n"
              "C:\\PGP\\PGP.EXE +VERBOSE=0 %1 %2 %3 %4 %5 %6 %7 %8 %9\r\n"
              "echo .\r\n"
              "echo Click on the 'X' button or press ALT+F4 to close this window.\r\n");
}

// The console host reads these characters outside quotes as operators and would not run PGP.
TEST(LauncherScript, QuotesAPathWithABatchOperator) {
    const struct {
        const char* path;
        const char* line;
    } cases[] = {
        {"/opt/R&D/tarn-pgp", R"("/opt/R&D/tarn-pgp")"},
        {"/a|b<c>d", R"("/a|b<c>d")"},
        {"/opt/a|b/pgp", R"("/opt/a|b/pgp")"},
        {"/opt/a<b/pgp", R"("/opt/a<b/pgp")"},
        {"/opt/a>b/pgp", R"("/opt/a>b/pgp")"},
        {R"(C:\R&D\)", R"("C:\R&D\\")"},
        {"/my R&D/pgp", R"("/my R&D/pgp")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The PGP call is the second line. Using at() makes a text with too few lines throw
        // instead of reading past the end.
        EXPECT_EQ(SplitLines(LauncherScriptText(c.path)).at(1),
                  std::string(c.line) + " +VERBOSE=0 %1 %2 %3 %4 %5 %6 %7 %8 %9");
    }
}

// Whatever path is written must come back unchanged, including percent signs, plus signs, a
// closing backslash and even a path that contains "+VERBOSE=0" itself.
TEST(LauncherScript, ReadsBackTheWrittenPath) {
    for (const char* path :
         {"C:\\PGP\\PGP.EXE", "PGP.EXE", "/usr/local/bin/tarn-pgp", "/home/ann/My Programs/pgp",
          "C:\\Program Files\\PGP.EXE", "/opt/R&D/tarn-pgp", "C:\\R&D\\", "/opt/50%/pgp",
          "/opt/%1/%%/pgp", "/opt/pgp%", "/opt/c++/bin/tarn-pgp", "C:\\A+B\\PGP.EXE", "/my c++/pgp",
          "+", "/a +VERBOSE=0 b"}) {
        SCOPED_TRACE(path);
        TempDir dir;
        ASSERT_EQ(WriteLauncherScript(path, dir.path()), std::nullopt);
        // Starting from another value shows that the reader really replaced the string.
        std::string held = "old";
        EXPECT_EQ(ReadPgpPathFromScript(dir.path(), held), std::nullopt);
        EXPECT_EQ(held, path);
    }
}

// Two rules are at work. If the line ends in exactly the tail that the writer adds, all before
// that tail is the path. Otherwise the line is cut at its first plus, and the one character before
// the plus, normally the blank, goes too: "C:\A+B\PGP.EXE +VERBOSE=0 %1" gives "C:\", and
// "X+VERBOSE" gives an empty path. A plus in first place leaves no character to drop, which is a
// read error.
TEST(LauncherScript, ReadingFollowsTheFirstPlus) {
    const struct {
        const char* name;
        const char* content;
        const char* pgpPath;  // after reading, starting from "held"
        // A line without a plus is no failure, although it too leaves the held path alone, so the
        // rows need this flag beside the path.
        bool fails;
    } cases[] = {
        {"plus in the path cuts it", "@echo off\r\nC:\\A+B\\PGP.EXE +VERBOSE=0 %1\r\n", "C:\\",
         false},
        {"a blank after the written tail cuts it too",
         "@echo off\r\nC:\\A+B\\PGP.EXE +VERBOSE=0 %1 %2 %3 %4 %5 %6 %7 %8 %9 \r\n", "C:\\", false},
        {"the written tail gives the whole path",
         "@echo off\r\n  C:\\A+B\\PGP.EXE +VERBOSE=0 %1 %2 %3 %4 %5 %6 %7 %8 %9\r\n",
         "C:\\A+B\\PGP.EXE", false},
        {"leading blanks dropped", "@echo off\r\n   PGP.EXE +VERBOSE=0\r\n", "PGP.EXE", false},
        {"LF lines", "@echo off\nPGP.EXE +VERBOSE=0 %1\n", "PGP.EXE", false},
        {"no plus keeps the held path", "@echo off\r\nPGP.EXE\r\n", "held", false},
        {"plus at the second place gives an empty path", "@echo off\r\nX+VERBOSE\r\n", "", false},
        {"plus first after blanks", "@echo off\r\n  +x\r\n", "held", true},
        {"path of one character", "@echo off\r\nP +VERBOSE=0\r\n", "P", false},
        {"a percent last in the path", "@echo off\r\nPGP% +VERBOSE=0\r\n", "PGP%", false},
        {"one quoted word loses its quotes", "@echo off\r\n\"C:\\MY PGP\\PGP.EXE\" +VERBOSE=0\r\n",
         "C:\\MY PGP\\PGP.EXE", false},
        {"a quoted word and more is taken as it stands",
         "@echo off\r\n\"C:\\MY PGP\\PGP.EXE\" -x +VERBOSE=0\r\n", "\"C:\\MY PGP\\PGP.EXE\" -x",
         false},
        {"plus first leaves no room", "@echo off\r\n+VERBOSE=0\r\n", "held", true},
        {"one line only", "@echo off\r\n", "held", true},
        {"empty file", "", "held", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir / "SRUN.BAT", c.content);
        // A value that is not empty tells "left alone" apart from "set to an empty path".
        std::string held = "held";
        const auto message = ReadPgpPathFromScript(dir.path(), held);
        EXPECT_EQ(message.has_value(), c.fails);
        if (c.fails) {
            EXPECT_EQ(*message, messages::ScriptReadError());
        }
        EXPECT_EQ(held, c.pgpPath);
    }
}

TEST(LauncherScript, MissingScriptGivesTheReadError) {
    TempDir dir;
    std::string held = "held";
    // A missing file gives the same message as a script that cannot be understood, and the held
    // path survives.
    EXPECT_EQ(ReadPgpPathFromScript(dir.path(), held), messages::ScriptReadError());
    EXPECT_EQ(held, "held");
}

TEST(LauncherScript, FailedWriteKeepsTheOldScript) {
    TempDir dir;
    // SRUN.BAT fits in this folder, but no new file can be created beside it.
    const std::filesystem::path full = FolderAtPathLimit(dir.path(), "SRUN.BAT");
    ASSERT_FALSE(full.empty()) << "the temporary folder's path is too long";
    ASSERT_EQ(WriteLauncherScript("OLD.EXE", dir.path()), std::nullopt);
    const std::string old = ReadFile(dir / "SRUN.BAT");
    // The old script is written in an ordinary folder and copied over, because the writer itself
    // cannot work in the full folder.
    std::filesystem::copy_file(dir / "SRUN.BAT", full / "SRUN.BAT");
    EXPECT_EQ(WriteLauncherScript("NEW.EXE", full), messages::ScriptWriteError());
    EXPECT_EQ(ReadFile(full / "SRUN.BAT"), old);
    // A failed write must not leave its temporary file behind either.
    EXPECT_EQ(NamesStartingWith(full, "SRUN.BAT.new"), std::vector<std::string>{});

    // Folders that cannot hold a file: one that is gone, and one that is a plain file.
    EXPECT_EQ(WriteLauncherScript("NEW.EXE", dir / "vanished"), messages::ScriptWriteError());
    EXPECT_EQ(WriteLauncherScript("NEW.EXE", dir / "SRUN.BAT"), messages::ScriptWriteError());
    EXPECT_EQ(ReadFile(dir / "SRUN.BAT"), old);
}

// Blanks at both ends are removed, and a blank inside is refused unless the text equals the path
// already held. Blanks alone clean down to an empty path, which is accepted.
TEST(NormalisePgpPath, CleansOrRefuses) {
    const struct {
        const char* typed;
        const char* held;
        const char* result;  // nullptr: refused
    } cases[] = {
        {"  C:\\PGP\\PGP.EXE ", "C:\\PGP\\PGP.EXE", "C:\\PGP\\PGP.EXE"},
        {"C:\\Program Files\\PGP.EXE", "C:\\PGP\\PGP.EXE", nullptr},
        {"C:\\Program Files\\PGP.EXE", "C:\\Program Files\\PGP.EXE", "C:\\Program Files\\PGP.EXE"},
        {"   ", "C:\\PGP\\PGP.EXE", ""},
        {"", "C:\\PGP\\PGP.EXE", ""},
        {" PGP.EXE  ", "", "PGP.EXE"},
        // The loop stops as soon as the text equals the held one, blanks and all.
        {"a b ", "a b", "a b"},
        {" x y", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("typed '") + c.typed + "' held '" + c.held + "'");
        const Outcome<std::string> outcome = NormalisePgpPath(c.typed, c.held);
        // An empty string is a valid result here, so a refusal needs the null pointer as its own
        // mark.
        if (c.result == nullptr) {
            EXPECT_FALSE(outcome);
            EXPECT_EQ(outcome.message, messages::PathHasBlank());
        } else {
            ASSERT_TRUE(outcome);
            EXPECT_EQ(*outcome.value, c.result);
        }
    }
}

}  // namespace
}  // namespace tarn
