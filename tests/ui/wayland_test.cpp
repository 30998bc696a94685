// SPDX-License-Identifier: GPL-3.0-or-later
// The real program on a Wayland display of its own (weston's headless back end), where no
// program learns where its window is: Tarn starts, takes a later start's request, opens a file
// window and ends by File > Exit, keeping the place tarn.ini holds.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <thread>

#include "invocation/launcher_script.h"
#include "support/processes.h"
#include "support/temp_dir.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class WaylandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The bus daemons are reparented here when their session ends, so none outlives us.
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        fs::create_directory(runtime_);
        fs::permissions(runtime_, fs::perms::owner_all);
        env_ = {{"XDG_RUNTIME_DIR", runtime_.string()},
                {"WAYLAND_DISPLAY", "tarn-wayland"},
                {"QT_QPA_PLATFORM", "wayland"},
                {"DISPLAY", ""}};
        weston_ = testing::StartProgram(
            {"weston", "--backend=headless-backend.so", "--socket=tarn-wayland", "--idle-time=0"},
            own.path(), env_, own / "weston.log");
        ASSERT_GT(weston_, 0);
        // Bounded: the socket is there once weston takes clients.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        struct stat found {};
        while (::stat((runtime_ / "tarn-wayland").c_str(), &found) != 0 &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(50ms);
        }
        ASSERT_TRUE(S_ISSOCK(found.st_mode)) << testing::ReadFile(own / "weston.log");
    }

    void TearDown() override {
        for (const auto& process : testing::RunningProcesses()) {
            if (process.parent == ::getpid() && process.pid != weston_) {
                testing::Stop(process.pid);
            }
        }
        if (weston_ > 0) {
            testing::Stop(weston_);
        }
        while (::waitpid(-1, nullptr, WNOHANG) > 0) {
        }
    }

    testing::TempDir own;
    fs::path runtime_ = own / "runtime";
    std::map<std::string, std::string> env_;
    pid_t weston_ = 0;
};

TEST_F(WaylandTest, OpensAHandedOverFileWindowAndExitKeepsTheStoredPosition) {
    const std::string settings =
        "[Window]\r\nXPosition = 1590\r\nYPosition = 2040\r\n[Encryption]\r\nWipe = True\r\n";
    testing::WriteFile(own / "tarn.ini", settings);
    ASSERT_EQ(WriteLauncherScript("/bin/true", own.path()), std::nullopt);
    const fs::path letter = own / "letter.txt";
    testing::WriteFile(letter, "Dear Bob\n");

    const auto run = testing::RunProgram(
        {"/usr/bin/dbus-run-session", "--", "/usr/bin/python3", TARN_WAYLAND_CLIENT,
         TARN_PROGRAM_PATH, own.path().string(), letter.string()},
        own.path(), env_, 150s);
    ASSERT_TRUE(run.finished) << run.output;
    ASSERT_EQ(run.exitCode, 0) << run.output << testing::ReadFile(own / "tarn.log")
                               << testing::ReadFile(own / "weston.log");
    EXPECT_NE(run.output.find("main window open\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("handed over\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("encrypt window open\t" + letter.string() + "\n"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("ended\t0\n"), std::string::npos) << run.output;

    const std::string saved = testing::ReadFile(own / "tarn.ini");
    EXPECT_NE(saved.find("XPosition = 1590\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("YPosition = 2040\r\n"), std::string::npos) << saved;
}

}  // namespace
}  // namespace tarn
