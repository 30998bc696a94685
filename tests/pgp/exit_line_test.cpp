// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "tarn-pgp/exit_meanings.h"

namespace tarn::pgp {
namespace {

// The codes are PGP 2.x's; a caller that tells failures apart reads the number, the user the
// words.
TEST(ExitLine, NamesPgpsCodeAndWhatItMeans) {
    const struct {
        int code;
        const char* line;
    } cases[] = {
        {0, ""},
        {1, "pgp: exit code 1 (invalid file)."},
        {2, "pgp: exit code 2 (file not found)."},
        {4, "pgp: exit code 4."},
        {6, "pgp: exit code 6 (interrupted)."},
        {7, "pgp: exit code 7."},
        {11, "pgp: exit code 11 (key does not exist)."},
        {21, "pgp: exit code 21 (public-key encryption error)."},
        {23, "pgp: exit code 23 (compression error)."},
        {30, "pgp: exit code 30 (signature check error)."},
        {32, "pgp: exit code 32 (decryption error)."},
        {33, "pgp: exit code 33 (decompression error)."},
        {34, "pgp: exit code 34."},
        {67, "pgp: exit code 67 (no key matched the user ID)."},
        {255, "pgp: exit code 255."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(ExitLine(c.code), c.line);
    }
}

}  // namespace
}  // namespace tarn::pgp
