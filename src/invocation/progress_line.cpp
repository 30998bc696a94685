#include "invocation/progress_line.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "invocation/escaped_text.h"

namespace tarn {

namespace {

using namespace std::chrono_literals;

constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kGiB = kMiB * 1024.0;
constexpr auto kFirstDrawing = 500ms;
constexpr auto kBetweenDrawings = 250ms;

std::string Figure(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string TimeLeft(double seconds) {
    const auto whole = static_cast<std::uint64_t>(std::ceil(seconds));
    if (whole < 60) {
        return std::to_string(whole) + " s";
    }
    const auto two = [](std::uint64_t n) {
        return std::string(n < 10 ? 1 : 0, '0') + std::to_string(n);
    };
    if (whole < 3600) {
        return std::to_string(whole / 60) + " min " + two(whole % 60) + " s";
    }
    return std::to_string(whole / 3600) + " h " + two(whole / 60 % 60) + " min";
}

}  // namespace

std::string ProgressText(std::string_view what, std::uint64_t done, std::uint64_t total,
                         std::chrono::duration<double> elapsed) {
    done = std::min(done, total);
    const bool gib = static_cast<double>(total) >= kGiB;
    const double unit = gib ? kGiB : kMiB;
    const auto percent = total == 0 ? 100 : done * 100 / total;
    std::string text = std::string(what) + ": " + std::to_string(percent) + "%, " +
                       Figure("%.1f", static_cast<double>(done) / unit) + " of " +
                       Figure("%.1f", static_cast<double>(total) / unit) + (gib ? " GiB" : " MiB");
    const double seconds = elapsed.count();
    if (done > 0 && seconds > 0) {
        const double rate = static_cast<double>(done) / seconds;
        text += ", " + Figure("%.1f", rate / kMiB) + " MiB/s, " +
                TimeLeft(static_cast<double>(total - done) / rate) + " left";
    }
    return text;
}

ProgressLine::ProgressLine(std::string what, Write write, std::function<Clock::time_point()> now)
    : what_(std::move(what)), write_(std::move(write)), now_(std::move(now)), start_(now_()) {}

ProgressLine::~ProgressLine() {
    Clear();
}

void ProgressLine::Update(std::uint64_t done, std::uint64_t total) {
    const Clock::time_point now = now_();
    if (total < kProgressFrom || now - start_ < kFirstDrawing ||
        now - drawnAt_ < kBetweenDrawings) {
        return;
    }
    // Erased to the end of the line, since a drawing may be shorter than the one before.
    write_('\r' + EscapeControls(ProgressText(what_, done, total, now - start_)) + "\x1b[K");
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
