// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace tarn::testing {

// One run of the recording program: where it ran, GPG_TTY, and its arguments after argv[0].
struct Recorded {
    std::string cwd;
    std::string gpgTty;
    std::vector<std::string> args;

    friend bool operator==(const Recorded&, const Recorded&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Recorded& r) {
        os << "{cwd: \"" << r.cwd << "\", args:";
        for (const auto& a : r.args) {
            os << " [" << a << "]";
        }
        return os << "}";
    }
};

// Every run recorded in the file, oldest first; an unreadable record ends the list.
inline std::vector<Recorded> ReadRecords(const std::filesystem::path& file) {
    const std::string text = ReadFile(file);
    std::vector<Recorded> records;
    std::size_t at = 0;
    // Yields 0 and leaves `at` where it is when `end` is not found, so a record cut off before its
    // "|" ends the list through the check on `fields` below.
    auto number = [&](char end) {
        const std::size_t stop = text.find(end, at);
        if (stop == std::string::npos) {
            return std::size_t{0};
        }
        const std::size_t value = std::stoul(text.substr(at, stop - at));
        at = stop + 1;
        return value;
    };
    while (at < text.size()) {
        const std::size_t fields = number('|');
        std::vector<std::string> values;
        for (std::size_t i = 0; i < fields; ++i) {
            const std::size_t length = number(':');
            values.push_back(text.substr(at, length));
            at += length;
        }
        if (fields < 2 || at >= text.size() || text[at] != '\n') {
            break;
        }
        ++at;
        records.push_back({values[0], values[1], {values.begin() + 2, values.end()}});
    }
    return records;
}

}  // namespace tarn::testing
