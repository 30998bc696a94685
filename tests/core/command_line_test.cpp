// SPDX-License-Identifier: GPL-3.0-or-later
#include "invocation/command_line.h"

#include <gtest/gtest.h>

#include "support/printers.h"

#include <filesystem>

#include "messages/messages.h"
#include "support/recording_starter.h"

namespace tarn {
namespace {

// Checks how a full file name splits into a folder and a bare name, how a typed name becomes a
// full one, when two commands count as equal, and what running a command reports. The name tests
// are tables that mix DOS and POSIX rows, since the path style decides which separator counts. In
// the first one the folder from the split is passed on to give the working directory. The last
// test runs a command through a recording starter, so it can look at what was handed over.
TEST(SplitTargetPath, SplitsAtTheLastSeparator) {
    const struct {
        const char* name;
        PathStyle style;
        TargetPath split;
        const char* workingDirectory;
    } cases[] = {
        {R"(C:\DOCS\LETTER.TXT)", PathStyle::Dos, {R"(C:\DOCS)", "LETTER.TXT"}, R"(C:\DOCS)"},
        {R"(A:\KEYS.ASC)", PathStyle::Dos, {"A:", "KEYS.ASC"}, R"(A:\)"},
        {R"(C:\DOCS\)", PathStyle::Dos, {R"(C:\DOCS)", ""}, R"(C:\DOCS)"},
        {"A.TXT", PathStyle::Dos, {"", ""}, ""},
        {"", PathStyle::Dos, {"", ""}, ""},
        {"C:/DOCS/A.TXT", PathStyle::Dos, {"", ""}, ""},
        {"/home/ann/letter.txt", PathStyle::Posix, {"/home/ann", "letter.txt"}, "/home/ann"},
        {"/keys.asc", PathStyle::Posix, {"/", "keys.asc"}, "/"},
        {"/home/ann/", PathStyle::Posix, {"/home/ann", ""}, "/home/ann"},
        {"letter.txt", PathStyle::Posix, {"", ""}, ""},
        {R"(/tmp/a\b)", PathStyle::Posix, {"/tmp", R"(a\b)"}, "/tmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TargetPath split = SplitTargetPath(c.name, c.style);
        EXPECT_EQ(split, c.split);
        // The split drops the separator after the folder, so a DOS drive root needs it back:
        // A:\KEYS.ASC splits into "A:" and "KEYS.ASC", and the working directory becomes "A:\",
        // because "A:" alone means the current folder of that drive. The POSIX root is already "/"
        // in the split and stays so.
        EXPECT_EQ(WorkingDirectoryFor(split.directory, c.style), c.workingDirectory);
    }
}

// The same command is the same program and words started in the same folder; the title only
// names its window.
TEST(CommandLine, IsTheSameWhenItRunsTheSame) {
    const CommandLine command{"SRUN.BAT -KV", "/own", "Tarn: View Keys"};
    EXPECT_EQ(command, (CommandLine{"SRUN.BAT -KV", "/own", "Tarn: View Keys in r"}));
    EXPECT_NE(command, (CommandLine{"SRUN.BAT -KV r", "/own", "Tarn: View Keys"}));
    EXPECT_NE(command, (CommandLine{"SRUN.BAT -KV", "/docs", "Tarn: View Keys"}));
}

// An empty name stays empty and a full name is returned unchanged. On POSIX a lone tilde or one
// before a slash becomes the home folder, but only if a home is known; with an empty home "~"
// becomes "/srv/a/~". Anything else is joined to the folder shown with a single separator, and
// ".." is kept as typed. On DOS a leading backslash or a letter with a colon is enough to leave
// the name alone.
TEST(TypedFileName, ANameThatIsNotFullIsInTheFolderShownAndATildeAtHome) {
    const struct {
        const char* typed;
        const char* shown;
        const char* home;
        PathStyle style;
        const char* full;
    } cases[] = {
        {"letter.txt", "/home/ann", "/home/ann", PathStyle::Posix, "/home/ann/letter.txt"},
        {"Downloads/reply.txt.asc", "/home/ann", "/home/ann", PathStyle::Posix,
         "/home/ann/Downloads/reply.txt.asc"},
        {"letter.txt", "/", "/home/ann", PathStyle::Posix, "/letter.txt"},
        {"../b/c.txt", "/srv/a", "/home/ann", PathStyle::Posix, "/srv/a/../b/c.txt"},
        {"-rf", "/srv/a", "/home/ann", PathStyle::Posix, "/srv/a/-rf"},
        {"/etc/motd", "/srv/a", "/home/ann", PathStyle::Posix, "/etc/motd"},
        {"~", "/srv/a", "/home/ann", PathStyle::Posix, "/home/ann"},
        {"~/", "/srv/a", "/home/ann/", PathStyle::Posix, "/home/ann/"},
        {"~/letter.txt", "/srv/a", "/home/ann", PathStyle::Posix, "/home/ann/letter.txt"},
        {"~/Mail/x y.txt", "/srv/a", "/home/ann/", PathStyle::Posix, "/home/ann/Mail/x y.txt"},
        // Another user's home, or a name that only begins with a tilde, is a file here.
        {"~bob/a.txt", "/srv/a", "/home/ann", PathStyle::Posix, "/srv/a/~bob/a.txt"},
        {"~a.txt", "/srv/a", "/home/ann", PathStyle::Posix, "/srv/a/~a.txt"},
        {"~", "/srv/a", "", PathStyle::Posix, "/srv/a/~"},
        {"", "/srv/a", "/home/ann", PathStyle::Posix, ""},
        {"LETTER.TXT", R"(C:\DOCS)", "", PathStyle::Dos, R"(C:\DOCS\LETTER.TXT)"},
        {"LETTER.TXT", R"(C:\)", "", PathStyle::Dos, R"(C:\LETTER.TXT)"},
        {R"(A:\KEYS.ASC)", R"(C:\DOCS)", "", PathStyle::Dos, R"(A:\KEYS.ASC)"},
        {R"(\KEYS.ASC)", R"(C:\DOCS)", "", PathStyle::Dos, R"(\KEYS.ASC)"},
        {"A:", R"(C:\DOCS)", "", PathStyle::Dos, "A:"},
        {"A", R"(C:\DOCS)", "", PathStyle::Dos, R"(C:\DOCS\A)"},
        {":A", R"(C:\DOCS)", "", PathStyle::Dos, R"(C:\DOCS\:A)"},
        {"A:B", "/srv/a", "", PathStyle::Posix, "/srv/a/A:B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in " + c.shown);
        EXPECT_EQ(TypedFileName(c.typed, c.shown, c.home, c.style), c.full);
    }
}

TEST(RunCommand, StartsTheCommandOrReportsFileError) {
    testing::RecordingStarter starter;
    const CommandLine command{"/own/SRUN.BAT -E a.txt Bob", "/docs"};
    const auto before = std::filesystem::current_path();

    EXPECT_EQ(RunCommand(command, starter), std::nullopt);
    // From here the starter reports failure, and the same command must now give the file error
    // instead of no message.
    starter.succeed = false;
    EXPECT_EQ(RunCommand(command, starter), messages::FileError());

    // The failed start is recorded as well, so the list holds the command twice, with its folder
    // unchanged.
    EXPECT_EQ(starter.started, (std::vector<CommandLine>{command, command}));
    // The folder goes to the starter as part of the command. Changing the current directory of
    // this process instead would alter what every relative path in it means.
    EXPECT_EQ(std::filesystem::current_path(), before);
}

}  // namespace
}  // namespace tarn
