/*
 * Makes outside text printable in one pass. Escape handles ASCII bytes directly and asks
 * Utf8SequenceLength about the others: a valid sequence is copied whole unless it encodes a C1
 * control, and a stray byte is escaped or kept by its value and the StrayBytes choice. The two
 * public functions differ only in that choice.
 */
#include "invocation/escaped_text.h"

#include <cstddef>

namespace tarn {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

unsigned char ByteAt(std::string_view text, std::size_t i) {
    // char may be signed, and a byte above 0x7F would then compare as negative.
    return static_cast<unsigned char>(text[i]);
}

// The length of the valid UTF-8 sequence (shortest form, no surrogate, at most U+10FFFF) that
// starts at i; 0 when none does.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
    const unsigned char lead = ByteAt(text, i);
    std::size_t length = 0;
    unsigned char low = 0x80;  // the range of the first continuation byte
    unsigned char high = 0xBF;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After 0xE0 a byte below 0xA0 would be an overlong form; after 0xED one above 0x9F would
        // be a surrogate.
        low = lead == 0xE0 ? 0xA0 : low;
        high = lead == 0xED ? 0x9F : high;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // After 0xF0 a byte below 0x90 would be overlong; after 0xF4 one above 0x8F would pass
        // U+10FFFF.
        low = lead == 0xF0 ? 0x90 : low;
        high = lead == 0xF4 ? 0x8F : high;
    } else {
        return 0;
    }
    // Written as a subtraction from the size, which cannot wrap because the caller keeps i below
    // it.
    if (text.size() - i < length) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char next = ByteAt(text, i + k);
        // Only the first continuation byte has the narrowed range; later ones may be anything from
        // 0x80 to 0xBF.
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) {
            return 0;
        }
    }
    return length;
}

void AppendEscape(std::string& out, unsigned char c, const char* prefix) {
    out += prefix;
    // High half first: 0x9B gives '9' and then 'b'.
    out += kHexDigits[c >> 4];
    out += kHexDigits[c & 0xF];
}

void AppendControl(std::string& out, unsigned char c) {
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
            AppendEscape(out, c, "\\x");
    }
}

// What happens to a byte that is no part of valid UTF-8 and no C1 control.
enum class StrayBytes { Keep, Escape };

std::string Escape(std::string_view text, StrayBytes stray) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = ByteAt(text, i);
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7F) {
                AppendControl(out, c);
            } else {
                out += static_cast<char>(c);
            }
            ++i;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(text, i);
        if (length == 0) {
            // c is at least 0x80 here, so the first test picks 0x80 to 0x9F, which are escaped
            // under either choice.
            if (c <= 0x9F || stray == StrayBytes::Escape) {
                AppendEscape(out, c, "\\x");
            } else {
                out += static_cast<char>(c);
            }
            // Only the one byte is skipped, so a valid character right after a broken lead byte is
            // still recognised.
            ++i;
        } else if (c == 0xC2 && ByteAt(text, i + 1) <= 0x9F) {
            AppendEscape(out, ByteAt(text, i + 1), "\\u00");
            i += 2;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

}  // namespace

std::string EscapeControls(std::string_view text) {
    return Escape(text, StrayBytes::Keep);
}

std::string EscapeForTitle(std::string_view text) {
    return Escape(text, StrayBytes::Escape);
}

}  // namespace tarn
