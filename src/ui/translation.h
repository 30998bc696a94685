// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <string>
#include <vector>

class QCoreApplication;

namespace tarn::ui {

// Loads the windows' texts and Qt's own in the first language the user asked for (by
// WantedLanguages, so the windows speak the console's and gpg's language) that has a
// catalogue in the folder, and gives its name ("de", "pt_BR"); nothing, the texts as they are
// written, and an empty name when none has. Call once the QApplication is made (it takes the
// C library's locale from the environment), before any window.
QString LoadTranslations(QCoreApplication& application, const std::vector<std::string>& wanted,
                         const QString& folder);

// The same for the user's environment and the catalogues the program was built or installed
// with.
QString LoadTranslations(QCoreApplication& application);

// A message's text in the user's language, in UTF-8, for a message made of parts: its form is
// translated, and the parts (names, paths) keep their bytes.
std::string MessageText(const char* text);

}  // namespace tarn::ui
