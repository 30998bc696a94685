// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

#include "messages/message.h"

namespace tarn {

// The launcher script passes PGP only nine words (%1 to %9).
inline constexpr std::size_t kLauncherWordLimit = 9;

// Refuses a command for the launcher script whose words after the script would be cut.
std::optional<Message> CheckLauncherTail(std::string_view tail);

}  // namespace tarn
