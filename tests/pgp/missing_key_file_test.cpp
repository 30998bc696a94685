// SPDX-License-Identifier: GPL-3.0-or-later
// Adding keys from a file that is not there: PGP's words and code, and nothing asked of gpg.
#include <gtest/gtest.h>

#include "pgp_fixture.h"

namespace tarn::testing {
namespace {

using namespace std::chrono_literals;

class MissingKeyFile : public PgpEndToEnd {};

TEST_F(MissingKeyFile, IsNamedAsGivenAndEndsWithFileNotFound) {
    const struct {
        const char* given;
        const char* output;
    } cases[] = {
        {"missing.asc",
         "Key file 'missing.asc' does not exist.\npgp: exit code 2 (file not found).\n"},
        {"missing", "Key file 'missing' does not exist.\npgp: exit code 2 (file not found).\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        const ProgramRun run =
            RunProgram({TARN_PGP_PATH, "+VERBOSE=0", "-ka", c.given}, Work(), {}, 120s);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.output, c.output);
    }
}

}  // namespace
}  // namespace tarn::testing
