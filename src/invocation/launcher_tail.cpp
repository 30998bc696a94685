// SPDX-License-Identifier: GPL-3.0-or-later
#include "invocation/launcher_tail.h"

#include "invocation/words.h"
#include "messages/messages.h"

namespace tarn {

// Counts the tail's non-empty words, a quoted group as one, and returns an error message from the
// tenth on.
std::optional<Message> CheckLauncherTail(std::string_view tail) {
    if (NonEmptyWords(tail).size() > kLauncherWordLimit) {
        return messages::TooManyWords();
    }
    return std::nullopt;
}

}  // namespace tarn
