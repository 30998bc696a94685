// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "files/text_file.h"
#include "invocation/escaped_text.h"
#include "invocation/file_commands.h"
#include "invocation/key_commands.h"
#include "invocation/launcher_script.h"
#include "invocation/words.h"
#include "recording.h"
#include "support/printers.h"
#include "support/processes.h"
#include "support/temp_dir.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::ReadRecords;
using testing::Recorded;
using testing::TempDir;
using testing::WriteFile;

// The host under test. The tests put it in front of the words themselves, so no shell takes part
// unless a test asks for one.
const std::string kConsole = TARN_CONSOLE_PATH;
// A program that notes the folder, the arguments and the GPG_TTY of its run in the file
// TARN_RECORD names. Runs add up in that file, so tests that loop remove it between cases.
const std::string kRecorder = TARN_RECORDER_PATH;

// A console host run as the starter runs it: the command's words as separate arguments, in
// the command's working directory.
testing::ProgramRun RunConsole(const std::vector<std::string>& words, const fs::path& folder,
                               const fs::path& record,
                               std::map<std::string, std::string> env = {}) {
    std::vector<std::string> argv = {kConsole};
    argv.insert(argv.end(), words.begin(), words.end());
    // Set last, so the record path given as a parameter wins over one already in env.
    env["TARN_RECORD"] = record.string();
    return testing::RunProgram(argv, folder, env);
}

// The console's first line shows the command; the tests of what comes after it skip it.
std::string FirstLine(const std::string& output) {
    // Without a line feed find gives npos, and substr then returns the whole output.
    return output.substr(0, output.find('\n'));
}

std::string AfterFirstLine(const std::string& output) {
    const auto end = output.find('\n');
    // The check for npos is needed: npos + 1 wraps to 0, and output of a single line would be
    // returned whole instead of as nothing.
    return end == std::string::npos ? std::string() : output.substr(end + 1);
}

// The file "x" is what the "touch x" in the test names would create if a shell ever read them, so
// its presence in a folder shows that a name was run as a command.
bool AnyFileNamedX(const std::vector<fs::path>& folders) {
    for (const auto& folder : folders) {
        if (fs::exists(folder / "x")) {
            return true;
        }
    }
    return false;
}

// Tarn's own folder as scripts/run prepares it, with the recorder standing in for PGP and
// for the wipe utility.
class LauncherFixture : public ::testing::Test {
  protected:
    // The launcher script is written with the recorder's path where PGP's would be, and the wipe
    // utility's name is linked to the same recorder. Whatever a command starts therefore leaves a
    // record and changes no file of the test.
    void SetUp() override {
        ASSERT_EQ(WriteLauncherScript(kRecorder, own.path()), std::nullopt);
        fs::create_symlink(kRecorder, own / kWipeUtilityName);
    }

    CommandContext context() const { return {own.path().string(), PathStyle::Posix}; }

    // Key commands run in own and file commands in files. The records lie in neither, so the
    // record file does not mix with what a command might leave behind.
    TempDir own;
    TempDir files;
    TempDir records;
};

