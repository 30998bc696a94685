// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ostream>

#include "invocation/command_line.h"
#include "messages/message.h"

// Readable failure output for the core's values.
namespace tarn {

inline void PrintTo(const CommandLine& command, std::ostream* os) {
    *os << "{text: \"" << command.text << "\", in: \"" << command.workingDirectory << "\"}";
}

inline void PrintTo(const Message& message, std::ostream* os) {
    *os << "{\"" << message.text << "\", title: \"" << message.title << "\"}";
}

}  // namespace tarn
