// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/gnupg/gpg_progress.h"

#include <gtest/gtest.h>

namespace tarn::pgp {
namespace {

// Feeds single gpg status lines to ReadProgress and compares the byte counts it returns. The two
// numbers after the question mark are scaled by the unit, or taken as bytes when there is none.
// File names with blanks or digits must not shift which words are read as numbers.
TEST(ReadProgress, BytesDoneAndInAllInTheUnitsGpgNames) {
    const struct {
        const char* line;
        // Empty when the line gives no usable figures, a total of 0 included. 15880 KiB becomes
        // 16261120 bytes; 2 GiB needs the 64-bit type, being too large for a 32-bit int.
        std::optional<ProgressFigures> figures;
    } cases[] = {
        {"[GNUPG:] PROGRESS letter.txt ? 15880 65536 KiB",
         ProgressFigures{15880 << 10, 65536 << 10}},
        {"[GNUPG:] PROGRESS letter.txt ? 0 2 GiB", ProgressFigures{0, std::uint64_t{2} << 30}},
        {"[GNUPG:] PROGRESS small ? 300 900", ProgressFigures{300, 900}},
        {"[GNUPG:] PROGRESS small ? 300 900 B", ProgressFigures{300, 900}},
        // A file name with blanks, and one like a number.
        {"[GNUPG:] PROGRESS my 2 letters ? 10 20 MiB", ProgressFigures{10 << 20, 20 << 20}},
        {"[GNUPG:] PROGRESS 12 ? 10 20", ProgressFigures{10, 20}},
        {"[GNUPG:] PROGRESS stdin ? 4096 0", std::nullopt},
        {"[GNUPG:] PROGRESS x ? 10 20 parsecs", std::nullopt},
        {"[GNUPG:] PROGRESS x ? ten 20", std::nullopt},
        {"[GNUPG:] PROGRESS ? 10 20", std::nullopt},
        {"[GNUPG:] PROGRESSIVE x ? 10 20", std::nullopt},
        {"[GNUPG:] BEGIN_ENCRYPTION 2 9", std::nullopt},
        {"PROGRESS x ? 10 20", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ReadProgress(c.line), c.figures);
    }
}

}  // namespace
}  // namespace tarn::pgp
