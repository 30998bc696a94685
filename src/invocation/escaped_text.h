#pragma once

#include <string>
#include <string_view>

namespace tarn {

// Text from outside (a file name, a path, a word of a command) as it may be printed on a
// terminal: every control character is shown as an escape instead of being obeyed. C0 controls
// and DEL become \a \b \t \n \v \f \r \e or \xNN, the C1 controls U+0080 to U+009F \u0080 to
// \u009f, and bytes 0x80 to 0x9F that are no part of valid UTF-8 (an 8-bit terminal obeys them)
// \x80 to \x9f. Everything else, valid UTF-8 or not, stays as it is.
std::string EscapeControls(std::string_view text);

// As EscapeControls, and every other byte that is no part of valid UTF-8 as \xNN too, so the
// text is valid UTF-8: window systems and terminals refuse or garble a title that is not.
std::string EscapeForTitle(std::string_view text);

}  // namespace tarn
