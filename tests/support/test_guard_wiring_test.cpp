// SPDX-License-Identifier: GPL-3.0-or-later
// CTest starts every test below the guard, whichever way this CMake passes it a launcher.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "support/processes.h"

namespace tarn {
namespace {

TEST(TestGuardWiring, CTestRunsEachTestBelowTheGuard) {
    if (std::getenv("TARN_UNDER_CTEST") == nullptr) {
        GTEST_SKIP() << "run outside CTest";
    }
    const auto parent = testing::ReadProcessStatus(::getppid());
    ASSERT_TRUE(parent);
    EXPECT_EQ(parent->name, "tarn_test_guard");
}

}  // namespace
}  // namespace tarn
