// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/terminal/program_runner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace tarn::pgp {
namespace {

using testing::TempDir;
using testing::WriteFile;

// Does nothing; its address is what the fixture later looks for.
void Noted(int) {}

// This process with a handler of its own and a blocked signal, as tarn-pgp has while it runs gpg:
// the child borrows this process's memory until exec, and neither may leak into the other.
class ProgramRunner : public ::testing::Test {
  protected:
    void SetUp() override {
        struct sigaction action {};
        action.sa_handler = Noted;
        sigemptyset(&action.sa_mask);
        ASSERT_EQ(::sigaction(SIGQUIT, &action, &oldQuit_), 0);
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGUSR2);
        // The full mask is read back afterwards, since it also holds signals that were blocked
        // before the test.
        ASSERT_EQ(::sigprocmask(SIG_BLOCK, &blocked, &oldMask_), 0);
        ::sigprocmask(SIG_SETMASK, nullptr, &mask_);
    }
    void TearDown() override {
        ::sigprocmask(SIG_SETMASK, &oldMask_, nullptr);
        ::sigaction(SIGQUIT, &oldQuit_, nullptr);
    }

    void ExpectThisProcessAsItWas() const {
        sigset_t now;
        ::sigprocmask(SIG_SETMASK, nullptr, &now);
        // A sigset_t cannot be compared with ==, so the signals are looked up one by one.
        for (int signal = 1; signal < NSIG; ++signal) {
            EXPECT_EQ(sigismember(&now, signal), sigismember(&mask_, signal))
                << "signal " << signal << " blocked or let through after the run";
        }
        struct sigaction quit {};
        ::sigaction(SIGQUIT, nullptr, &quit);
        EXPECT_EQ(quit.sa_handler, &Noted) << "the child's default handler reached this process";
    }

  private:
    struct sigaction oldQuit_ {};
    sigset_t oldMask_{};
    sigset_t mask_{};
};

TEST_F(ProgramRunner, TheProgramStartsWithNoSignalBlocked) {
    RunOptions options;
    options.output = Stream::Captured;
    const RunResult run = RunProgram({"cat", "/proc/self/status"}, options);

    ASSERT_TRUE(run.ok());
    const auto at = run.output.find("\nSigBlk:");
    ASSERT_NE(at, std::string::npos) << run.output;
    // The search text with its newline and colon is 8 characters long, so at + 8 is where the
    // value begins. Searching on from at + 1 skips the newline already matched and finds the end
    // of the line.
    const std::string blocked = run.output.substr(at + 8, run.output.find('\n', at + 1) - at - 8);
    EXPECT_EQ(blocked.find_first_not_of("\t 0"), std::string::npos) << blocked;
    ExpectThisProcessAsItWas();
}

TEST_F(ProgramRunner, AFileThatCannotBeExecutedIsNotStarted) {
    const TempDir dir;
    const auto program = dir / "not-a-program";
    // The execute bit is set but the content has no format the kernel knows, so it is exec itself
    // that fails. That must still be reported as not started.
    WriteFile(program, "neither an ELF file nor a script\n");
    ASSERT_EQ(::chmod(program.c_str(), 0755), 0);

    const RunResult run = RunProgram({program.string()});

    EXPECT_FALSE(run.started);
    EXPECT_FALSE(run.ok());
    ExpectThisProcessAsItWas();
}

// A program that is to ask nothing reads the end of its input at once, whatever ours is (here
// a pipe that never ends, as a terminal does not).
TEST(ProgramRunnerInput, NothingIsTheEndOfInput) {
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const int saved = ::dup(STDIN_FILENO);
    ::dup2(pipe[0], STDIN_FILENO);
    const struct {
        Input input;
        const char* read;
    } cases[] = {{Input::Terminal, "pipe:["}, {Input::Nothing, "/dev/null\n"}};
    for (const auto& c : cases) {
        RunOptions options;
        options.input = c.input;
        options.output = Stream::Captured;
        const RunResult run = RunProgram({"readlink", "/proc/self/fd/0"}, options);
        EXPECT_TRUE(run.ok());
        EXPECT_TRUE(run.output.starts_with(c.read)) << run.output;
    }
    RunOptions nothing;
    nothing.input = Input::Nothing;
    nothing.output = Stream::Captured;
    const RunResult read = RunProgram({"sh", "-c", "read line; echo \"read $?\""}, nothing);
    // With our input closed, /dev/null opens as number 0 and is still what the program reads.
    ::close(STDIN_FILENO);
    const RunResult closed = RunProgram({"readlink", "/proc/self/fd/0"}, nothing);
    ::dup2(saved, STDIN_FILENO);
    ::close(saved);
    ::close(pipe[0]);
    ::close(pipe[1]);
    EXPECT_EQ(read.output, "read 1\n");
    EXPECT_TRUE(closed.ok());
    EXPECT_EQ(closed.output, "/dev/null\n");
}

// A program that would write without end is stopped at the size its files may have.
TEST(ProgramRunnerLimits, AFileSizeLimitEndsAProgramThatWritesPastIt) {
    const struct {
        std::uint64_t limit;
        bool ends;
        std::uintmax_t size;
    } cases[] = {{0, true, 100000}, {4096, false, 4096}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        const TempDir dir;
        RunOptions options;
        options.fileSizeLimit = c.limit;
        const RunResult run = RunProgram(
            {"sh", "-c", "head -c 100000 /dev/zero >\"$1\"", "sh", (dir / "out").string()},
            options);
        EXPECT_EQ(run.ok(), c.ends);
        EXPECT_EQ(std::filesystem::file_size(dir / "out"), c.size);
    }
}

