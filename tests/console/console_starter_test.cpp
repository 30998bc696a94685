// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/console_starter.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "recording.h"
#include "support/processes.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using testing::ReadRecords;
using testing::Recorded;
using testing::ScopedEnv;
using testing::TempDir;

// Tests how a command line becomes a terminal window running the console host. The first two tests
// check pure functions, the argument list and the title. The others call Start with a recorder in
// the terminal's place, pass the record file's path through TARN_RECORD, and poll until the
// recorded folder and arguments can be compared. Environment variables, the PATH folder and the
// working directory are shared by the whole process, so tests set them through scoped objects and
// check that Start leaves the working directory alone.
const std::string kConsole = TARN_CONSOLE_PATH;
const std::string kRecorder = TARN_RECORDER_PATH;

// Waits a bounded time for the recorder to have written a record.
std::vector<Recorded> AwaitRecords(const fs::path& record) {
    // 200 tries of 25 ms give up after about five seconds. The empty result then fails the
    // caller's comparison, since callers expect exactly one record.
    for (int i = 0; i < 200; ++i) {
        if (auto records = ReadRecords(record); !records.empty()) {
            return records;
        }
        ::usleep(25'000);
    }
    return {};
}

// The host and its words must come last, straight after the run option, because the terminal takes
// everything from there as the command. The trailing empty word has to survive here; Start drops
// empty words earlier, when it splits the text.
TEST(TerminalArguments, HostAndWordsFollowTheRunOption) {
    // A title with the characters some terminals read as their own codes.
    const std::string title = "Tarn: Sign 100% a;b";
    // A terminal given only a path and options falls back to -T and -e. The konsole row names its
    // own title option, a prefix joined to the title in one argument, and the characters to
    // replace: "100% a;b" becomes the same text with a fullwidth percent sign and semicolon. With
    // an empty prefix, as for gnome-terminal, the title stands alone, and its % stays because only
    // ; is listed.
    const struct {
        const char* name;
        TerminalProgram terminal;
        std::vector<std::string> before;  // the arguments before the host
    } cases[] = {
        {"Debian's convention",
         {"/usr/bin/xterm", {"-u8"}},
         {"/usr/bin/xterm", "-u8", "-T", title, "-e"}},
        {"title and run options of their own, and a title without ; or %",
         {"/t/konsole", {"--separate"}, "-p", "tabtitle=", ";%", "-e"},
         {"/t/konsole", "--separate", "-p", "tabtitle=Tarn: Sign 100\uFF05 a\uFF1Bb", "-e"}},
        {"only one character replaced",
         {"/t/gnome-terminal", {"--wait"}, "--title", "", ";", "--"},
         {"/t/gnome-terminal", "--wait", "--title", "Tarn: Sign 100% a\uFF1Bb", "--"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> expected = c.before;
        expected.insert(expected.end(), {"/bin/tarn-console", "SRUN.BAT", "-kc", ""});
        EXPECT_EQ(
            TerminalArguments(c.terminal, title, "/bin/tarn-console", {"SRUN.BAT", "-kc", ""}),
            expected);
    }
}

TEST(ConsoleTitle, TheComposedTitleElseTheTextWithoutControls) {
    EXPECT_EQ(ConsoleTitle({"SRUN.BAT -kc", "/own", "Tarn: Check Signatures"}),
              "Tarn: Check Signatures");
    // With no composed title, the command text is used and each control character, DEL included,
    // turns into one space. The literal is split before "d" because the compiler would otherwise
    // read \x7fd as a single hex escape.
    EXPECT_EQ(ConsoleTitle({"a\nb\tc\x7f"
                            "d",
                            "/own"}),
              "a b c d");
}

TEST(ConsoleStarter, StartsTheTerminalDetachedInTheCommandsFolder) {
    // The recorder stands in for the terminal, so this runs without a display.
    TempDir folder;
    TempDir records;
    const ScopedEnv display("DISPLAY", ":0");
    const ScopedEnv record("TARN_RECORD", (records / "record").c_str());
    const auto before = fs::current_path();
    // The first name cannot be found, so Start has to move on to the second candidate instead of
    // failing.
    ConsoleStarter starter({kConsole, {"no-such-terminal-here", kRecorder}});

    const std::string text = "/own/SRUN.BAT -E \"my file.txt\" \"\" Bob";
    ASSERT_TRUE(starter.Start({text, folder.path().string()}));

    EXPECT_GT(starter.lastTerminal(), 0);
    // The quoted file name arrives as one word and the empty "" is gone, while the title keeps the
    // text unsplit. The recorded folder is the command's, although the check below finds this
    // process still in its old one.
    EXPECT_EQ(AwaitRecords(records / "record"),
              (std::vector<Recorded>{
                  {folder.path().string(),
                   "",
                   {"-T", text, "-e", kConsole, "/own/SRUN.BAT", "-E", "my file.txt", "Bob"}}}));
    EXPECT_EQ(fs::current_path(), before);
    // The terminal has ended after writing its record; it must not be left as a zombie.
    bool reaped = false;
    // An ended child keeps its process entry until its parent waits for it, so the status lookup
    // finds nothing only once the terminal has been reaped.
    for (int i = 0; i < 200 && !reaped; ++i) {
        reaped = !testing::ReadProcessStatus(starter.lastTerminal());
        ::usleep(25'000);
    }
    EXPECT_TRUE(reaped) << "the terminal was left as a zombie";
}

// A row without "wrapper" in its arguments means the starter followed the link and ran the
// underlying terminal directly. Both lxterm and uxterm get the UXTerm class and -u8 in a UTF-8
// locale. In the C locale lxterm's xterm is started without them, while uxterm itself is run.
TEST(ConsoleStarter, StartsEachDebianTerminalInItsOwnFormAndXtermForItsWrappers) {
    // x-terminal-emulator leads to a wrapper; the recorder stands in for the terminal the
    // wrapper would start, and a wrapper that runs puts "wrapper" before the arguments it passes
    // on.
    // xterm is given a face every script can be drawn in, however it was reached.
    const std::vector<std::string> xterm = {"-fa", "Monospace",    "-fs", "10",
                                            "-T",  "SRUN.BAT -kc", "-e"};
    const std::vector<std::string> uxterm = {"-class", "UXTerm", "-u8", "-fa",          "Monospace",
                                             "-fs",    "10",     "-T",  "SRUN.BAT -kc", "-e"};
    const struct {
        const char* wrapper;
        const char* terminal;
        const char* locale;
        std::vector<std::string> before;  // the arguments before the host
    } cases[] = {
        {"lxterm", "xterm", "C.UTF-8", uxterm},
        {"uxterm", "xterm", "C.UTF-8", uxterm},
        {"xterm",
         "no-other-terminal",
         "C.UTF-8",
         {"wrapper", "-fa", "Monospace", "-fs", "10", "-T", "SRUN.BAT -kc", "-e"}},
        {"lxterm", "xterm", "C", xterm},
        // A locale the system lacks is plain ASCII, as `locale charmap` says then.
        {"lxterm", "xterm", "xx_XX.NOSUCH", xterm},
        {"uxterm",
         "xterm",
         "C",
         {"wrapper", "-fa", "Monospace", "-fs", "10", "-T", "SRUN.BAT -kc", "-e"}},
        {"gnome-terminal.wrapper",
         "gnome-terminal",
         "C.UTF-8",
         {"--wait", "--title", "SRUN.BAT -kc", "--"}},
        {"xfce4-terminal.wrapper",
         "xfce4-terminal",
         "C.UTF-8",
         {"--disable-server", "--title", "SRUN.BAT -kc", "-x"}},
        {"konsole",
         "xterm",
         "C.UTF-8",
         {"wrapper", "--separate", "-p", "tabtitle=SRUN.BAT -kc", "-e"}},
        {"unknown-terminal", "xterm", "C.UTF-8", {"wrapper", "-T", "SRUN.BAT -kc", "-e"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.wrapper) + " in " + c.locale);
        TempDir bin;
        TempDir folder;
        TempDir records;
        // The quoted "$@" passes each argument on unchanged, so a title with a space stays one
        // argument.
        testing::WriteFile(bin / c.wrapper, "#!/bin/sh\nexec " + kRecorder + " wrapper \"$@\"\n");
        fs::permissions(bin / c.wrapper, fs::perms::owner_all);
        fs::create_symlink(bin / c.wrapper, bin / "x-terminal-emulator");
        // The terminal's name must differ from the wrapper's, or creating this link would fail on
        // an existing file. That is why the xterm row names a terminal that no one looks for.
        fs::create_symlink(kRecorder, bin / c.terminal);
        // PATH holds only this folder, so terminals installed on the machine cannot be picked up.
        const ScopedEnv path("PATH", bin.path().c_str());
        // LC_ALL overrides LC_CTYPE and LANG, so the row's locale decides whatever the machine has
        // set.
        const ScopedEnv locale("LC_ALL", c.locale);
        const ScopedEnv display("DISPLAY", ":0");
        const ScopedEnv record("TARN_RECORD", (records / "record").c_str());

        ConsoleStarter starter({kConsole, {"x-terminal-emulator"}});
        ASSERT_TRUE(starter.Start({"SRUN.BAT -kc", folder.path().string()}));
        std::vector<std::string> args = c.before;
        args.insert(args.end(), {kConsole, "SRUN.BAT", "-kc"});
        EXPECT_EQ(AwaitRecords(records / "record"),
                  (std::vector<Recorded>{{folder.path().string(), "", args}}));
    }
}

TEST(ConsoleStarter, WhileAScreenReaderRunsATerminalItCanReadComesFirstAndItsConsoleIsTold) {
    // x-terminal-emulator is xterm; each terminal is a script that records its name first, then
    // what the console is told of a screen reader.
    const std::vector<std::string> xterm = {"xterm", "-fa", "Monospace",    "-fs",
                                            "10",    "-T",  "SRUN.BAT -kc", "-e"};
    const std::vector<std::string> xfce = {"xfce4-terminal", "--disable-server", "--title",
                                           "SRUN.BAT -kc", "-x"};
    // The third row falls back to xterm but still expects the console to be told of the reader. In
    // the last row gnome-terminal wins though it is installed last, so preference does not follow
    // the order of installation.
    const struct {
        const char* name;
        bool screenReader;
        std::vector<std::string> installed;
        std::vector<std::string> before;  // the arguments before the host
    } cases[] = {
        {"no screen reader", false, {"xterm", "xfce4-terminal"}, xterm},
        {"a screen reader", true, {"xterm", "xfce4-terminal"}, xfce},
        {"a screen reader and no readable terminal", true, {"xterm"}, xterm},
        {"gnome-terminal before xfce4-terminal",
         true,
         {"xterm", "xfce4-terminal", "gnome-terminal"},
         {"gnome-terminal", "--wait", "--title", "SRUN.BAT -kc", "--"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir bin;
        TempDir folder;
        TempDir records;
        for (const std::string& terminal : c.installed) {
            // The shell writes "unset" only if the variable is absent; an empty value would be
            // recorded as empty. The test can therefore tell removing the variable from blanking
            // it.
            testing::WriteFile(bin / terminal, "#!/bin/sh\nexec " + kRecorder + " " + terminal +
                                                   " \"${TARN_SCREEN_READER-unset}\" \"$@\"\n");
            fs::permissions(bin / terminal, fs::perms::owner_all);
        }
        fs::create_symlink(bin / "xterm", bin / "x-terminal-emulator");
        const ScopedEnv path("PATH", bin.path().c_str());
        const ScopedEnv display("DISPLAY", ":0");
        const ScopedEnv record("TARN_RECORD", (records / "record").c_str());
        // Left over from a console Tarn was started in: it says nothing of this one.
        const ScopedEnv leftOver("TARN_SCREEN_READER", "1");

        ConsoleStarterOptions options{kConsole};
        // The lambda refers to the current row, which outlives the starter made in the same pass
        // of the loop.
        options.screenReaderRuns = [&c] { return c.screenReader; };
        ConsoleStarter starter(options);
        ASSERT_TRUE(starter.Start({"SRUN.BAT -kc", folder.path().string()}));
        std::vector<std::string> args = c.before;
        // The script records its own name and then the variable, so the value belongs at index 1:
        // "xfce4-terminal", "1", "--disable-server" and so on. Without a reader, "unset" shows
        // that the inherited "1" was removed.
        args.insert(args.begin() + 1, c.screenReader ? "1" : "unset");
        args.insert(args.end(), {kConsole, "SRUN.BAT", "-kc"});
        EXPECT_EQ(AwaitRecords(records / "record"),
                  (std::vector<Recorded>{{folder.path().string(), "", args}}));
    }
}

TEST(ConsoleStarter, AFailedStartSaysSoAndLeavesTheWorkingDirectory) {
    TempDir folder;
    TempDir records;
    const std::string notAProgram = (folder / "not-a-program").string();
    // The file has the execute permission but no format the kernel can run, so the failure comes
    // only when it is executed. A call such as execvp would hand it to /bin/sh and count as
    // started.
    testing::WriteFile(notAProgram, "just text, no interpreter line\n");
    fs::permissions(notAProgram, fs::perms::owner_all);
    const ScopedEnv display("DISPLAY", ":0");
    const ScopedEnv record("TARN_RECORD", (records / "record").c_str());
    const auto before = fs::current_path();
    const CommandLine command{"SRUN.BAT -kc", folder.path().string()};

    // Each row spoils one thing and keeps the rest usable, so a refusal points to that one cause.
    // The text in "no words" holds only spaces and an empty quoted word, which leaves nothing to
    // run.
    const struct {
        const char* name;
        ConsoleStarterOptions options;
        CommandLine command;
    } cases[] = {
        {"missing folder", {kConsole, {kRecorder}}, {"SRUN.BAT -kc", (folder / "gone").string()}},
        {"folder is a file", {kConsole, {kRecorder}}, {"SRUN.BAT -kc", notAProgram}},
        {"no folder", {kConsole, {kRecorder}}, {"SRUN.BAT -kc", ""}},
        {"no words", {kConsole, {kRecorder}}, {" \"\" ", folder.path().string()}},
        {"no terminal", {kConsole, {"no-such-terminal-here", "/no/such/xterm"}}, command},
        {"terminal cannot be executed", {kConsole, {notAProgram}}, command},
        {"no console host", {"/no/such/tarn-console", {kRecorder}}, command},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleStarter starter(c.options);
        EXPECT_FALSE(starter.Start(c.command));
        EXPECT_EQ(starter.lastTerminal(), 0);
        EXPECT_EQ(fs::current_path(), before);
    }
    {
        // Both variables are removed, so neither an X nor a Wayland display is on offer; the
        // recorder itself would have run.
        const ScopedEnv noDisplay("DISPLAY", nullptr);
        const ScopedEnv noWayland("WAYLAND_DISPLAY", nullptr);
        EXPECT_FALSE(ConsoleStarter({kConsole, {kRecorder}}).Start(command));
    }
    EXPECT_FALSE(fs::exists(records / "record"));
    // With WNOHANG, -1 means this process has no children at all; a running child would give 0 and
    // a zombie its pid. A child left over from an earlier test in the same process would fail this
    // too.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
}

}  // namespace
}  // namespace tarn
