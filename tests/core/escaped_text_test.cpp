/*
 * Pins which bytes EscapeControls turns into visible escapes, namely C0 controls, DEL and C1
 * controls in UTF-8 or as raw bytes, and that other text, backslashes included, passes through
 * unchanged.
 */
#include "invocation/escaped_text.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

TEST(EscapeControls, ShowsControlsAndKeepsTheRest) {
    using namespace std::string_literals;
    // Some literals are split because a hex escape takes in every hex digit after it: "\x9b2J"
    // would read as \x9b2. The s suffix keeps the text that starts with \0 from being cut to
    // nothing.
    const struct {
        const char* name;
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain ASCII", "/opt/R&D/my file.txt", "/opt/R&D/my file.txt"},
        {"backslashes stay single", R"(C:\PGP\PGP.EXE \n)", R"(C:\PGP\PGP.EXE \n)"},
        {"line ends", "a\nb\r\nc", R"(a\nb\r\nc)"},
        {"escape sequence", "\x1b]0;owned\a\x1b[2J", R"(\e]0;owned\a\e[2J)"},
        {"other C0 and DEL", "\0\x01\b\t\v\f\x1f\x7f"s, R"(\x00\x01\b\t\v\f\x1f\x7f)"},
        {"C1 in UTF-8",
         "\xc2\x80\xc2\x9b"
         "2J\xc2\x9f",
         R"(\u0080\u009b2J\u009f)"},
        {"raw C1 bytes",
         "\x9b"
         "2J\x80\x9f",
         R"(\x9b2J\x80\x9f)"},
        {"valid UTF-8", "\xc2\xa0 caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x94\x92",
         "\xc2\xa0 caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x94\x92"},
        // A lead byte whose sequence breaks off does not carry the next byte with it.
        {"broken sequence before a C1 byte",
         "\xe2\x9b"
         "x \xc2",
         "\xe2\\x9bx \xc2"},
        {"overlong and surrogate forms", "\xc0\x9b \xe0\x80\x9b \xed\xa0\x80",
         "\xc0\\x9b \xe0\\x80\\x9b \xed\xa0\\x80"},
        {"Latin-1 letters", "\xe9t\xe9 \xff", "\xe9t\xe9 \xff"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Raw bytes 0x80 to 0x9f count as controls when outside a valid sequence, so in the
        // surrogate form \xed\xa0\x80 just the last byte is escaped.
        EXPECT_EQ(EscapeControls(c.text), c.shown);
    }
}

}  // namespace
}  // namespace tarn