// Each of the 12 names goes through five builders. The command text is split into words, handed to
// the host, and the arguments that arrive at the recorder are compared with the name itself, so
// quoting in the builder and unquoting on the way must cancel out exactly.
TEST_F(LauncherFixture, HostileFileNamesReachPgpAsOneWordEach) {
    // Besides shell syntax there are names that are hard for other reasons: one is not valid
    // UTF-8, one ends in a backslash that could swallow a closing quote, and one holds a tab, a
    // quote after a backslash and batch parameters.
    const std::string names[] = {
        "my letter.txt",   "it's \"quoted\".txt", "$(touch x)",    "`touch x`",
        "a;touch x",       "a&touch x",           "a|touch x",     "-rf",
        "line\nbreak.txt", "\xff\xfe latin\xe9",  "back\\slash\\", "tab\tname \\\" %1 %%",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string full = (files / name).string();
        WriteFile(full, "content");
        // The commands name the file relative to its folder, where they run. A name such as "-rf"
        // must arrive as "./-rf", which is the same file but cannot be taken for an option.
        const std::string word = name.starts_with('-') ? "./" + name : name;
        // The "+VERBOSE=0" comes from the launcher script. The wipe command starts its utility
        // without that script, so the file's name is its only argument.
        const struct {
            Outcome<CommandLine> command;
            std::vector<std::string> args;
        } cases[] = {
            {BuildEncryptCommand({.fileName = full, .userIds = "Bob Ann", .ascii = true},
                                 context()),
             {"+VERBOSE=0", "-EA", word, "Bob", "Ann"}},
            {BuildDecryptCommand({.fileName = full, .viewOnScreen = true}, context()),
             {"+VERBOSE=0", "-M", word}},
            {BuildSignCommand({.fileName = full, .separate = true}, context()),
             {"+VERBOSE=0", "-SB", word}},
            {BuildAddKeyCommand({.fileName = full, .keyRing = "pubring.pgp"}, context()),
             {"+VERBOSE=0", "-KA", word, "pubring.pgp"}},
            {BuildWipeCommand({.fileName = full}, context()), {word}},
        };
        for (const auto& c : cases) {
            ASSERT_TRUE(c.command) << c.command.message->text;
            const fs::path record = records / "record";
            // A record left by the case before would show up as a second run in the comparison
            // below.
            fs::remove(record);

            const auto run = RunConsole(NonEmptyWords(c.command.value->text),
                                        c.command.value->workingDirectory, record);

            EXPECT_TRUE(run.finished);
            EXPECT_EQ(run.exitCode, 0) << run.output;
            // The list has one entry, so the command must have run exactly once, in the file's
            // folder.
            EXPECT_EQ(ReadRecords(record),
                      (std::vector<Recorded>{{files.path().string(), "", c.args}}))
                << c.command.value->text;
            // The whole command comes first, after the folder as a prompt: nothing of it is
            // lost when the window's title is cut. The sign command's last blank is no word.
            std::string text = c.command.value->text;
            text.erase(text.find_last_not_of(' ') + 1);
            // Escaping matters for the name with a line feed: shown raw, it would break the
            // command over two lines and FirstLine would return just the first part.
            EXPECT_EQ(FirstLine(run.output), EscapeControls(files.path().string() + ">" + text));
        }
        // These are the folders a stray "touch x" could have run in: the file's, Tarn's own and
        // the test's.
        EXPECT_FALSE(AnyFileNamedX({files.path(), own.path(), fs::current_path()}));
        EXPECT_TRUE(fs::exists(full));  // the recorder stood in for the wipe utility
    }
}

// The quotes round "Ann Lee" keep the blank inside one user ID, and the shell characters in the
// key ring's name must arrive untouched.
TEST_F(LauncherFixture, KeyCommandRunsTheScriptInTheOwnFolder) {
    const auto command = BuildKeyCommand(
        KeyOperation::Sign,
        {.userId = "\"Ann Lee\"", .ownUserId = "me", .keyRing = "ring$(touch;x)&|`x`"}, context());
    ASSERT_TRUE(command);
    const fs::path record = records / "record";
    const auto run =
        RunConsole(NonEmptyWords(command.value->text), command.value->workingDirectory, record);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(ReadRecords(record), (std::vector<Recorded>{{own.path().string(),
                                                           "",
                                                           {"+VERBOSE=0", "-KS", "Ann Lee", "-u",
                                                            "me", "ring$(touch;x)&|`x`"}}}));
    // The command comes first; then the script's closing lines show, its first line does not.
    EXPECT_EQ(FirstLine(run.output),
              own.path().string() + ">SRUN.BAT -KS \"Ann Lee\" -u me ring$(touch;x)&|`x`");
    EXPECT_EQ(AfterFirstLine(run.output),
              ".\nClick on the 'X' button or press ALT+F4 to close this window.\n");
    EXPECT_FALSE(AnyFileNamedX({own.path()}));
}

