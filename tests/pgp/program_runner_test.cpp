#include "tarn-pgp/terminal/program_runner.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "support/temp_dir.h"

namespace tarn::pgp {
namespace {

using testing::TempDir;
using testing::WriteFile;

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
    const std::string blocked = run.output.substr(at + 8, run.output.find('\n', at + 1) - at - 8);
    EXPECT_EQ(blocked.find_first_not_of("\t 0"), std::string::npos) << blocked;
    ExpectThisProcessAsItWas();
}

TEST_F(ProgramRunner, AFileThatCannotBeExecutedIsNotStarted) {
    const TempDir dir;
    const auto program = dir / "not-a-program";
    WriteFile(program, "neither an ELF file nor a script\n");
    ASSERT_EQ(::chmod(program.c_str(), 0755), 0);

    const RunResult run = RunProgram({program.string()});

    EXPECT_FALSE(run.started);
    EXPECT_FALSE(run.ok());
    ExpectThisProcessAsItWas();
}

}  // namespace
}  // namespace tarn::pgp
