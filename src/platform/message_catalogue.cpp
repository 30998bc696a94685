// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/message_catalogue.h"

#include <libintl.h>

#include <clocale>
#include <filesystem>

#include "messages/form.h"
#include "platform/program_folder.h"

namespace tarn {

namespace {
constexpr const char* kDomain = "tarn";
}  // namespace

void UseMessageCatalogue() {
    std::setlocale(LC_MESSAGES, "");
    std::setlocale(LC_CTYPE, "");
    if (const std::filesystem::path folder = SharedFolder("locale"); !folder.empty()) {
        ::bindtextdomain(kDomain, folder.c_str());
    }
    // The terminals the consoles open in are UTF-8, as are the catalogues.
    ::bind_textdomain_codeset(kDomain, "UTF-8");
}

const char* Translated(const char* english) {
    // gettext's entry for "" is the catalogue's header, not an empty line.
    if (*english == '\0') {
        return english;
    }
    return ::dgettext(kDomain, english);
}

std::string TranslatedText(std::string_view english) {
    const std::string text(english);
    return Translated(text.c_str());
}

std::string TranslatedForm(const char* form, std::initializer_list<std::string_view> parts) {
    return FilledForm(Translated(form), parts);
}

const char* TranslatedCount(const char* singular, const char* plural, unsigned long count) {
    return ::dngettext(kDomain, singular, plural, count);
}

}  // namespace tarn
