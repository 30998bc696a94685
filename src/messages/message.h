// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace tarn {

enum class MessageIcon { Critical, Exclamation, Information };

// A message box the user is shown: the core returns these and the windows show them.
struct Message {
    std::string text;
    MessageIcon icon = MessageIcon::Exclamation;
    std::string title;

    friend bool operator==(const Message&, const Message&) = default;
};

// The result of a step that either gives a value or a message saying why it could not.
template <typename T>
struct Outcome {
    std::optional<T> value;
    std::optional<Message> message;

    static Outcome Success(T v) { return Outcome{std::move(v), std::nullopt}; }
    static Outcome Failure(Message m) { return Outcome{std::nullopt, std::move(m)}; }
    explicit operator bool() const { return value.has_value(); }
    // Why the step failed: a failure always carries its message.
    Message Why() const { return message.value_or(Message{}); }
};

}  // namespace tarn
