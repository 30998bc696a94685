// SPDX-License-Identifier: GPL-3.0-or-later
#include "invocation/ascii_case.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

// Only A to Z are lowered: the bytes beside them and every byte of UTF-8 text stay as they are,
// whatever the locale.
TEST(LowerAscii, LowersAToZAndNothingElse) {
    EXPECT_EQ(LowerAscii("@AZ[`az{"), "@az[`az{");
    EXPECT_EQ(LowerAscii("SRUN.BAT -KXA +VERBOSE=0"), "srun.bat -kxa +verbose=0");
    EXPECT_EQ(LowerAscii("\xc3\x89T\xc3\x89 \xc4\xb0"), "\xc3\x89t\xc3\x89 \xc4\xb0");
    EXPECT_EQ(LowerAscii(""), "");
}

TEST(HexDigitValue, GivesTheValueOfEitherCaseAndMinusOneForAnyOtherByte) {
    const struct {
        char c;
        int value;
    } cases[] = {
        {'0', 0},  {'9', 9},  {'a', 10}, {'f', 15}, {'A', 10},  {'F', 15},
        {'7', 7},  {'c', 12}, {'D', 13}, {'/', -1}, {':', -1},  {'`', -1},
        {'g', -1}, {'@', -1}, {'G', -1}, {' ', -1}, {'\0', -1}, {'\xff', -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.c + "'");
        EXPECT_EQ(HexDigitValue(c.c), c.value);
    }
}

}  // namespace
}  // namespace tarn
