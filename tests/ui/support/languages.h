// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QTranslator>
#include <map>
#include <string>
#include <vector>

#include "ui/translation.h"

namespace tarn::testing {

// The languages the build makes catalogues for (TARN_LANGUAGES), as their files are named.
inline std::vector<std::string> Languages() {
    std::vector<std::string> languages;
    for (const QString& language : QString::fromLatin1(TARN_LANGUAGES).split(' ')) {
        languages.push_back(language.toStdString());
    }
    return languages;
}

// English, the texts as written, and every language of the catalogues.
inline std::vector<std::string> EnglishAndLanguages() {
    std::vector<std::string> all = {"en"};
    const std::vector<std::string> languages = Languages();
    all.insert(all.end(), languages.begin(), languages.end());
    return all;
}

// The locale a user of the language runs in (scripts/ensure-locales makes them); C.UTF-8 for
// English.
inline std::string LocaleOf(const std::string& language) {
    static const std::map<std::string, std::string> kTerritories = {
        {"de", "de_DE"}, {"fr", "fr_FR"}, {"es", "es_ES"}, {"it", "it_IT"},
        {"ru", "ru_RU"}, {"ja", "ja_JP"}, {"en", "C"},
    };
    const auto found = kTerritories.find(language);
    return (found != kTerritories.end() ? found->second : language) + ".UTF-8";
}

// Where the build puts the windows' catalogues.
inline QString CatalogueFolder() {
    return QStringLiteral(TARN_TRANSLATIONS_DIR);
}

// While it lives, the windows made speak the language, loaded as the program loads it;
// "en" loads nothing.
class InLanguage {
  public:
    explicit InLanguage(const std::string& language) {
        if (language != "en") {
            loaded_ =
                ui::LoadTranslations(*QCoreApplication::instance(), {language}, CatalogueFolder());
        }
    }
    ~InLanguage() {
        for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
    InLanguage(const InLanguage&) = delete;
    InLanguage& operator=(const InLanguage&) = delete;

    // The catalogue's name that was loaded; empty for English.
    const QString& loaded() const { return loaded_; }

  private:
    QString loaded_;
};

}  // namespace tarn::testing
