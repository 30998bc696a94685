// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace tarn {

// The console programs' texts in the user's language, from glibc's gettext: the domain "tarn",
// its catalogues in share/locale as the programs were built or installed.

// Takes the language and the character set from the environment (LC_ALL, LC_MESSAGES, LANG,
// LANGUAGE, as every gettext program does) and opens the catalogue. Only the messages and the
// character set follow the locale: numbers, sorting and case stay the C library's own, so
// nothing the program reads or writes changes with the language.
void UseMessageCatalogue();

// The text in the user's language; the English itself before UseMessageCatalogue, in the C
// locale, or where the catalogue lacks it.
const char* Translated(const char* english);

// The same for a text marked where it was written (Translatable) and handed on as a view; a text
// the catalogue lacks, such as one translated already, comes back as it is.
std::string TranslatedText(std::string_view english);

// The form in the user's language with its %1, %2 ... filled in (FilledForm); the parts (names,
// paths, numbers) keep their bytes.
std::string TranslatedForm(const char* form, std::initializer_list<std::string_view> parts);

// The form for a count: the singular or the plural in English, the language's own plural form
// for the count otherwise.
const char* TranslatedCount(const char* singular, const char* plural, unsigned long count);

}  // namespace tarn
