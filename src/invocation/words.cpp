// SPDX-License-Identifier: GPL-3.0-or-later
#include "invocation/words.h"

namespace tarn {

namespace {
// Turns command text into words and a word back into command text. QuoteWord has to stay the
// inverse of SplitWords, so a change to how either treats quotes or backslashes needs the other
// changed too.
bool IsSeparator(char c) {
    return c == ' ' || c == '\t';
}
}  // namespace

std::vector<std::string> SplitWords(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (true) {
        while (i < text.size() && IsSeparator(text[i])) {
            ++i;
        }
        if (i >= text.size()) {
            return words;
        }
        std::string word;
        // Quotes only toggle this flag, so quoted and bare parts join into one word, "" yields an
        // empty word, and an unclosed quote runs to the end of the text.
        bool quoted = false;
        while (i < text.size() && (quoted || !IsSeparator(text[i]))) {
            if (text[i] == '\\') {
                std::size_t count = 0;
                while (i < text.size() && text[i] == '\\') {
                    ++count;
                    ++i;
                }
                if (i < text.size() && text[i] == '"') {
                    word.append(count / 2, '\\');
                    // An even run leaves the quote unread, and the next pass takes it as a
                    // grouping quote.
                    if (count % 2 == 1) {
                        word += '"';
                        ++i;
                    }
                } else {
                    word.append(count, '\\');
                }
            } else if (text[i] == '"') {
                quoted = !quoted;
                ++i;
            } else {
                word += text[i++];
            }
        }
        words.push_back(std::move(word));
    }
}

std::string QuoteWord(std::string_view word) {
    // An empty word must be quoted, or it would vanish when split.
    if (!word.empty() && word.find_first_of(" \t\"") == std::string_view::npos) {
        return std::string(word);
    }
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : word) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes only need doubling where a quote follows them.
        quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    // The closing quote follows this last run, so a word ending in one backslash is written with
    // two.
    quoted.append(2 * backslashes, '\\');
    quoted += '"';
    return quoted;
}

std::vector<std::string> NonEmptyWords(std::string_view text) {
    std::vector<std::string> words = SplitWords(text);
    std::erase_if(words, [](const std::string& w) { return w.empty(); });
    return words;
}

}  // namespace tarn
