// SPDX-License-Identifier: GPL-3.0-or-later
#include "invocation/escaped_text.h"

#include <cstddef>

namespace tarn {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

unsigned char ByteAt(std::string_view text, std::size_t i) {
    // char may be signed, and a byte above 0x7F would then compare as negative.
    return static_cast<unsigned char>(text[i]);
}

// What begins at a byte of 0x80 or more.
struct Sequence {
    std::size_t length = 0;  // of a valid UTF-8 sequence; 0 when none begins there
    bool cut = false;        // the text ends inside a sequence that is valid so far
};

// Valid means the shortest form, no surrogate, at most U+10FFFF.
Sequence Utf8SequenceAt(std::string_view text, std::size_t i) {
    const unsigned char lead = ByteAt(text, i);
    std::size_t length = 0;
    unsigned char low = 0x80;  // the range of the first continuation byte
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : low;
        high = lead == 0xED ? 0x9F : high;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : low;
        high = lead == 0xF4 ? 0x8F : high;
    } else {
        return {};
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (i + k >= text.size()) {
            return {.length = 0, .cut = true};
        }
        const unsigned char next = ByteAt(text, i + k);
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) {
            return {};
        }
    }
    return {.length = length, .cut = false};
}

void AppendHex(std::string& out, unsigned char c, const char* prefix) {
    out += prefix;
    out += kHexDigits[c >> 4];
    out += kHexDigits[c & 0xF];
}

// The code point of a valid sequence (two to four bytes).
char32_t CodePointAt(std::string_view text, std::size_t i, std::size_t length) {
    constexpr unsigned char kLeadBits[] = {0x1F, 0x0F, 0x07};
    char32_t point = ByteAt(text, i) & kLeadBits[length - 2];
    for (std::size_t k = 1; k < length; ++k) {
        point = (point << 6) | (ByteAt(text, i + k) & 0x3Fu);
    }
    return point;
}

// The characters that set the direction of the text around them: obeyed, they can make one
// name read as another ("txt.exe" shown as "exe.txt").
bool IsBidiControl(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

void AppendCodePoint(std::string& out, char32_t c) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) {
        out += kHexDigits[(c >> shift) & 0xF];
    }
}

void AppendAscii(std::string& out, unsigned char c, const EscapeOptions& options) {
    if ((c >= 0x20 && c != 0x7F) || (c == '\t' && options.keepTabs) ||
        (c == '\n' && options.keepLineBreaks)) {
        out += static_cast<char>(c);
        return;
    }
    switch (c) {
        case '\a':
            out += "\\a";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\v':
            out += "\\v";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\r':
            out += "\\r";
            break;
        case 0x1B:
            out += "\\e";
            break;
        default:
            AppendHex(out, c, "\\x");
    }
}

// Appends the text escaped. With holdCut a sequence that the end of the text cuts off is left
// out, and its length is returned; without, it is escaped as bytes that are no UTF-8.
std::size_t AppendEscaped(std::string& out, std::string_view text, const EscapeOptions& options,
                          bool holdCut) {
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = ByteAt(text, i);
        if (c < 0x80) {
            AppendAscii(out, c, options);
            ++i;
            continue;
        }
        const Sequence sequence = Utf8SequenceAt(text, i);
        if (sequence.cut && holdCut) {
            return text.size() - i;
        }
        if (sequence.length == 0) {
            if (c <= 0x9F || options.validUtf8) {
                AppendHex(out, c, "\\x");
            } else {
                out += static_cast<char>(c);
            }
            ++i;
        } else if (const char32_t shown = CodePointAt(text, i, sequence.length);
                   shown <= 0x9F || IsBidiControl(shown)) {
            AppendCodePoint(out, shown);  // a C1 control, or one that turns the text around
            i += sequence.length;
        } else {
            out.append(text.substr(i, sequence.length));
            i += sequence.length;
        }
    }
    return 0;
}

}  // namespace

std::string EscapeControls(std::string_view text, EscapeOptions options) {
    std::string out;
    out.reserve(text.size());
    AppendEscaped(out, text, options, false);
    return out;
}

std::string EscapedStream::Take(std::string_view piece) {
    std::string joined;
    if (!held_.empty()) {
        joined = held_;
        joined += piece;
        piece = joined;
    }
    std::string out;
    out.reserve(piece.size());
    const std::size_t cut = AppendEscaped(out, piece, options_, true);
    held_.assign(piece.substr(piece.size() - cut));
    return out;
}

std::string EscapedStream::Finish() {
    std::string out = EscapeControls(held_, options_);
    held_.clear();
    return out;
}

}  // namespace tarn
