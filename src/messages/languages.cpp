// SPDX-License-Identifier: GPL-3.0-or-later
#include "messages/languages.h"

namespace tarn {

// Turns locale settings into an ordered list of languages, and one language into the catalogue
// names to try for it. The first step keeps each entry's character set and modifier; the second
// cuts them off.
std::vector<std::string> WantedLanguages(std::string_view messagesLocale,
                                         std::string_view languageVariable) {
    if (messagesLocale.empty() || messagesLocale == "C" || messagesLocale == "POSIX") {
        return {};
    }
    std::vector<std::string> wanted;
    std::string_view rest = languageVariable;
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view entry = rest.substr(0, colon);
        if (!entry.empty()) {
            wanted.emplace_back(entry);
        }
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    if (wanted.empty()) {
        // Also reached when the variable holds only colons, as "::", since empty entries are
        // skipped.
        wanted.emplace_back(messagesLocale);
    }
    return wanted;
}

std::vector<std::string> CatalogueNames(std::string_view language) {
    const std::string_view named = language.substr(0, language.find_first_of(".@"));
    const std::size_t territory = named.find('_');
    std::vector<std::string> names;
    // ".UTF-8" leaves nothing to name a catalogue by, and "_BR" has no language before its
    // territory.
    if (named.empty() || territory == 0) {
        return names;
    }
    names.emplace_back(named);
    if (territory != std::string_view::npos) {
        names.emplace_back(named.substr(0, territory));
    }
    return names;
}

}  // namespace tarn
