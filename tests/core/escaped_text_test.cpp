// SPDX-License-Identifier: GPL-3.0-or-later
#include "invocation/escaped_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarn {
namespace {

using namespace std::string_literals;

constexpr EscapeOptions kValidUtf8{.validUtf8 = true};

// Each text as the console host shows it, and as a title or tarn-pgp does (valid UTF-8 out).
TEST(EscapeControls, ShowsControlsAndKeepsTheRest) {
    const struct {
        const char* name;
        // A std::string and not a character pointer, because one case begins with a zero byte, at
        // which a pointer would end the text.
        std::string text;
        // With default options a byte outside any valid sequence is kept unless it lies in 0x80 to
        // 0x9F, where the C1 controls are. The surrogate "\xed\xa0\x80" therefore keeps its first
        // two bytes and shows only the last as \x80.
        std::string shown;
        // With valid UTF-8 asked for, every byte of a broken sequence is escaped, so the same
        // surrogate becomes \xed\xa0\x80 written out. For well-formed input both columns are
        // equal.
        std::string valid;
    } cases[] = {
        {"plain ASCII", "/opt/R&D/my file.txt", "/opt/R&D/my file.txt", "/opt/R&D/my file.txt"},
        {"backslashes stay single", R"(C:\PGP\PGP.EXE \n)", R"(C:\PGP\PGP.EXE \n)",
         R"(C:\PGP\PGP.EXE \n)"},
        {"line ends", "a\nb\r\nc", R"(a\nb\r\nc)", R"(a\nb\r\nc)"},
        {"escape sequence", "\x1b]0;owned\a\x1b[2J", R"(\e]0;owned\a\e[2J)",
         R"(\e]0;owned\a\e[2J)"},
        {"other C0 and DEL", "\0\x01\b\t\v\f\x1f\x7f"s, R"(\x00\x01\b\t\v\f\x1f\x7f)",
         R"(\x00\x01\b\t\v\f\x1f\x7f)"},
        {"C1 in UTF-8",
         "\xc2\x80\xc2\x9b"
         "2J\xc2\x9f",
         R"(\u0080\u009b2J\u009f)", R"(\u0080\u009b2J\u009f)"},
        {"raw C1 bytes",
         "\x9b"
         "2J\x80\x9f",
         R"(\x9b2J\x80\x9f)", R"(\x9b2J\x80\x9f)"},
        {"valid UTF-8 at the edges of its ranges",
         "\xc2\xa0 \xdf\xbf \xe0\xa0\x80 \xed\x9f\xbf \xee\x80\x80 \xf0\x90\x80\x80 "
         "\xf4\x8f\xbf\xbf",
         "\xc2\xa0 \xdf\xbf \xe0\xa0\x80 \xed\x9f\xbf \xee\x80\x80 \xf0\x90\x80\x80 "
         "\xf4\x8f\xbf\xbf",
         "\xc2\xa0 \xdf\xbf \xe0\xa0\x80 \xed\x9f\xbf \xee\x80\x80 \xf0\x90\x80\x80 "
         "\xf4\x8f\xbf\xbf"},
        {"the last three-byte lead", "\xef\xbf\xbd \xef\xbf\xbf", "\xef\xbf\xbd \xef\xbf\xbf",
         "\xef\xbf\xbd \xef\xbf\xbf"},
        // A byte below or above the continuation range ends a sequence, in any place of it.
        {"a sequence broken off by ASCII", "\xc3\x7f \xe2\x82\x7f", "\xc3\\x7f \xe2\\x82\\x7f",
         R"(\xc3\x7f \xe2\x82\x7f)"},
        {"a sequence broken off by a lead byte", "\xc3\xc0 \xe2\x82\xc0", "\xc3\xc0 \xe2\\x82\xc0",
         R"(\xc3\xc0 \xe2\x82\xc0)"},
        // Obeyed, they would show "fdp.exe" after the override as "exe.pdf".
        {"bidirectional controls",
         "a\xd8\x9c \xe2\x80\x8e\xe2\x80\x8f \xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad"
         "\xe2\x80\xae"
         "fdp.exe \xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9",
         R"(a\u061c \u200e\u200f \u202a\u202b\u202c\u202d\u202efdp.exe \u2066\u2067\u2068\u2069)",
         R"(a\u061c \u200e\u200f \u202a\u202b\u202c\u202d\u202efdp.exe \u2066\u2067\u2068\u2069)"},
        // Their neighbours are letters, spaces and joiners, and stay; so do characters whose
        // code differs from one of them, or from a C1 control, in a bit of the first byte alone
        // (U+065C, U+300E, U+40000).
        {"beside the bidirectional controls",
         "\xd8\x9b\xd8\x9d \xe2\x80\x8d\xe2\x80\x90 \xe2\x80\xa9\xe2\x80\xaf "
         "\xe2\x81\xa5\xe2\x81\xaa \xd9\x9c \xe3\x80\x8e \xf1\x80\x80\x80",
         "\xd8\x9b\xd8\x9d \xe2\x80\x8d\xe2\x80\x90 \xe2\x80\xa9\xe2\x80\xaf "
         "\xe2\x81\xa5\xe2\x81\xaa \xd9\x9c \xe3\x80\x8e \xf1\x80\x80\x80",
         "\xd8\x9b\xd8\x9d \xe2\x80\x8d\xe2\x80\x90 \xe2\x80\xa9\xe2\x80\xaf "
         "\xe2\x81\xa5\xe2\x81\xaa \xd9\x9c \xe3\x80\x8e \xf1\x80\x80\x80"},
        {"valid UTF-8", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x94\x92",
         "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x94\x92", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x94\x92"},
        // A lead byte whose sequence breaks off does not carry the next byte with it.
        {"broken sequence before a C1 byte",
         "\xe2\x9b"
         "x \xc2",
         "\xe2\\x9bx \xc2", R"(\xe2\x9bx \xc2)"},
        {"overlong forms", "\xc0\x9b \xc1\xbf \xe0\x80\x9b \xf0\x8f\xbf\xbf",
         "\xc0\\x9b \xc1\xbf \xe0\\x80\\x9b \xf0\\x8f\xbf\xbf",
         R"(\xc0\x9b \xc1\xbf \xe0\x80\x9b \xf0\x8f\xbf\xbf)"},
        {"the longest overlong three-byte form", "\xe0\x9f\xbf", "\xe0\\x9f\xbf",
         R"(\xe0\x9f\xbf)"},
        {"surrogates", "\xed\xa0\x80 \xed\xbf\xbf", "\xed\xa0\\x80 \xed\xbf\xbf",
         R"(\xed\xa0\x80 \xed\xbf\xbf)"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80 \xf5\x80\x80\x80 \xff",
         "\xf4\\x90\\x80\\x80 \xf5\\x80\\x80\\x80 \xff",
         R"(\xf4\x90\x80\x80 \xf5\x80\x80\x80 \xff)"},
        {"sequence cut by the end", "ab\xf0\x9f\x94", "ab\xf0\\x9f\\x94", R"(ab\xf0\x9f\x94)"},
        {"lone continuation bytes", "\xa0\xbf", "\xa0\xbf", R"(\xa0\xbf)"},
        {"Latin-1 letters", "\xe9t\xe9 \xff", "\xe9t\xe9 \xff", R"(\xe9t\xe9 \xff)"},
        {"empty", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EscapeControls(c.text), c.shown);
        EXPECT_EQ(EscapeControls(c.text, kValidUtf8), c.valid);
    }
}

// Each option lets through one character only. Keeping line breaks keeps "\n", while "\r" is still
// escaped, as a terminal would go back to the start of the line and write over it: "c\r\n" becomes
// "c", a visible \r and a real line end.
TEST(EscapeControls, KeepsOnlyTheControlsAskedFor) {
    // Besides the tab and the line ends, this holds controls that no option keeps: the escape
    // character, the vertical tab, and U+0085, which Unicode counts as a line break too.
    const std::string text = "a\tb\nc\r\n\x1b\v\xc2\x85";
    const struct {
        const char* name;
        EscapeOptions options;
        std::string shown;
    } cases[] = {
        {"none", {}, R"(a\tb\nc\r\n\e\v\u0085)"},
        {"tabs", {.keepTabs = true}, "a\tb\\nc\\r\\n\\e\\v\\u0085"},
        {"line breaks", {.keepLineBreaks = true}, "a\\tb\nc\\r\n\\e\\v\\u0085"},
        {"both", {.keepTabs = true, .keepLineBreaks = true}, "a\tb\nc\\r\n\\e\\v\\u0085"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EscapeControls(text, c.options), c.shown);
    }
}

// The end of a piece is held back only while it can still become a valid character. "\xf0\x9f"
// waits, "\x94" joins it, and "\x92!" completes the symbol, so the first two calls return nothing.
// "\xe0\x80" can never become valid, because 0xE0 must be followed by 0xA0 to 0xBF, so it is
// escaped at once.
TEST(EscapedStream, HoldsBackASequenceCutBetweenPieces) {
    const struct {
        const char* name;
        EscapeOptions options;
        std::vector<std::string> pieces;
        std::vector<std::string> shown;  // for each piece, then for the end
    } cases[] = {
        {"a letter cut in two", kValidUtf8, {"Kl\xc3", "\xa4re"}, {"Kl", "\xc3\xa4re", ""}},
        {"a symbol cut in three",
         kValidUtf8,
         {"\xf0\x9f", "\x94", "\x92!"},
         {"", "", "\xf0\x9f\x94\x92!", ""}},
        {"a C1 control cut in two",
         {},
         {"a\xc2",
          "\x9b"
          "2J"},
         {"a", R"(\u009b2J)", ""}},
        {"a cut sequence that breaks off", kValidUtf8, {"\xe2\x82", "x"}, {"", R"(\xe2\x82x)", ""}},
        {"a cut sequence that breaks off, other bytes kept",
         {},
         {"\xe2\x82", "x"},
         {"", "\xe2\\x82x", ""}},
        {"the stream ends inside a sequence", kValidUtf8, {"ok \xe2\x82"}, {"ok ", R"(\xe2\x82)"}},
        {"an invalid start is not held",
         kValidUtf8,
         {"\xe0\x80", "\xed\xa0"},
         {R"(\xe0\x80)", R"(\xed\xa0)", ""}},
        {"a control is never held", {}, {"a\x1b", "[2J"}, {R"(a\e)", "[2J", ""}},
        {"lines of a relayed stream",
         {.keepTabs = true, .keepLineBreaks = true, .validUtf8 = true},
         {"one\tline\r\n", "two\n"},
         {"one\tline\\r\n", "two\n", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new stream for each case, so that bytes held back in one cannot leak into the next.
        EscapedStream stream(c.options);
        std::vector<std::string> shown;
        for (const std::string& piece : c.pieces) {
            // Empty results are stored too. Comparing piece by piece shows when text is released,
            // which a comparison of the joined text would miss.
            shown.push_back(stream.Take(piece));
        }
        // The last entry is what the end of the stream releases: nothing, or the escaped bytes of
        // a sequence that was never completed.
        shown.push_back(stream.Finish());
        EXPECT_EQ(shown, c.shown);
    }
}

// A stream that ended begins again with nothing held back from before.
TEST(EscapedStream, StartsAfreshAfterItsEnd) {
    EscapedStream stream(kValidUtf8);
    EXPECT_EQ(stream.Take("ok \xe2\x82"), "ok ");
    EXPECT_EQ(stream.Finish(), R"(\xe2\x82)");
    // This byte would complete the euro sign if the two bytes before it were still held. As they
    // are gone, it is a lone continuation byte and is escaped by itself.
    EXPECT_EQ(stream.Take("\xac"), R"(\xac)");
    EXPECT_EQ(stream.Finish(), "");
}

// However a text is cut into pieces, the stream shows what the whole text shows.
TEST(EscapedStream, ShowsAnyCutAsTheWholeText) {
    // Mixes valid characters of two, three and four bytes with C1 controls, a broken sequence, an
    // overlong form, a surrogate, a code beyond the range and bidirectional controls. It ends
    // inside a four-byte sequence, so Finish has something to release when the options escape
    // invalid bytes or keep them.
    const std::string text =
        "Kl\xc3\xa4re\t\xe2\x82\xac\n\xf0\x9f\x94\x92\r\xc2\x9b\x9b\xe2\x82x\xc0\xaf\xed\xa0\x80"
        "\xf4\x90\x80\x80\xe9\x1b[0m\xe2\x80\xae\xd8\x9c\xf0\x9f";
    const EscapeOptions optionSets[] = {
        {}, kValidUtf8, {.keepTabs = true, .keepLineBreaks = true, .validUtf8 = true}};
    for (const EscapeOptions& options : optionSets) {
        const std::string whole = EscapeControls(text, options);
        SCOPED_TRACE(whole);
        // Both ends are included, so the first or the second piece is empty once. At the full
        // length substr is still allowed and returns an empty string.
        for (std::size_t at = 0; at <= text.size(); ++at) {
            SCOPED_TRACE(at);
            EscapedStream stream(options);
            std::string shown = stream.Take(text.substr(0, at));
            shown += stream.Take(text.substr(at));
            shown += stream.Finish();
            EXPECT_EQ(shown, whole);
        }
        // With one cut a character is spread over two calls at most. Byte by byte, a four-byte
        // character has to be held over three calls before the fourth completes it.
        EscapedStream byteByByte(options);
        std::string shown;
        for (const char c : text) {
            shown += byteByByte.Take(std::string(1, c));
        }
        shown += byteByByte.Finish();
        EXPECT_EQ(shown, whole);
    }
}

}  // namespace
}  // namespace tarn
