// SPDX-License-Identifier: GPL-3.0-or-later
#include "invocation/progress_line.h"

#include <gtest/gtest.h>

#include <memory>

namespace tarn {
namespace {

using namespace std::chrono_literals;

// Checks the text of a progress report and the rules for when it is drawn. ProgressText turns
// bytes done, total and time into one line; ProgressLine decides on each Update whether to send
// such a line to its writer. The fixture gives it a writer that appends to a string and a clock
// that stands still until the test moves it, so timing is exact and no test has to wait.
constexpr std::uint64_t kMiB = 1 << 20;

TEST(ProgressText, PercentBytesRateAndTimeLeft) {
    const struct {
        const char* name;
        std::uint64_t done;
        std::uint64_t total;
        std::chrono::duration<double> elapsed;
        const char* text;
    } cases[] = {
        {"nothing done yet", 0, 300 * kMiB, 1s, "Encrypting: 0%, 0.0 of 300.0 MiB"},
        {"a third in three seconds", 100 * kMiB, 300 * kMiB, 3s,
         "Encrypting: 33%, 100.0 of 300.0 MiB, 33.3 MiB/s, 6 s left"},
        {"the time left rounded up", 126 * kMiB, 300 * kMiB, 2900ms,
         "Encrypting: 42%, 126.0 of 300.0 MiB, 43.4 MiB/s, 5 s left"},
        {"a minute", 100 * kMiB, 200 * kMiB, 60s,
         "Encrypting: 50%, 100.0 of 200.0 MiB, 1.7 MiB/s, 1 min 00 s left"},
        {"a gibibyte counts in GiB", 512 * kMiB, 1024 * kMiB, 10s,
         "Encrypting: 50%, 0.5 of 1.0 GiB, 51.2 MiB/s, 10 s left"},
        {"minutes", 512 * kMiB, 4096 * kMiB, 20s,
         "Encrypting: 12%, 0.5 of 4.0 GiB, 25.6 MiB/s, 2 min 20 s left"},
        {"an hour", 1 * kMiB, 3601 * kMiB, 1s,
         "Encrypting: 0%, 0.0 of 3.5 GiB, 1.0 MiB/s, 1 h 00 min left"},
        {"hours", 10 * kMiB, 4096 * kMiB, 10s,
         "Encrypting: 0%, 0.0 of 4.0 GiB, 1.0 MiB/s, 1 h 08 min left"},
        {"done", 300 * kMiB, 300 * kMiB, 7s,
         "Encrypting: 100%, 300.0 of 300.0 MiB, 42.9 MiB/s, 0 s left"},
        {"more than the total counts as the total", 301 * kMiB, 300 * kMiB, 7s,
         "Encrypting: 100%, 300.0 of 300.0 MiB, 42.9 MiB/s, 0 s left"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProgressText("Encrypting", c.done, c.total, c.elapsed), c.text);
    }
}

// A line drawn on a recorded terminal by a clock the test moves.
class ProgressLineTest : public ::testing::Test {
  protected:
    // The callbacks hold a pointer to the fixture, so the line must not outlive it. The unique_ptr
    // lets a test end the line early and see what its destructor writes.
    std::unique_ptr<ProgressLine> Line(std::string what = "Wiping") {
        return std::make_unique<ProgressLine>(
            std::move(what), [this](std::string_view text) { written += text; },
            [this] { return now; });
    }

    ProgressLine::Clock::time_point now{};
    // Text piles up here, so a test clears it before looking at the next draw alone.
    std::string written;
};

TEST_F(ProgressLineTest, RedrawnInPlaceAtMostFourTimesASecondAndTakenAwayAtTheEnd) {
    auto line = Line();
    line->Update(1 * kMiB, 8 * kMiB);
    now += 499ms;
    line->Update(2 * kMiB, 8 * kMiB);
    EXPECT_EQ(written, "") << "drawn before half a second";
    now += 1ms;
    line->Update(2 * kMiB, 8 * kMiB);
    // 2 MiB in half a second is 4 MiB/s, and the remaining 6 MiB take 1.5 s, shown as 2.
    EXPECT_EQ(written, "\rWiping: 25%, 2.0 of 8.0 MiB, 4.0 MiB/s, 2 s left\x1b[K");
    written.clear();
    now += 249ms;
    line->Update(3 * kMiB, 8 * kMiB);
    EXPECT_EQ(written, "") << "drawn again within a quarter second";
    now += 1ms;
    line->Update(6 * kMiB, 8 * kMiB);
    // The rate is the average since the line was made, not since the last draw: 6 MiB in 0.75 s is
    // 8 MiB/s.
    EXPECT_EQ(written, "\rWiping: 75%, 6.0 of 8.0 MiB, 8.0 MiB/s, 1 s left\x1b[K");
    written.clear();
    line.reset();
    EXPECT_EQ(written, "\r\x1b[K");
}

TEST_F(ProgressLineTest, ShortWorkAndSmallFilesShowNothing) {
    {
        auto line = Line();
        line->Update(8 * kMiB, 8 * kMiB);
        // Nothing was drawn, so Clear has nothing to erase and writes nothing.
        line->Clear();
    }
    {
        auto line = Line();
        now += 10s;
        // One byte below the threshold keeps the line silent, however long the work takes.
        line->Update(1 * kMiB, kProgressFrom - 1);
    }
    // The inner blocks have ended, so whatever the destructors write would show here too.
    EXPECT_EQ(written, "");
}

TEST_F(ProgressLineTest, WhatItShowsIsEscaped) {
    // An escape sequence in the label would clear the screen and a line break would spoil
    // redrawing in place, so both must come out as visible text.
    auto line = Line("Signing \x1b[2J\nnow");
    now += 1s;
    line->Update(4 * kMiB, 8 * kMiB);
    EXPECT_EQ(written, "\rSigning \\e[2J\\nnow: 50%, 4.0 of 8.0 MiB, 4.0 MiB/s, 1 s left\x1b[K");
}

}  // namespace
}  // namespace tarn
