// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarn {

// The languages the user asked for, most wanted first, by the rule glibc's gettext follows,
// so the windows speak the language the console and gpg speak: nothing (the texts as written)
// when the messages locale is "C" or "POSIX"; else the entries of LANGUAGE when it is set and
// not empty; else the messages locale itself. `messagesLocale` is the locale the C library
// took for LC_MESSAGES (setlocale(LC_MESSAGES, nullptr)), so a locale this machine lacks counts
// as "C", as it does for every other program.
std::vector<std::string> WantedLanguages(std::string_view messagesLocale,
                                         std::string_view languageVariable);

// The names a catalogue of that language may have, most exact first: "pt_BR.UTF-8@x" gives
// "pt_BR" and "pt", "de" gives "de". Catalogues are named by language and territory alone.
std::vector<std::string> CatalogueNames(std::string_view language);

}  // namespace tarn
