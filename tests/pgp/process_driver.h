// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/processes.h"

namespace tarn::testing {

// A program on a pseudo-terminal of its own, driven like a user at a terminal: wait for a text,
// type an answer. Every wait is bounded; whatever still runs at the end is killed.
class PtySession {
  public:
    PtySession(const std::vector<std::string>& argv, const std::filesystem::path& folder);
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // True once `text` appears after the previous match; the match then moves past it.
    bool Expect(std::string_view text, std::chrono::seconds limit = std::chrono::seconds(30));
    void Send(std::string_view keys);
    // The exit code, or nothing when the program did not end in time.
    std::optional<int> WaitExit(std::chrono::seconds limit = std::chrono::seconds(30));

    // Closes our end of the terminal, as closing the window does.
    void HangUp();

    const std::string& Transcript() const { return transcript_; }
    // What the program wrote between the last two matches.
    const std::string& BeforeMatch() const { return beforeMatch_; }

  private:
    bool ReadSome(std::chrono::milliseconds wait);

    pid_t pid_ = -1;
    int master_ = -1;
    std::string transcript_;
    std::size_t matched_ = 0;
    std::string beforeMatch_;
    std::optional<int> exitCode_;
};

}  // namespace tarn::testing
