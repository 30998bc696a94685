// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tarn {

// Work on at least this many bytes shows how far it has come.
inline constexpr std::uint64_t kProgressFrom = std::uint64_t{4} << 20;

// The user's language for a text marked Translatable; none (the English) when empty, as the
// core itself never translates.
using TranslateText = std::function<std::string(std::string_view)>;

// How far a piece of work has come, as one line: "Encrypting: 42%, 126.0 of 300.0 MiB,
// 43.0 MiB/s, 4 s left"; the rate and the time left once some bytes are done. `what` comes
// translated; the words around the figures are translated with `translate`.
std::string ProgressText(std::string_view what, std::uint64_t done, std::uint64_t total,
                         std::chrono::duration<double> elapsed,
                         const TranslateText& translate = {});

// A line of a terminal that shows the progress of work on kProgressFrom bytes or more,
// redrawn in place. Nothing is drawn before half a second has passed, so short work shows
// nothing, and then at most four times a second. Clear, and the end of its life, take the
// line away again, so that what follows is written where it stood. Only for a terminal: a
// log would keep every drawing.
class ProgressLine {
  public:
    using Clock = std::chrono::steady_clock;
    using Write = std::function<void(std::string_view)>;

    ProgressLine(std::string what, Write write,
                 std::function<Clock::time_point()> now = &Clock::now,
                 TranslateText translate = {});
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void Update(std::uint64_t done, std::uint64_t total);
    void Clear();

  private:
    std::string what_;
    Write write_;
    std::function<Clock::time_point()> now_;
    TranslateText translate_;
    Clock::time_point start_;
    Clock::time_point drawnAt_;
    bool drawn_ = false;
};

}  // namespace tarn
