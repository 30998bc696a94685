// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "invocation/progress_line.h"
#include "tarn-pgp/terminal/program_runner.h"

namespace tarn::pgp {

// The bytes of a file done and in all, as one `[GNUPG:] PROGRESS` line reports them.
struct ProgressFigures {
    std::uint64_t done = 0;
    std::uint64_t total = 0;

    bool operator==(const ProgressFigures&) const = default;
};

// Nothing for another line, or for one whose total gpg does not know (it reads a pipe).
std::optional<ProgressFigures> ReadProgress(std::string_view statusLine);

// How far gpg has come with the file it reads, drawn on our terminal as its PROGRESS lines
// come, and taken away again at the end of its life; only where standard output and standard
// error both are a terminal, so a log gets none of it.
class GpgProgress final : public StatusWatcher {
  public:
    // `what` is marked Translatable and shown in the user's language.
    explicit GpgProgress(const std::string& what);

    // What makes gpg report its progress; nothing when it would not be shown.
    std::vector<std::string> Words() const;
    // A status line of gpg's, as it comes.
    void Line(std::string_view statusLine) override;
    // Takes the line away, before other text is written where it stands.
    void BeforeRelay() override { Clear(); }
    void Clear();

  private:
    std::optional<ProgressLine> line_;
};

}  // namespace tarn::pgp
