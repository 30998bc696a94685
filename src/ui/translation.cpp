// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/translation.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>
#include <clocale>
#include <cstdlib>

#include "messages/languages.h"
#include "platform/program_folder.h"

namespace tarn::ui {

namespace {

bool Install(QCoreApplication& application, const QString& file) {
    // The application is the parent because installTranslator takes no ownership, and the
    // translator must live as long as its texts are used.
    auto* translator = new QTranslator(&application);
    if (!translator->load(file)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

}  // namespace

QString LoadTranslations(QCoreApplication& application, const std::vector<std::string>& wanted,
                         const QString& folder) {
    for (const std::string& language : wanted) {
        for (const std::string& name : CatalogueNames(language)) {
            const QString ours =
                folder + QStringLiteral("/tarn_") + QString::fromStdString(name) + ".qm";
            // The file must exist under its exact name: QTranslator::load falls back to shorter
            // names, so asking for tarn_pt_BR.qm could load tarn_pt.qm and the name returned would
            // be wrong.
            if (!QFileInfo::exists(ours) || !Install(application, ours)) {
                continue;
            }
            // Qt's own texts (a message box's button, a box's menu) in the same language.
            Install(application, QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                                     QStringLiteral("/qtbase_") + QString::fromStdString(name) +
                                     ".qm");
            // The name is returned whether or not Qt's own catalogue loaded; the windows' texts
            // alone decide the language. All names of one wanted language are tried before the
            // next language.
            return QString::fromStdString(name);
        }
    }
    return {};
}

QString LoadTranslations(QCoreApplication& application) {
    // A null locale argument only asks for the current setting and changes nothing, so the locale
    // must have been set from the environment before this call.
    const char* locale = std::setlocale(LC_MESSAGES, nullptr);
    const char* language = std::getenv("LANGUAGE");
    const std::vector<std::string> wanted =
        WantedLanguages(locale != nullptr ? locale : "C", language != nullptr ? language : "");
    if (wanted.empty()) {
        return {};
    }
    const std::filesystem::path folder =
        SharedFolder(std::filesystem::path("tarn") / "translations");
    return LoadTranslations(application, wanted, QString::fromStdString(folder.string()));
}

std::string MessageText(const char* text) {
    // Without a translation, translate gives back the source text, so the result is then the
    // English form. The context is the one MessageBoxSink looks messages up in.
    return QCoreApplication::translate("Messages", text).toStdString();
}

}  // namespace tarn::ui
