// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

#include <optional>
#include <string>
#include <vector>

#include "platform/program_output.h"

namespace tarn {
namespace {

TEST(ProgramOutput, GivesAllTheProgramWroteOnlyWithinTheLimitAndWithoutItsComplaints) {
    const std::string large(200000, 'x');
    const struct {
        const char* what;
        std::vector<std::string> argv;
        std::size_t limit;
        std::optional<std::string> output;
    } cases[] = {
        {"output and complaints",
         {"sh", "-c", "echo out; echo complaint >&2; exit 3"},
         100,
         "out\n"},
        {"no input to read", {"sh", "-c", "cat; echo end"}, 100, "end\n"},
        {"more than one read",
         {"sh", "-c", "head -c 200000 /dev/zero | tr '\\0' x"},
         200000,
         large},
        {"over the limit", {"sh", "-c", "head -c 200000 /dev/zero"}, 199999, std::nullopt},
        // Reading stops at the limit, though a helper of the program would write for ever.
        {"over the limit, a helper writing on",
         {"sh", "-c",
          "(while sleep 0.1; do echo x || exit; done) & head -c 200000 /dev/zero; wait"},
         100000,
         std::nullopt},
        {"no such program", {"tarn-no-such-program"}, 100, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadProgramOutput(c.argv, c.limit), c.output);
        // Whatever an earlier call left in errno.
        errno = EINTR;
        EXPECT_EQ(ReadProgramOutput(c.argv, c.limit), c.output);
    }
}

// A program started without standard input hands out descriptor 0 to the next file it opens: the
// reading end of the pipe is then 0, and is closed like any other.
TEST(ProgramOutput, LeavesNoDescriptorOpenWhenStandardInputWasClosed) {
    const int saved = ::dup(STDIN_FILENO);
    ASSERT_GE(saved, 0);
    ::close(STDIN_FILENO);
    const std::optional<std::string> output = ReadProgramOutput({"sh", "-c", "echo out"}, 100);
    errno = 0;
    const int flags = ::fcntl(STDIN_FILENO, F_GETFD);
    const int error = errno;
    ::dup2(saved, STDIN_FILENO);
    ::close(saved);
    EXPECT_EQ(output, "out\n");
    EXPECT_EQ(flags, -1);
    EXPECT_EQ(error, EBADF);
}

}  // namespace
}  // namespace tarn
