// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "invocation/escaped_text.h"

namespace tarn::pgp {

// Text from outside (names stored in messages, file names, user IDs, whatever gpg passes on) as
// the terminal is to show it, in the escapes of EscapeControls: no such text can move the
// cursor, colour the terminal or print a line of its own. Every byte that is no part of valid
// UTF-8 is escaped as well, so what reaches the terminal is valid UTF-8.

// One line: every control character escaped, line breaks included; tabs stay.
std::string ShownLine(std::string_view text);

// A stream relayed piece by piece (a program's output): line breaks and tabs stay.
class ShownStream : public EscapedStream {
  public:
    ShownStream() : EscapedStream({.keepTabs = true, .keepLineBreaks = true, .validUtf8 = true}) {}
};

}  // namespace tarn::pgp