// What a program writes on standard error, relayed escaped to ours with lines that begin with
// the hidden text left out, also when a line arrives in pieces.
TEST(ProgramRunnerErrors, HiddenLinesAreKeptButNotShown) {
    const struct {
        const char* name;
        const char* script;
        const char* shown;
        const char* kept;
    } cases[] = {
        {"whole lines", "printf 'gpg: DBG: md_enable: algorithm 12\\ngpg: Good\\n' >&2",
         "gpg: Good\n", "gpg: DBG: md_enable: algorithm 12\ngpg: Good\n"},
        {"in pieces",
         "printf 'gpg: D' >&2; sleep 0.1; printf 'BG: x\\ngpg: DB' >&2; sleep 0.1;"
         "printf 'X kept\\n' >&2",
         "gpg: DBX kept\n", "gpg: DBG: x\ngpg: DBX kept\n"},
        {"not at a line start", "printf 'say gpg: DBG: kept\\n' >&2", "say gpg: DBG: kept\n",
         "say gpg: DBG: kept\n"},
        {"cut short", "printf 'gpg: DB' >&2", "gpg: DB", "gpg: DB"},
        {"control characters still escaped", "printf 'a\\033b\\n' >&2", "a\\eb\n",
         "a\x1b"
         "b\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir dir;
        const auto shown = dir / "stderr";
        std::fflush(stderr);
        const int saved = ::dup(STDERR_FILENO);
        const int file = ::open(shown.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(file, 0);
        ::dup2(file, STDERR_FILENO);
        ::close(file);
        RunOptions options;
        options.errors = Stream::Escaped;
        options.hiddenLines = {"gpg: DBG: "};
        const RunResult run = RunProgram({"sh", "-c", c.script}, options);
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);

        EXPECT_TRUE(run.ok());
        EXPECT_EQ(testing::ReadFile(shown), c.shown);
        EXPECT_EQ(run.errors, c.kept);
    }
}

// After gpg's line about a packet of the newer format, nothing more of its standard error is
// shown (it may call a good signature bad); everything is kept for tarn-pgp to read.
TEST(ProgramRunnerErrors, NothingIsShownFromTheQuietingLineOn) {
    const struct {
        const char* name;
        const char* script;
        const char* shown;
    } cases[] = {
        {"after the line",
         "printf 'gpg: encrypted\\ngpg: packet(2) with unknown version 6\\ngpg: BAD signature\\n' "
         ">&2",
         "gpg: encrypted\n"},
        {"the line in pieces",
         "printf 'gpg: ok\\ngpg: onepass_sig with unkn' >&2; sleep 0.1; printf 'own version "
         "6\\ngpg: BAD\\n' >&2",
         "gpg: ok\n"},
        {"never met", "printf 'gpg: Good signature\\nand one more' >&2",
         "gpg: Good signature\nand one more"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir dir;
        const auto shown = dir / "stderr";
        std::fflush(stderr);
        const int saved = ::dup(STDERR_FILENO);
        const int file = ::open(shown.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(file, 0);
        ::dup2(file, STDERR_FILENO);
        ::close(file);
        RunOptions options;
        options.errors = Stream::Escaped;
        options.quietFrom = "with unknown version 6";
        const RunResult run = RunProgram({"sh", "-c", c.script}, options);
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
        EXPECT_TRUE(run.ok());
        EXPECT_EQ(testing::ReadFile(shown), c.shown);
        EXPECT_NE(run.errors.find(c.shown), std::string::npos);
    }
}

// A variable set for the program, and one taken away, over this process's own.
TEST(ProgramRunnerEnvironment, SetsAndRemovesVariablesForTheProgramAlone) {
    ::setenv("TARN_TEST_KEPT", "kept", 1);
    ::setenv("TARN_TEST_GONE", "here", 1);
    ::setenv("TARN_TEST_GONE_NOT", "kept too", 1);
    RunOptions options;
    options.output = Stream::Captured;
    options.environment = {{"TARN_TEST_SET", "a value"}, {"TARN_TEST_GONE", ""}};
    const RunResult run =
        RunProgram({"sh", "-c",
                    "printf '%s|%s|%s|%s' \"$TARN_TEST_SET\" \"${TARN_TEST_GONE-unset}\" "
                    "\"$TARN_TEST_KEPT\" \"$TARN_TEST_GONE_NOT\""},
                   options);
    EXPECT_EQ(run.output, "a value|unset|kept|kept too");
    EXPECT_STREQ(std::getenv("TARN_TEST_GONE"), "here");
    EXPECT_EQ(std::getenv("TARN_TEST_SET"), nullptr);
}

// A watcher of the status lines (the progress line's source) sees each line whole, however it
// arrives, the first one included, and without its end.
TEST(ProgramRunnerStatus, TheWatcherSeesEachStatusLineWhole) {
    struct Lines : StatusWatcher {
        void Line(std::string_view line) override { seen.emplace_back(line); }
        void BeforeRelay() override {}
        std::vector<std::string> seen;
    } lines;
    RunOptions options;
    options.output = Stream::Captured;
    options.captureStatus = true;
    options.watcher = &lines;
    const RunResult run =
        RunProgram({"sh", "-c",
                    "printf '[GNUPG:] PROGRESS a 1\\n[GNUPG:] PRO' >&3; sleep 0.1;"
                    "printf 'GRESS b 2\\n[GNUPG:] END' >&3"},
                   options);
    EXPECT_TRUE(run.ok());
    EXPECT_EQ(run.status, "[GNUPG:] PROGRESS a 1\n[GNUPG:] PROGRESS b 2\n[GNUPG:] END");
    EXPECT_EQ(lines.seen,
              (std::vector<std::string>{"[GNUPG:] PROGRESS a 1", "[GNUPG:] PROGRESS b 2"}));
}

}  // namespace
}  // namespace tarn::pgp
