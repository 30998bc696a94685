// SPDX-License-Identifier: GPL-3.0-or-later
// Quoting then splitting gives any list of words back, and splitting any text gives words that
// survive quoting and splitting again.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "invocation/words.h"

namespace {

std::string JoinQuoted(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) {
        if (!text.empty()) {
            text += ' ';
        }
        text += tarn::QuoteWord(word);
    }
    return text;
}

void CheckQuotingThenSplitting(const std::vector<std::string>& words) {
    TARN_FUZZ_CHECK(tarn::SplitWords(JoinQuoted(words)) == words);
}

// Plain words are left as they are, so commands without such characters read as before.
void CheckPlainWordsUnchanged(const std::vector<std::string>& words) {
    for (const std::string& word : words) {
        if (!word.empty() && word.find_first_of(" \t\"") == std::string::npos) {
            TARN_FUZZ_CHECK(tarn::QuoteWord(word) == word);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> split = tarn::SplitWords(text);
    CheckQuotingThenSplitting(split);

    FuzzedDataProvider provider(data, size);
    std::vector<std::string> words;
    while (provider.remaining_bytes() > 0) {
        words.push_back(provider.ConsumeRandomLengthString());
    }
    CheckQuotingThenSplitting(words);
    CheckPlainWordsUnchanged(words);
    return 0;
}
