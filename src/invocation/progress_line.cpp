// SPDX-License-Identifier: GPL-3.0-or-later
#include "invocation/progress_line.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "invocation/escaped_text.h"
#include "messages/form.h"
#include "messages/translatable.h"

namespace tarn {

namespace {

using namespace std::chrono_literals;

// Turns byte counts and elapsed time into one line of text and keeps it redrawn in place through a
// caller's write function. Update drops calls that come too early or too close together, and
// otherwise has ProgressText build the line. Update and Clear share drawn_, so Clear writes only
// when a drawing stands there.
constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kGiB = kMiB * 1024.0;
constexpr auto kFirstDrawing = 500ms;
constexpr auto kBetweenDrawings = 250ms;

std::string Figure(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string InLanguage(const TranslateText& translate, const char* english) {
    return translate ? translate(english) : std::string(english);
}

// Rounds up, so 59.2 becomes 60 and reads "1 min 00 s"; 3725 reads "1 h 02 min", its seconds
// dropped.
std::string TimeLeft(double seconds, const TranslateText& translate) {
    const auto whole = static_cast<std::uint64_t>(std::ceil(seconds));
    if (whole < 60) {
        return FilledForm(InLanguage(translate, Translatable("%1 s")), {std::to_string(whole)});
    }
    const auto two = [](std::uint64_t n) {
        return std::string(n < 10 ? 1 : 0, '0') + std::to_string(n);
    };
    if (whole < 3600) {
        return FilledForm(InLanguage(translate, Translatable("%1 min %2 s")),
                          {std::to_string(whole / 60), two(whole % 60)});
    }
    return FilledForm(InLanguage(translate, Translatable("%1 h %2 min")),
                      {std::to_string(whole / 3600), two(whole / 60 % 60)});
}

}  // namespace

std::string ProgressText(std::string_view what, std::uint64_t done, std::uint64_t total,
                         std::chrono::duration<double> elapsed, const TranslateText& translate) {
    // Without this cap, a done beyond total would make total - done below wrap round to a huge
    // number.
    done = std::min(done, total);
    const bool gib = static_cast<double>(total) >= kGiB;
    const double unit = gib ? kGiB : kMiB;
    // Rounds down, so 100 appears only once done reaches total; a total of zero must not be
    // divided by.
    const auto percent = total == 0 ? 100 : done * 100 / total;
    const std::string doneFigure = Figure("%.1f", static_cast<double>(done) / unit);
    const std::string totalFigure = Figure("%.1f", static_cast<double>(total) / unit);
    // TRANSLATORS: %1 is what is done ("Encrypting"), %2 the percentage, %3 and %4 the
    // gibibytes (or mebibytes) done and in all.
    std::string text =
        FilledForm(InLanguage(translate, gib ? Translatable("%1: %2%, %3 of %4 GiB")
                                             : Translatable("%1: %2%, %3 of %4 MiB")),
                   {what, std::to_string(percent), doneFigure, totalFigure});
    const double seconds = elapsed.count();
    // Both end up as divisors, so neither may be zero: 100 of 300 MiB in 4 s gives 25.0 MiB/s and
    // 200 / 25 = 8 s left.
    if (done > 0 && seconds > 0) {
        const double rate = static_cast<double>(done) / seconds;
        // TRANSLATORS: follows the line above; %1 is mebibytes a second, %2 the time left.
        text += FilledForm(InLanguage(translate, Translatable(", %1 MiB/s, %2 left")),
                           {Figure("%.1f", rate / kMiB),
                            TimeLeft(static_cast<double>(total - done) / rate, translate)});
    }
    return text;
}

// start_ is set by calling the member now_, which must therefore stay declared before start_.
ProgressLine::ProgressLine(std::string what, Write write, std::function<Clock::time_point()> now,
                           TranslateText translate)
    : what_(std::move(what)),
      write_(std::move(write)),
      now_(std::move(now)),
      translate_(std::move(translate)),
      start_(now_()) {}

// May still call write_, so whatever that refers to must outlive this object.
ProgressLine::~ProgressLine() {
    Clear();
}

// A skipped call is not kept for later, so the last drawing may lag behind the work. Only the text
// is escaped, as the control sequences around it must reach the terminal unchanged.
void ProgressLine::Update(std::uint64_t done, std::uint64_t total) {
    const Clock::time_point now = now_();
    if (total < kProgressFrom || now - start_ < kFirstDrawing ||
        now - drawnAt_ < kBetweenDrawings) {
        return;
    }
    // Erased to the end of the line, since a drawing may be shorter than the one before.
    write_('\r' + EscapeControls(ProgressText(what_, done, total, now - start_, translate_)) +
           "\x1b[K");
    drawn_ = true;
    drawnAt_ = now;
}

void ProgressLine::Clear() {
    if (drawn_) {
        write_("\r\x1b[K");
        drawn_ = false;
    }
}

}  // namespace tarn
