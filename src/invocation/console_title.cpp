// SPDX-License-Identifier: GPL-3.0-or-later
#include "invocation/console_title.h"

#include "invocation/escaped_text.h"

namespace tarn {

namespace {

// Builds a console window's title: the request is trimmed and escaped, the prefix put in front,
// and the result cut by characters, not bytes. Escaping must come before counting, because it can
// lengthen the text and yields the valid UTF-8 that the counting relies on. ShownFileName and
// TrimmedBlanks return views into the caller's text, which must outlive them.
constexpr std::string_view kTitlePrefix = "Tarn: ";
constexpr std::string_view kCutMark = "...";

// A continuation byte has the bits 10xxxxxx; in valid UTF-8 any other byte begins a character.
bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The byte length of the first `characters` characters of valid UTF-8 text.
std::size_t PrefixBytes(std::string_view text, std::size_t characters) {
    std::size_t bytes = 0;
    for (std::size_t seen = 0; bytes < text.size() && seen < characters; ++seen) {
        ++bytes;
        while (bytes < text.size() && IsContinuationByte(text[bytes])) {
            ++bytes;
        }
    }
    return bytes;
}

std::size_t Characters(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        count += IsContinuationByte(c) ? 0 : 1;
    }
    return count;
}

}  // namespace

std::string ConsoleWindowTitle(std::string_view request) {
    // Window systems and terminals refuse or garble a title that is no valid UTF-8.
    std::string title =
        std::string(kTitlePrefix) + EscapeControls(TrimmedBlanks(request), {.validUtf8 = true});
    if (Characters(title) > kConsoleTitleLimit) {
        // Keeps 80 - 3 = 77 characters, prefix included, so the mark brings the title to exactly
        // 80. The cut falls between characters and never inside a sequence.
        title.resize(PrefixBytes(title, kConsoleTitleLimit - kCutMark.size()));
        title += kCutMark;
    }
    return title;
}

std::string_view ShownFileName(std::string_view name, PathStyle style) {
    const std::size_t last = name.find_last_of(style == PathStyle::Dos ? '\\' : '/');
    if (last == std::string_view::npos || last + 1 == name.size()) {
        return name;
    }
    return name.substr(last + 1);
}

std::string_view TrimmedBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace tarn
