/*
 * Runs ReadProgramOutput over a table of commands and compares each result with the text expected,
 * or with nullopt. A non-zero exit keeps its output, while a missing program gives nullopt, as
 * does one byte over the limit.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/program_output.h"

namespace tarn {
namespace {

TEST(ProgramOutput, GivesAllTheProgramWroteOnlyWithinTheLimitAndWithoutItsComplaints) {
    // 200000 bytes exceed the 64 KiB a Linux pipe holds by default.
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
        {"no such program", {"tarn-no-such-program"}, 100, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadProgramOutput(c.argv, c.limit), c.output);
    }
}

}  // namespace
}  // namespace tarn
