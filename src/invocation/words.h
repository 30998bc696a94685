// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarn {

// Command text is split into words as the first platform's C runtime did: blanks and tabs
// separate, double quotes group and are removed, 2n backslashes before a quote give n
// backslashes, 2n+1 give n and a literal quote, other backslashes are literal.
std::vector<std::string> SplitWords(std::string_view text);

// The word as command text that SplitWords turns back into exactly that word. Words without
// blanks, tabs or quotes come back unchanged; the empty word becomes "".
std::string QuoteWord(std::string_view word);

// The words of text that reach a program: empty words are dropped.
std::vector<std::string> NonEmptyWords(std::string_view text);

}  // namespace tarn
