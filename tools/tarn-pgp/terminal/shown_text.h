#pragma once

#include <string>
#include <string_view>

namespace tarn::pgp {

// Text from outside (names stored in messages, file names, user IDs, whatever gpg passes on) as
// the terminal is to show it: control characters (C0, DEL, and C1 whether raw or UTF-8
// encoded) and bytes that are not UTF-8 are written as escapes (\n, \x1b, ...), so that no such
// text can move the cursor, colour the terminal or print a line of its own.

// One line: every control character escaped, line breaks included; tabs stay.
std::string ShownLine(std::string_view text);

// A stream relayed piece by piece (a program's output): line breaks and tabs stay. A UTF-8
// character cut between two pieces is held back until the next one.
class ShownStream {
  public:
    std::string Take(std::string_view piece);
    // Whatever was held back, escaped, at the end of the stream.
    std::string Finish();

  private:
    std::string held_;
};

}  // namespace tarn::pgp
