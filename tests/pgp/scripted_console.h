// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tarn-pgp/terminal/console.h"

namespace tarn::pgp {

// Answers questions from a script and records what the user would have read.
class ScriptedConsole : public Console {
  public:
    explicit ScriptedConsole(std::deque<std::string> answers) : answers_(std::move(answers)) {}
    void Say(std::string_view line) override { said += std::string(line) + "\n"; }
    void Show(std::string_view text) override { said += text; }
    // Questions are kept apart from the other output, one entry for each, so a test can count them
    // and look at them singly. The answers are not recorded.
    void Prompt(std::string_view text) override { asked.emplace_back(text); }
    // An empty script gives no value, which stands for end of input.
    std::optional<std::string> ReadLine() override {
        if (answers_.empty()) {
            return std::nullopt;
        }
        // Copied before the pop, which destroys the element that front refers to.
        std::string answer = answers_.front();
        answers_.pop_front();
        return answer;
    }

    std::vector<std::string> asked;
    std::string said;

  private:
    std::deque<std::string> answers_;
};

}  // namespace tarn::pgp