// The launcher script passes on %1 to %9. Further words are dropped without a report, and the run
// still counts as a success.
TEST_F(LauncherFixture, WordsAfterTheNinthAreNotPassedOn) {
    const fs::path record = records / "record";
    const auto run =
        RunConsole({"SRUN.BAT", "1", "2", "3", "4", "5", "6", "7", "8", "9", "ten", "eleven"},
                   own.path(), record);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(
        ReadRecords(record),
        (std::vector<Recorded>{{own.path().string(),
                                "",
                                {"+VERBOSE=0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}}}));
}

// A folder with a script, programs beside it and a record file.
class ScriptFixture : public ::testing::Test {
  protected:
    void Script(const std::string& text) { WriteFile(dir / "TEST.BAT", text); }

    // The link is made in the script's folder. Creating it throws if the name is taken, so a test
    // can use each name once.
    void Executable(const std::string& name, const std::string& target) {
        fs::create_symlink(target, dir / name);
    }

    // A missing record file has to read as an empty list: that is how tests tell that nothing was
    // run.
    std::vector<Recorded> Records() const { return ReadRecords(records / "record"); }

    // The first word decides what the host does: a name ending in .BAT is read as a script,
    // another is started as a program. Both are looked for from dir, the working folder.
    testing::ProgramRun Run(const std::vector<std::string>& words,
                            std::map<std::string, std::string> env = {}) {
        return RunConsole(words, dir.path(), records / "record", std::move(env));
    }

    TempDir dir;
    TempDir records;
};

// One script goes through echo on and off, a skipped command, and programs that succeed, fail, are
// killed or cannot start. None of these stops it, so the last line still prints "done".
TEST_F(ScriptFixture, EchoesAndReportsLineByLine) {
    const std::string folder = dir.path().string();
    Script(
        "echo\r\n"
        "echo first %1 %%1 %0\r\n"
        "@echo off\r\n"
        "echo .\r\n"
        "echo\r\n"
        "goto end\r\n"
        "echo on\r\n" +
        folder + "/rec \"%2\" %3\r\n" +
        "@echo off\r\n"
        "/bin/false\r\n"
        "/bin/sh -c \"kill -KILL $$\"\r\n" +
        folder + "/missing\r\n" + folder + "/TEST.BAT\r\n" + folder + "/plain.txt\r\n" +
        "echo done\r\n");
    Executable("rec", kRecorder);
    WriteFile(dir / "plain.txt", "not a program");
    // The third argument is empty, so "%3" leaves no word behind and the recorder gets "two words"
    // alone.
    const auto run = Run({"TEST.BAT", "one", "two words", ""});
    const std::string prompt = dir.path().string() + ">";
    // With echo on, a line is shown behind the prompt after its parameters are filled in, with
    // quotes where a word has a blank. "@echo off" is not shown even while echo is on. Reports and
    // the text of echo commands appear in both states.
    EXPECT_EQ(AfterFirstLine(run.output),
              prompt +
                  "echo\n"
                  "ECHO is on.\n" +
                  prompt +
                  "echo first one %1 TEST.BAT\n"
                  "first one %1 TEST.BAT\n"
                  ".\n"
                  "ECHO is off.\n"
                  "tarn-console: TEST.BAT line 6 skipped: the command \"goto\" is not "
                  "supported here.\n" +
                  prompt + folder +
                  "/rec \"two words\"\n"
                  "tarn-console: \"/bin/false\" ended with status 1.\n"
                  "tarn-console: \"/bin/sh\" was killed by signal 9 (Killed).\n"
                  "tarn-console: cannot start \"" +
                  folder +
                  "/missing\": not found.\n"
                  "tarn-console: TEST.BAT line 13 skipped: running another batch script "
                  "from a script is not supported here.\n"
                  "tarn-console: cannot start \"" +
                  folder +
                  "/plain.txt\": not executable.\n"
                  "done\n");
    // A failed program is remembered to the end: the last line succeeds and the host still ends
    // with 1.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(Records(), (std::vector<Recorded>{{dir.path().string(), "", {"two words"}}}));
}

// The host has to outlive the signal, report it and go on with the next line. The "sleep 5" is
// reached only if the signal did not end the shell, and then no report of a signal appears.
TEST_F(ScriptFixture, ASignalEndsTheProgramNotTheWindow) {
    // A starter that ignores SIGPIPE leaves it ignored in the host; the program gets it back.
    const std::vector<std::string> ignoringPipes = {"/usr/bin/env", "--ignore-signal=PIPE"};
    // "kill -INT 0" signals the whole process group, so the run needs a group apart from the
    // test's. "kill -PIPE $$" hits the shell alone; had it inherited an ignored SIGPIPE, it would
    // live on. "ulimit -c 0" keeps the quit from writing a core file.
    const struct {
        const char* name;
        const char* program;
        std::vector<std::string> starter;  // the words before the host's
        std::string report;
    } cases[] = {
        // Ctrl+C and Ctrl+\ reach the whole foreground group: the program and the host.
        {"an interrupt", R"(/bin/sh -c "kill -INT 0; sleep 5")", {}, "2 (Interrupt)"},
        {"a quit", R"(/bin/sh -c "ulimit -c 0; kill -QUIT 0; sleep 5")", {}, "3 (Quit)"},
        {"a broken pipe", R"(/bin/sh -c "kill -PIPE $$; sleep 5")", ignoringPipes,
         "13 (Broken pipe)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Script(std::string("@echo off\r\n") + c.program + "\r\necho still here\r\n");
        std::vector<std::string> argv = c.starter;
        argv.insert(argv.end(), {kConsole, "TEST.BAT"});
        // The starter's words must come before the host, which RunConsole cannot do.
        const auto run =
            testing::RunProgram(argv, dir.path(), {{"TARN_RECORD", (records / "record").string()}});
        EXPECT_EQ(AfterFirstLine(run.output),
                  "tarn-console: \"/bin/sh\" was killed by signal " + c.report + ".\nstill here\n");
        EXPECT_EQ(run.exitCode, 1);
    }
}

// What the script echoes, what its programs print and what the host reports come out in the
// order they happen, though the host's own output is buffered.
TEST_F(ScriptFixture, OutputComesInTheOrderItHappens) {
    // A program writes straight to the shared output, past the host's buffer. "first" and "third"
    // must therefore be flushed before the next program starts, or "second" would come out ahead
    // of "first".
    Script(
        "@echo off\r\necho first\r\n/bin/echo second\r\necho third\r\n/bin/false\r\necho "
        "fourth\r\n");
    EXPECT_EQ(AfterFirstLine(Run({"TEST.BAT"}).output),
              "first\nsecond\nthird\ntarn-console: \"/bin/false\" ended with status 1.\nfourth\n");
}

// Blank lines, remarks and labels do nothing, and leave echo as it was.
TEST_F(ScriptFixture, BlankLinesRemarksAndLabelsChangeNothing) {
    // Echo is on here, so the skipped lines could be expected to appear behind a prompt. They do
    // not: just the two echo commands are shown.
    Script("echo a\r\n\r\nrem a note\r\n:label\r\n  \r\necho b\r\n");
    const std::string prompt = dir.path().string() + ">";
    EXPECT_EQ(AfterFirstLine(Run({"TEST.BAT"}).output),
              prompt + "echo a\na\n" + prompt + "echo b\nb\n");
}

// The window stays open after the command, whatever is typed in it, until its terminal closes.
TEST_F(ScriptFixture, WaitsForItsTerminalToClose) {
    Script("@echo off\r\necho done\r\n");
    const fs::path input = dir / "terminal";
    // The FIFO lies in the folder the shell below starts in, which lets its command name it simply
    // as "terminal".
    ASSERT_EQ(::mkfifo(input.c_str(), 0600), 0);
    // Held open for writing until the test closes it, as a terminal's input is.
    const int terminal = ::open(input.c_str(), O_RDWR | O_CLOEXEC);
    // O_RDWR lets the open succeed before there is a reader. O_CLOEXEC keeps this end out of the
    // shell and the host: with a copy of their own, the close below would never bring them the end
    // of input.
    ASSERT_GE(terminal, 0);
    const fs::path log = records / "log";
    // The shell takes the host's path as $0 and "TEST.BAT" as $@. It prints the host's exit status
    // once the host has ended, so the log also shows when that happened.
    const pid_t shell = testing::StartProgram(
        {"/bin/sh", "-c", R"("$0" "$@" < terminal; echo "host ended with $?")", kConsole,
         "TEST.BAT"},
        dir.path(), {}, log);
    ASSERT_GT(shell, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The log is polled because the host does not end by itself. The deadline turns a missing
    // "done" into a failure of the check below instead of an endless loop.
    while (ReadFile(log).find("done\n") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(AfterFirstLine(ReadFile(log)), "done\n") << "all of it shown while the window waits";
    ASSERT_EQ(::write(terminal, "typed\n", 6), 6);
    // No status after half a second means the shell still waits for the host, so the typed line
    // did not close the window.
    EXPECT_EQ(testing::WaitBounded(shell, std::chrono::milliseconds(500)), std::nullopt);
    ::close(terminal);
    // Closing the last writing end gives the host its end of input. The 0 here is the status of
    // the shell's echo; the host's own status is the one in the log.
    EXPECT_EQ(testing::WaitBounded(shell, std::chrono::seconds(20)), 0);
    EXPECT_EQ(AfterFirstLine(ReadFile(log)), "done\nhost ended with 0\n");
}

// However the host was started, it learns how each program ended and says so.
TEST_F(ScriptFixture, AStarterIgnoringChildSignalsChangesNothing) {
    // An ignored SIGCHLD is inherited through exec, and the system then discards the status of
    // ended children, so waiting for them fails. The host must undo this to learn of the status 3.
    // /bin/true ends with 0 and gets no report.
    Script("@echo off\r\n/bin/sh -c \"exit 3\"\r\n/bin/true\r\necho done\r\n");
    for (const std::vector<std::string>& starter :
         {std::vector<std::string>{},
          std::vector<std::string>{"/usr/bin/env", "--ignore-signal=CHLD"}}) {
        SCOPED_TRACE(starter.empty() ? "started as it is" : "started ignoring SIGCHLD");
        std::vector<std::string> argv = starter;
        argv.insert(argv.end(), {kConsole, "TEST.BAT"});
        const auto run = testing::RunProgram(argv, dir.path());
        EXPECT_EQ(AfterFirstLine(run.output),
                  "tarn-console: \"/bin/sh\" ended with status 3.\ndone\n");
        // The program's status 3 is not passed on; any failure makes the host end with 1.
        EXPECT_EQ(run.exitCode, 1);
    }
}

// GnuPG asks for a pass phrase on the terminal GPG_TTY names: on a terminal the host names its
// own, whatever the variable held before; elsewhere it leaves the variable as it was.
TEST_F(ScriptFixture, TellsGpgWhichTerminalItRunsOn) {
    Executable("rec", kRecorder);
    Script("@echo off\r\n" + (dir / "rec").string() + "\r\n");
    // TARN_RECORD is set here because the first run does not go through RunConsole. Both runs
    // write to the same file, one record each.
    const std::map<std::string, std::string> env = {{"GPG_TTY", "/dev/pts/stale"},
                                                    {"TARN_RECORD", (records / "record").string()}};
    // script(1) runs the host on a terminal of its own.
    const auto onTerminal = testing::RunProgram(
        {"/usr/bin/script", "-q", "-e", "-c", "'" + kConsole + "' TEST.BAT", "/dev/null"},
        dir.path(), env);
    const auto elsewhere = RunConsole({"TEST.BAT"}, dir.path(), records / "record", env);
    // The option -e makes script(1) end with the status of its command, so this is the host's
    // status.
    EXPECT_EQ(onTerminal.exitCode, 0) << onTerminal.output;
    EXPECT_EQ(elsewhere.exitCode, 0) << elsewhere.output;
    const std::vector<Recorded> runs = Records();
    // The records stand in the order of the runs: index 0 is the one on a terminal, index 1 the
    // other. The count must be right before either is read.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(runs[0].gpgTty.starts_with("/dev/pts/")) << runs[0].gpgTty;
    // The old value begins with "/dev/pts/" as well, so the check of the prefix alone would not
    // notice that it was kept.
    EXPECT_NE(runs[0].gpgTty, "/dev/pts/stale");
    EXPECT_EQ(runs[1].gpgTty, "/dev/pts/stale");
}

// What the host says when a program cannot start, for each reason it can tell.
TEST_F(ScriptFixture, SaysWhyAProgramCannotStart) {
    // This folder becomes the whole PATH, so a program installed on the machine cannot be found
    // instead.
    TempDir bin;
    fs::create_directory(bin / "pgp");
    // It has a proper first line but no permission to run, so the permission is the only reason
    // left for the refusal.
    WriteFile(bin / "plain", "#!/bin/sh\n");
    fs::create_directory(dir / "KEYS.COM");
    WriteFile(dir / "NOTES.COM", "no program of any kind\n");
    // With the permission set, the start fails only when the system finds no format it knows. The
    // host must report that and not hand the file to a shell, as execvp does in this case.
    fs::permissions(dir / "NOTES.COM", fs::perms::owner_all);
    const std::string folder = dir.path().string();
    // A path and a bare name get different words for the same obstacle: a folder given by path "is
    // a directory", while one met in the search leads to "only a directory of that name is on
    // PATH". Where the first word is a program, TEST.BAT is written empty and not used.
    const struct {
        const char* name;
        std::string script;
        std::vector<std::string> words;
        std::string output;
    } cases[] = {
        {"a folder given first",
         "",
         {"KEYS.COM"},
         "tarn-console: cannot start \"KEYS.COM\": it is a directory.\n"},
        {"a file that is no program",
         "",
         {"NOTES.COM"},
         "tarn-console: cannot start \"NOTES.COM\": not a program this system can run.\n"},
        {"a folder by its full path",
         "@echo off\r\n" + folder + "/KEYS.COM\r\n",
         {"TEST.BAT"},
         "tarn-console: cannot start \"" + folder + "/KEYS.COM\": it is a directory.\n"},
        {"a path through a file",
         "@echo off\r\n" + folder + "/NOTES.COM/pgp\r\n",
         {"TEST.BAT"},
         "tarn-console: cannot start \"" + folder + "/NOTES.COM/pgp\": Not a directory.\n"},
        {"only a folder of that name on PATH",
         "@echo off\r\npgp\r\n",
         {"TEST.BAT"},
         "tarn-console: cannot start \"pgp\": only a directory of that name is on PATH.\n"},
        {"a file on PATH that may not be run",
         "@echo off\r\nplain\r\n",
         {"TEST.BAT"},
         "tarn-console: cannot start \"plain\": not executable.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Script(c.script);
        const auto run = Run(c.words, {{"PATH", bin.path().string()}});
        EXPECT_EQ(AfterFirstLine(run.output), c.output);
        EXPECT_EQ(run.exitCode, 1);
    }
}

// A line whose words are all arguments not given runs nothing; the script goes on.
TEST_F(ScriptFixture, ALineOfMissingArgumentsRunsNothing) {
    // Unlike a blank line, this one is shown: the prompt appears with nothing behind it, because
    // the words vanish only when the parameters are filled in. It is no failure, so the host ends
    // with 0.
    Script("%1 %2\r\necho after\r\n");
    const auto run = Run({"TEST.BAT"});
    const std::string prompt = dir.path().string() + ">";
    EXPECT_EQ(AfterFirstLine(run.output), prompt + "\n" + prompt + "echo after\nafter\n");
    EXPECT_EQ(run.exitCode, 0);
}

TEST_F(ScriptFixture, BareNamesInAScriptComeFromPathOnly) {
    TempDir bin;
    fs::create_symlink(kRecorder, bin / "pgp-on-path");
    Executable("planted", kRecorder);  // left in the file's folder by anyone
    Script("@echo off\r\nplanted %1\r\npgp-on-path %1\r\n");
    // The list has three entries: ".", an empty one, which by convention also means the working
    // directory, and bin. "planted" would be found through either of the first two and must not
    // be; "pgp-on-path" is found through the third.
    const std::string path = ".::" + bin.path().string();
    // A relative PATH entry would mean the working directory: it is passed over.
    const auto run = Run({"TEST.BAT", "arg"}, {{"PATH", path}});
    EXPECT_EQ(AfterFirstLine(run.output),
              "tarn-console: cannot start \"planted\": not found on PATH.\n");
    EXPECT_EQ(Records(), (std::vector<Recorded>{{dir.path().string(), "", {"arg"}}}));
}

// The first word of the command line is looked up in the working directory, unlike a bare name
// inside a script.
TEST_F(ScriptFixture, RunsAProgramGivenFirstFromTheWorkingDirectory) {
    Executable("SDEL.COM", kRecorder);
    // TARN_RECORDER_STATUS sets the status the recorder ends with. The quote marks in the last
    // word belong to it: the host receives finished words and must not unquote them again.
    const auto run = Run({"SDEL.COM", "-x", "\"quoted\""}, {{"TARN_RECORDER_STATUS", "3"}});
    EXPECT_EQ(AfterFirstLine(run.output), "tarn-console: \"SDEL.COM\" ended with status 3.\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(Records(), (std::vector<Recorded>{{dir.path().string(), "", {"-x", "\"quoted\""}}}));

    // The ending picks the report: a missing .COM is a program that cannot start, a missing .BAT a
    // script that cannot be read.
    EXPECT_EQ(AfterFirstLine(Run({"NOSUCH.COM"}).output),
              "tarn-console: cannot start \"NOSUCH.COM\": not found.\n");
    EXPECT_EQ(AfterFirstLine(Run({"NOSUCH.BAT"}).output),
              "tarn-console: cannot read the script \"NOSUCH.BAT\": not found.\n");
}

// Found from the working directory, which for a file operation is the chosen file's folder, a
// relative path could run a program planted there: only full paths and bare names run.
TEST_F(ScriptFixture, RelativePathsWithAFolderRunNothing) {
    // The program and the script in this folder both work, so a refusal can come only from the
    // form of the path. The two cases with a full path start the same program and show that it
    // runs.
    fs::create_directory(dir / "pgp");
    Executable("pgp/pgp", kRecorder);
    WriteFile(dir / "pgp" / "TEST.BAT", "pgp %1\r\n");
    const std::string refused = ": a path with a folder must begin with \"/\".\n";
    const struct {
        const char* name;
        std::string script;
        std::vector<std::string> words;
        std::string output;
        bool runs;
    } cases[] = {
        {"script line",
         "@echo off\r\npgp/pgp %1\r\n",
         {"TEST.BAT", "a"},
         "tarn-console: cannot start \"pgp/pgp\"" + refused,
         false},
        {"script line from this folder",
         "@echo off\r\n./pgp/pgp %1\r\n",
         {"TEST.BAT", "a"},
         "tarn-console: cannot start \"./pgp/pgp\"" + refused,
         false},
        {"first word",
         "",
         {"pgp/pgp", "a"},
         "tarn-console: cannot start \"pgp/pgp\"" + refused,
         false},
        {"first word from this folder",
         "",
         {"./pgp/pgp", "a"},
         "tarn-console: cannot start \"./pgp/pgp\"" + refused,
         false},
        {"first word a script",
         "",
         {"pgp/TEST.BAT", "a"},
         "tarn-console: cannot read the script \"pgp/TEST.BAT\"" + refused,
         false},
        {"script line with the full path",
         "@echo off\r\n" + (dir / "pgp/pgp").string() + " %1\r\n",
         {"TEST.BAT", "a"},
         "",
         true},
        {"first word the full path", "", {(dir / "pgp/pgp").string(), "a"}, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a run recorded by an earlier case would be counted for a case that must
        // run nothing.
        fs::remove(records / "record");
        Script(c.script);
        const auto run = Run(c.words);
        EXPECT_EQ(AfterFirstLine(run.output), c.output);
        EXPECT_EQ(run.exitCode, c.runs ? 0 : 1);
        const std::vector<Recorded> ran = {{dir.path().string(), "", {"a"}}};
        EXPECT_EQ(Records(), c.runs ? ran : std::vector<Recorded>{});
    }
}

TEST_F(ScriptFixture, ScriptsTooLargeOrNotRegularAreNotRead) {
    // Line feeds fill the text up to the wanted size, and as blank lines they do not change the
    // output. The size must be at least that of the text, since the subtraction is unsigned and
    // would wrap round.
    const auto padded = [](const std::string& lines, std::size_t size) {
        return lines + std::string(size - lines.size(), '\n');
    };
    const std::string notRegular =
        "tarn-console: cannot read the script \"TEST.BAT\": it is not a regular file.\n";
    // The 64 KiB is written out here while the cases use kSmallFileLimit, so a change of the limit
    // has to touch both.
    const std::string tooLarge =
        "tarn-console: cannot read the script \"TEST.BAT\": it is larger than 64 KiB.\n";
    // Each case puts something else at TEST.BAT. The FIFO would block a plain open for reading,
    // /dev/zero would never end, and /proc/self/mem passes for a regular file of size 0 but fails
    // at the first read.
    const struct {
        const char* name;
        std::function<void(const fs::path&)> plant;
        std::string output;
    } cases[] = {
        {"at the limit",
         [&](const fs::path& path) {
             // The limit itself is still allowed: a script of exactly this size is read and run.
             WriteFile(path, padded("@echo off\r\necho read\r\n", kSmallFileLimit));
         },
         "read\n"},
        {"one byte over the limit",
         [&](const fs::path& path) {
             WriteFile(path, padded("@echo off\r\necho read\r\n", kSmallFileLimit + 1));
         },
         tooLarge},
        {"a sparse file of 4 GiB",
         [](const fs::path& path) {
             WriteFile(path, "@echo off\r\necho read\r\n");
             // The file starts with a valid script, so reading just its beginning would print
             // "read". The cast comes before the shift because 4 << 30 is 4294967296, too large
             // for an int.
             fs::resize_file(path, std::uintmax_t{4} << 30);
         },
         tooLarge},
        {"a FIFO nobody writes to",
         [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, notRegular},
        {"a link to /dev/zero", [](const fs::path& path) { fs::create_symlink("/dev/zero", path); },
         notRegular},
        {"a folder", [](const fs::path& path) { fs::create_directory(path); }, notRegular},
        {"a link to a file whose reading fails",
         [](const fs::path& path) { fs::create_symlink("/proc/self/mem", path); },
         "tarn-console: cannot read the script \"TEST.BAT\": it cannot be opened.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // remove_all also takes away the folder of one case, and it removes a link without
        // touching what the link leads to.
        fs::remove_all(dir / "TEST.BAT");
        c.plant(dir / "TEST.BAT");
        const auto run = Run({"TEST.BAT"});
        // Reading from the FIFO or from /dev/zero would hang the host, and this check would fail.
        EXPECT_TRUE(run.finished);
        EXPECT_EQ(AfterFirstLine(run.output), c.output);
    }
}

// Names, paths and words from outside never reach the terminal as control characters: a file
// name could otherwise set the window title, clear the screen or fake a line of its own.
TEST_F(ScriptFixture, OutsideTextIsShownEscaped) {
    // A file name may hold any byte but "/" and NUL, so an escape sequence and a line feed are
    // possible in the prompt itself.
    const std::string folderName = "in\x1b[2J\nside";
    fs::create_directory(dir / folderName);
    const std::string shownFolder = (dir.path() / "in\\e[2J\\nside").string();
    // The mark 0x9B comes twice: as valid UTF-8 for U+009B and as a lone byte. U+202E, which
    // reverses the direction of text, is there too. The literal is split before "2J" because the 2
    // would otherwise be read as part of the hex escape.
    const std::string hostile =
        "x\x1b]0;owned\a\r\n\xc2\x9b"
        "2J\x9b caf\xc3\xa9 \xe2\x80\xae"
        "txt";
    const std::string shownHostile = "x\\e]0;owned\\a\\r\\n\\u009b2J\\x9b caf\xc3\xa9 \\u202etxt";
    const struct {
        const char* name;
        const char* folder;
        std::string script;
        std::vector<std::string> words;
        std::string output;
    } cases[] = {
        {"echoed argument",
         "",
         "@echo off\r\necho %1\r\n",
         {"TEST.BAT", hostile},
         shownHostile + "\n"},
        {"program named by an argument",
         "",
         "@echo off\r\n/no/such/%1\r\n",
         {"TEST.BAT", hostile},
         "tarn-console: cannot start \"/no/such/" + shownHostile + "\": not found.\n"},
        {"program given first",
         "",
         "",
         {"NO\x1b[31mSUCH.COM"},
         "tarn-console: cannot start \"NO\\e[31mSUCH.COM\": not found.\n"},
        {"script given first",
         "",
         "",
         {"X\x9b\n.BAT"},
         "tarn-console: cannot read the script \"X\\x9b\\n.BAT\": not found.\n"},
        {"prompt, echoed line and shown command",
         folderName.c_str(),
         "echo %1\r\n/bin/true %1\r\n",
         {"TEST.BAT", "a\nb"},
         shownFolder + ">echo a\\nb\n" + "a\\nb\n" + shownFolder + ">/bin/true a\\nb\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir / c.folder;
        // The script is written here and not with Script, because the last case runs in the
        // subfolder with the hostile name.
        WriteFile(folder / "TEST.BAT", c.script);
        const auto run = RunConsole(c.words, folder, records / "record");
        // In the last case this also depends on the first line: an unescaped line feed in the
        // folder's name would end that line early, and its rest would appear in the output
        // compared here.
        EXPECT_EQ(AfterFirstLine(run.output), c.output);
    }
}

// A wrong call ends with 2, which sets it apart from the 1 that stands for a command that failed.
TEST(TarnConsole, WithoutArgumentsShowsUsage) {
    const auto run = testing::RunProgram({kConsole}, fs::temp_directory_path());
    EXPECT_EQ(run.exitCode, 2);
    // Position 0 means that nothing, not even a prompt, comes before the usage text.
    EXPECT_EQ(run.output.find("Usage: tarn-console"), 0u) << run.output;
}

}  // namespace
}  // namespace tarn
