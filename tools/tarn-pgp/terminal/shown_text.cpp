/*
 * Rewrites text for display: control characters and bytes that are not valid UTF-8 become escapes,
 * while tabs and other valid characters pass through. ShownLine treats its text as complete and
 * escapes line breaks too. ShownStream takes text in pieces, keeps line breaks and holds back a
 * character cut off at the end of a piece until the next Take. Finish has to follow the last
 * piece, or the held bytes are not shown.
 */
#include "tarn-pgp/terminal/shown_text.h"

namespace tarn::pgp {

namespace {

unsigned Byte(std::string_view text, std::size_t at) {
    // By way of unsigned char, since a signed char holding 0xc3 would become a huge unsigned
    // value.
    return static_cast<unsigned char>(text[at]);
}

void AppendEscape(std::string& out, unsigned byte) {
    switch (byte) {
        case '\0':
            out += "\\0";
            return;
        case '\b':
            out += "\\b";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\v':
            out += "\\v";
            return;
        case '\f':
            out += "\\f";
            return;
        case '\r':
            out += "\\r";
            return;
        default:
            break;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\x";
    // High half first: 0x9b gives 9, then b.
    out += kHex[(byte >> 4) & 15u];
    out += kHex[byte & 15u];
}

// The length of the UTF-8 character at `at`: 0 when the bytes there are not one, -1 when the
// text ends inside one that is valid so far.
int CharacterLength(std::string_view text, std::size_t at) {
    const unsigned lead = Byte(text, at);
    int length = 0;
    unsigned low = 0x80;
    unsigned high = 0xbf;
    // 0xc0 and 0xc1 could only begin overlong forms.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80;   // no overlong form
        high = lead == 0xed ? 0x9f : 0xbf;  // no surrogate
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        // Keeps the character at or below U+10FFFF, the end of Unicode.
        high = lead == 0xf4 ? 0x8f : 0xbf;
    } else {
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        if (at + static_cast<std::size_t>(i) >= text.size()) {
            return -1;
        }
        const unsigned next = Byte(text, at + static_cast<std::size_t>(i));
        // Only the second byte has the narrowed range. At the end of the text, e2 82 gives -1, but
        // e2 41 gives 0 at once.
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xbf)) {
            return 0;
        }
    }
    return length;
}

bool IsControl(unsigned byte) {
    return byte < 0x20 || byte == 0x7f;
}

// Appends `text` as shown; gives how many bytes at the end form an unfinished character, which
// are left out.
std::size_t AppendShown(std::string& out, std::string_view text, bool keepLineBreaks) {
    std::size_t at = 0;
    while (at < text.size()) {
        const unsigned byte = Byte(text, at);
        if (byte < 0x80) {
            if (IsControl(byte) && byte != '\t' && !(keepLineBreaks && byte == '\n')) {
                AppendEscape(out, byte);
            } else {
                out += static_cast<char>(byte);
            }
            ++at;
            continue;
        }
        const int length = CharacterLength(text, at);
        if (length < 0) {
            return text.size() - at;
        }
        // U+0080 to U+009F are the C1 controls in UTF-8 form.
        if (length == 0 || (byte == 0xc2 && Byte(text, at + 1) < 0xa0)) {
            // A bad byte is escaped alone and the scan resumes right after it, so c3 41 shows as
            // \xc3A. A C1 control loses both its bytes to escapes.
            const std::size_t bytes = length == 0 ? 1 : 2;
            for (std::size_t i = 0; i < bytes; ++i) {
                AppendEscape(out, Byte(text, at + i));
            }
            at += bytes;
            continue;
        }
        out.append(text.substr(at, static_cast<std::size_t>(length)));
        at += static_cast<std::size_t>(length);
    }
    return 0;
}

void AppendEscapedBytes(std::string& out, std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        AppendEscape(out, Byte(bytes, i));
    }
}

}  // namespace

std::string ShownLine(std::string_view text) {
    std::string out;
    const std::size_t unfinished = AppendShown(out, text, false);
    // No more text will come to complete a cut-off character, so its bytes are escaped.
    AppendEscapedBytes(out, text.substr(text.size() - unfinished));
    return out;
}

std::string ShownStream::Take(std::string_view piece) {
    held_.append(piece);
    std::string out;
    const std::size_t unfinished = AppendShown(out, held_, true);
    // Keeps just the unfinished tail: e2 82 stays held, and ac in the next piece completes the
    // euro sign.
    held_.erase(0, held_.size() - unfinished);
    return out;
}

std::string ShownStream::Finish() {
    std::string out;
    AppendEscapedBytes(out, held_);
    held_.clear();
    return out;
}

}  // namespace tarn::pgp
