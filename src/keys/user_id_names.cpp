/*
 * Supplies completion for a user ID box: the list of names to offer, and the editing of the word
 * being typed. UserIdNames filters keys first, then their user IDs, splits each into names and
 * sorts them without duplicates. LastWord finds where the unfinished word starts, and WithLastWord
 * puts a chosen name there.
 */
#include "keys/user_id_names.h"

#include <algorithm>

#include "invocation/ascii_case.h"
#include "invocation/words.h"

namespace tarn {

namespace {

bool Offerable(std::string_view text) {
    return !text.empty() && std::none_of(text.begin(), text.end(), [](char c) {
        // Without the cast, bytes of non-ASCII text could be negative where char is signed and
        // would count as control characters.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f || c == '"';
    });
}

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// "Name (comment) <address>": the name and the address, each when there is one; a bare address
// is its own name.
void AddNamesOf(std::string_view userId, std::vector<std::string>& names) {
    const auto open = userId.rfind('<');
    const auto close = userId.rfind('>');
    std::string_view name = userId;
    if (open != std::string_view::npos && close != std::string_view::npos && open < close) {
        names.emplace_back(userId.substr(open + 1, close - open - 1));
        name = userId.substr(0, open);
    }
    // "Name (work) <box>" has already added "box" and is now "Name (work) "; the cut at " ("
    // leaves "Name". Without a comment, trimming removes the blank before the "<".
    name = Trimmed(name.substr(0, name.find(" (")));
    if (!name.empty()) {
        names.emplace_back(name);
    }
}

}  // namespace

std::vector<std::string> UserIdNames(const std::vector<ColonKey>& keys) {
    std::vector<std::string> names;
    for (const ColonKey& key : keys) {
        if (!CanEncryptTo(key)) {
            continue;
        }
        for (const ColonUserId& userId : key.userIds) {
            if (userId.validity != 'r' && userId.validity != 'e' && Offerable(userId.text)) {
                AddNamesOf(userId.text, names);
            }
        }
    }
    std::vector<std::pair<std::string, std::string>> sorted;  // lowered, as it stands
    sorted.reserve(names.size());
    for (std::string& name : names) {
        // std::move is only a cast here, so LowerAscii still reads the whole name, whichever
        // argument is evaluated first.
        sorted.emplace_back(LowerAscii(name), std::move(name));
    }
    std::sort(sorted.begin(), sorted.end());
    // Pairs must match in both halves to be dropped, so "Ann" and "ann" both stay, next to each
    // other. Sorting first is what brings equal pairs together for unique.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    names.clear();
    for (auto& [lowered, name] : sorted) {
        names.push_back(std::move(name));
    }
    return names;
}

WordInProgress LastWord(std::string_view text) {
    std::size_t start = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') {
            quoted = !quoted;
        } else if (!quoted && (text[i] == ' ' || text[i] == '\t')) {
            // Text ending in an unquoted blank puts the start at its end, so the word is empty and
            // a chosen name is appended.
            start = i + 1;
        }
    }
    std::string_view word = text.substr(start);
    if (word.starts_with('"')) {
        word.remove_prefix(1);
    }
    return {std::string(text.substr(0, start)), std::string(word)};
}

std::string WithLastWord(std::string_view text, std::string_view name) {
    // The opening quote is in neither part, so QuoteWord can add its own: `ops "key ma` with the
    // name `key master` becomes `ops "key master"`.
    return LastWord(text).before + QuoteWord(name);
}

}  // namespace tarn
