// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/gnupg/gpg_progress.h"

#include <unistd.h>

#include <charconv>

#include "platform/message_catalogue.h"

#include "tarn-pgp/gnupg/gpg_output.h"
#include "tarn-pgp/terminal/console.h"

namespace tarn::pgp {

namespace {

// Follows gpg's way through a file and draws it as a progress line on the terminal. The
// constructor decides once whether there is a line to draw; without one, gpg is not asked for
// progress and the other calls do nothing. Each status line that arrives is parsed into bytes done
// and in all, and only a line with usable figures moves the display. Numbers must fill their whole
// field, which is how a unit name after the figures is told from a figure.
std::optional<std::uint64_t> Number(const std::string& field) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc() || end != field.data() + field.size() || field.empty()) {
        return std::nullopt;
    }
    return value;
}

// gpg counts large files in bigger units, named after the numbers.
std::optional<std::uint64_t> UnitOf(const std::string& field) {
    if (field == "B") {
        return 1;
    }
    std::uint64_t unit = 1;
    for (const char* name : {"KiB", "MiB", "GiB", "TiB"}) {
        // Multiplied before the comparison, so "KiB" gives 1024 and "MiB" 1048576.
        unit *= 1024;
        if (field == name) {
            return unit;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<ProgressFigures> ReadProgress(std::string_view statusLine) {
    const auto lines = StatusLines(statusLine, Status::Progress);
    if (lines.size() != 1) {
        return std::nullopt;
    }
    // WHAT CHAR CUR TOTAL [UNITS], where WHAT (a file name) may hold blanks: read from the end.
    std::vector<std::string> fields = lines.front();
    std::uint64_t unit = 1;
    // With "my file ? 3 12 MiB" the last field is no number, so it is taken off as the unit; 3 and
    // 12 then become 3145728 and 12582912 bytes.
    if (!fields.empty() && !Number(fields.back())) {
        const auto named = UnitOf(fields.back());
        if (!named) {
            return std::nullopt;
        }
        unit = *named;
        fields.pop_back();
    }
    // The four are a name of at least one word, CHAR, CUR and TOTAL; the check also keeps the
    // positions counted from the end within the vector.
    if (fields.size() < 4) {
        return std::nullopt;
    }
    const auto total = Number(fields[fields.size() - 1]);
    const auto done = Number(fields[fields.size() - 2]);
    if (!total || !done || *total == 0) {
        return std::nullopt;
    }
    return ProgressFigures{*done * unit, *total * unit};
}

GpgProgress::GpgProgress(const std::string& what) {
    if (::isatty(STDOUT_FILENO) == 1 && ::isatty(STDERR_FILENO) == 1) {
        line_.emplace(
            TranslatedText(what), [](std::string_view text) { WriteAll(STDERR_FILENO, text); },
            &ProgressLine::Clock::now, &TranslatedText);
    }
}

std::vector<std::string> GpgProgress::Words() const {
    return line_ ? std::vector<std::string>{"--enable-progress-filter"}
                 : std::vector<std::string>{};
}

void GpgProgress::Line(std::string_view statusLine) {
    if (!line_) {
        return;
    }
    if (const auto figures = ReadProgress(statusLine)) {
        line_->Update(figures->done, figures->total);
    }
}

void GpgProgress::Clear() {
    if (line_) {
        line_->Clear();
    }
}

}  // namespace tarn::pgp
