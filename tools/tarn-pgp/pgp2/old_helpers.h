/*
 * Holds small inline helpers for running gpg1 and reading its answers, where missing files and
 * missing numbers give plain values instead of errors.
 */
#pragma once

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <string>
#include <vector>

#include "tarn-pgp/exit_codes.h"
#include "tarn-pgp/terminal/program_runner.h"

// Small steps the old-data operations share.
namespace tarn::pgp::old {

inline std::string Lower(std::string text) {
    // tolower is undefined for negative values, hence unsigned char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// An error while looking, such as a folder that cannot be read, counts as absent.
inline bool Exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

inline RunOptions WithStatus() {
    RunOptions options;
    options.captureStatus = true;
    return options;
}

// Call it straight after a run, before judging its result.
inline void StopIfInterrupted(const RunResult& run) {
    if (run.interrupted) {
        throw PgpFailure(ExitCode::Interrupted, "Stopped at the user's request.");
    }
}

// A number field of a status line; 0 when it is missing.
inline int Field(const std::vector<std::string>& fields, std::size_t index) {
    int value = 0;
    if (index < fields.size()) {
        const std::string& text = fields[index];
        // Text that is not a number leaves value at 0.
        std::from_chars(text.data(), text.data() + text.size(), value);
    }
    return value;
}

}  // namespace tarn::pgp::old
