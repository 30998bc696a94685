// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace tarn {

// What a caller lets through unescaped, and how strict it is about UTF-8.
struct EscapeOptions {
    bool keepTabs = false;
    // LF only: a relayed stream keeps its lines, while CR, which could overwrite one, is escaped.
    bool keepLineBreaks = false;
    // Every byte that is no part of valid UTF-8 as \xNN, not only 0x80 to 0x9F, so the text is
    // valid UTF-8: window systems and terminals refuse or garble a title that is not.
    bool validUtf8 = false;
};

// Text from outside (a file name, a path, a word of a command, a user ID, a program's output)
// as it may be printed on a terminal: every control character is shown as an escape instead of
// being obeyed. C0 controls and DEL become \a \b \t \n \v \f \r \e or \xNN, the C1 controls
// U+0080 to U+009F \u0080 to \u009f, the bidirectional controls (U+061C, U+200E, U+200F, U+202A
// to U+202E, U+2066 to U+2069) \u061c and the like, and bytes 0x80 to 0x9F that are no part of
// valid UTF-8 (an 8-bit terminal obeys them) \x80 to \x9f. Everything else, valid UTF-8 or not,
// stays as it is, unless the options say otherwise.
std::string EscapeControls(std::string_view text, EscapeOptions options = {});

// EscapeControls for text that comes piece by piece: a UTF-8 sequence cut between two pieces is
// held back until the next one, so the pieces show as the whole text would.
class EscapedStream {
  public:
    explicit EscapedStream(EscapeOptions options) : options_(options) {}

    std::string Take(std::string_view piece);
    // Whatever was held back, escaped, at the end of the stream.
    std::string Finish();

  private:
    EscapeOptions options_;
    std::string held_;
};

}  // namespace tarn
