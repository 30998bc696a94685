// SPDX-License-Identifier: GPL-3.0-or-later
// The windows in each language of the catalogues: every text shown is the catalogue's
// translation of the English one (none left out, none in English), messages speak the language,
// and the language is the one the user's environment asks for, as gettext reads it.
#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <clocale>
#include <cstdlib>
#include <map>
#include <optional>

#include "messages/messages.h"
#include "support/languages.h"
#include "support/processes.h"
#include "support/window_flow.h"
#include "ui/desktop_requests.h"
#include "ui/window_table.h"
#include "ui/windows/key_dialogs.h"
#include "ui/windows/main_window.h"

namespace tarn {
namespace {

using Texts = std::map<std::string, QString>;  // by object name, "" for the window's title

// What a window shows: its title, and the text of each button, check box, caption, frame and
// menu entry, by the control's name.
Texts ShownTexts(QWidget& window) {
    Texts texts{{"", window.windowTitle()}};
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        texts[button->objectName().toStdString()] = button->text();
    }
    for (QLineEdit* caption : window.findChildren<QLineEdit*>()) {
        if (caption->property("tarnCaption").toBool()) {
            texts[caption->objectName().toStdString()] = caption->text();
        }
    }
    for (QGroupBox* frame : window.findChildren<QGroupBox*>()) {
        texts[frame->objectName().toStdString()] = frame->title();
    }
    for (QAction* entry : window.findChildren<QAction*>()) {
        if (!entry->isSeparator() && !entry->objectName().isEmpty()) {
            texts[entry->objectName().toStdString()] = entry->text();
        }
    }
    for (QMenu* menu : window.findChildren<QMenu*>()) {
        texts[menu->objectName().toStdString()] = menu->title();
    }
    return texts;
}

// The translation the loaded catalogues hold for the text in one of the contexts; empty when
// none does.
QString CatalogueEntry(const QString& english, const std::vector<const char*>& contexts) {
    for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>()) {
        for (const char* context : contexts) {
            const QString found = translator->translate(context, english.toUtf8().constData());
            if (!found.isEmpty()) {
                return found;
            }
        }
    }
    return {};
}

struct Opened {
    const char* name;
    ui::WindowFactory make;
    std::vector<const char*> contexts;
};

std::vector<Opened> EveryWindow() {
    std::vector<Opened> all;
    for (const ui::WindowKind& kind : ui::WindowTable()) {
        all.push_back({kind.objectName, kind.make, {kind.texts, "FileChooser"}});
    }
    all.push_back({"trust editor", &ui::MakeTrustEditorWindow, {"KeyDialogs"}});
    all.push_back({"Main",
                   [](ui::AppContext& context) -> QWidget* { return new ui::MainWindow(context); },
                   {"MainWindow"}});
    return all;
}

class LanguagesTest : public testing::WindowTest,
                      public ::testing::WithParamInterface<std::string> {};

TEST_P(LanguagesTest, EveryTextAWindowShowsIsTheCataloguesTranslation) {
    for (const Opened& window : EveryWindow()) {
        SCOPED_TRACE(window.name);
        Texts english;
        {
            QWidget& shown = testing::Open(window.make, context);
            english = ShownTexts(shown);
            delete &shown;
        }
        const testing::InLanguage language(GetParam());
        ASSERT_FALSE(language.loaded().isEmpty());
        QWidget& shown = testing::Open(window.make, context);
        const Texts translated = ShownTexts(shown);
        ASSERT_EQ(translated.size(), english.size());
        for (const auto& [name, text] : english) {
            // The main window's caption is the program's name and version, and Qt's own
            // button behind the menu bar has no text.
            if (text == QStringLiteral("Tarn v1.2") || text.isEmpty()) {
                continue;
            }
            SCOPED_TRACE(name + " \"" + text.toStdString() + "\"");
            ASSERT_TRUE(translated.contains(name));
            EXPECT_FALSE(translated.at(name).isEmpty());
            EXPECT_EQ(translated.at(name), CatalogueEntry(text, window.contexts));
        }
        delete &shown;
    }
}

// What a screen reader says of the lists and pictures is in the language too.
TEST_P(LanguagesTest, SpokenNamesAreInTheLanguage) {
    const testing::InLanguage language(GetParam());
    const struct {
        ui::WindowId window;
        const char* control;
        const char* english;
    } cases[] = {
        {ui::WindowId::Encrypt, testing::kFileList, "Files"},
        {ui::WindowId::Encrypt, testing::kFolderList, "Folders"},
        {ui::WindowId::Decrypt, testing::kDriveList, "Drives"},
        {ui::WindowId::About, testing::about::kOpenPadlock, "Open padlock"},
        {ui::WindowId::About, testing::about::kClosedPadlock, "Closed padlock"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.english);
        QWidget& window = testing::ShowAndWait(context, c.window);
        QAccessibleInterface* presented =
            QAccessible::queryAccessibleInterface(&testing::Find<QWidget>(window, c.control));
        ASSERT_NE(presented, nullptr);
        const QString spoken = CatalogueEntry(QString::fromLatin1(c.english), {"Accessibility"});
        EXPECT_FALSE(spoken.isEmpty());
        EXPECT_EQ(presented->text(QAccessible::Name), spoken);
        window.close();
    }
}

// The entry a drop-down opens on is described by the drop-down, in the language.
TEST_P(LanguagesTest, TheEntryAMenuOpensOnIsDescribedByTheMenuInTheLanguage) {
    const testing::InLanguage language(GetParam());
    ui::MainWindow main(context);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    const QString form = CatalogueEntry(QStringLiteral("%1 menu"), {"Accessibility"});
    ASSERT_FALSE(form.isEmpty());
    int menus = 0;
    for (QAction* title : main.menuBar()->actions()) {
        QMenu* menu = title->menu();
        if (menu == nullptr) {
            continue;
        }
        ++menus;
        SCOPED_TRACE(menu->title().toStdString());
        menu->popup(main.mapToGlobal(QPoint(0, 0)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QAction* first = menu->actions().front();
        menu->setActiveAction(first);
        QAccessibleInterface* presented = QAccessible::queryAccessibleInterface(menu);
        ASSERT_NE(presented, nullptr);
        QAccessibleInterface* entry = presented->child(0);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->text(QAccessible::Description),
                  QString(form).replace(QStringLiteral("%1"), menu->accessibleName()));
        EXPECT_FALSE(menu->accessibleName().isEmpty());
        menu->hide();
    }
    EXPECT_GE(menus, 2);
}

// A message box shows the message, its title, its icon's name and its button in the language;
// a message made of parts keeps the name it names byte for byte.
TEST_P(LanguagesTest, MessagesAreInTheLanguage) {
    const testing::InLanguage language(GetParam());
    const Message message = messages::MissingFileName();
    ui::MessageBoxSink boxes;
    QString title;
    QString text;
    QString button;
    QString icon;
    QString spokenText;
    QTimer::singleShot(0, [&] {
        QWidget* shown = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (shown = QApplication::activeModalWidget()); },
                                    testing::kWaitMs));
        auto* box = qobject_cast<QMessageBox*>(shown);
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        button = box->button(QMessageBox::Ok)->text();
        const QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(box);
        for (int i = 0; i < tree->childCount(); ++i) {
            if (tree->child(i)->role() == QAccessible::Graphic) {
                icon = tree->child(i)->text(QAccessible::Name);
            }
        }
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text() == box->text()) {
                spokenText = label->accessibleName();
            }
        }
        QTest::keyClick(box, Qt::Key_Return);
    });
    boxes.Show(message);
    EXPECT_EQ(title, CatalogueEntry(QString::fromStdString(message.title), {"Messages"}));
    EXPECT_EQ(text, CatalogueEntry(QString::fromStdString(message.text), {"Messages"}));
    EXPECT_EQ(icon, CatalogueEntry(QStringLiteral("Error"), {"Accessibility"}));
    // The text is heard after its icon's name, joined as the language joins them.
    const QString joined = CatalogueEntry(QStringLiteral("%1: %2"), {"Accessibility"});
    EXPECT_FALSE(joined.isEmpty());
    EXPECT_EQ(
        spokenText,
        QString(joined).replace(QStringLiteral("%1"), icon).replace(QStringLiteral("%2"), text));
    EXPECT_FALSE(title.isEmpty());
    // Qt's own catalogue names the button.
    EXPECT_EQ(button, CatalogueEntry(QStringLiteral("OK"), {"QPlatformTheme"}).remove('&'));

    const std::string missing = own.path().string() + "/n\xc3\xa4me \xff %2.txt";
    ui::OpenWithFile(context, std::nullopt, missing);
    ASSERT_EQ(messages.shown.size(), 1U);
    const std::string form =
        CatalogueEntry(QStringLiteral("There is no file %1."), {"Messages"}).toStdString();
    const std::size_t at = form.find("%1");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(messages.shown.front().text, form.substr(0, at) + missing + form.substr(at + 2));
}

INSTANTIATE_TEST_SUITE_P(Catalogues, LanguagesTest, ::testing::ValuesIn(testing::Languages()),
                         [](const auto& param) { return param.param; });

// What tarn-sdel says without a file, in each language.
const std::map<std::string, std::string> kSdelUsage = {
    {"", "Usage: tarn-sdel FILE   (tarn-sdel --help for details)"},
    {"de", "Aufruf: tarn-sdel DATEI   (Einzelheiten: tarn-sdel --help)"},
    {"fr", "Usage : tarn-sdel FICHIER   (détails : tarn-sdel --help)"},
    {"es", "Uso: tarn-sdel ARCHIVO   (detalles: tarn-sdel --help)"},
    {"it", "Uso: tarn-sdel FILE   (dettagli: tarn-sdel --help)"},
    {"pt_BR", "Uso: tarn-sdel ARQUIVO   (detalhes: tarn-sdel --help)"},
    {"ru", "Использование: tarn-sdel ФАЙЛ   (подробнее: tarn-sdel --help)"},
    {"ja", "使い方: tarn-sdel ファイル   (詳しくは tarn-sdel --help)"},
    {"zh_CN", "用法：tarn-sdel 文件   （详见 tarn-sdel --help）"},
};

// The environment's language as every gettext program on the machine takes it: the messages
// locale (LC_ALL, LC_MESSAGES, LANG) when the machine has it, else C, which is English even
// with LANGUAGE set; LANGUAGE's list first elsewhere. scripts/ensure-locales makes the locales.
TEST(LanguageChosen, IsTheOneTheEnvironmentAsksForAsGettextReadsIt) {
    struct Variable {
        const char* name;
        const char* value;
    };
    const struct {
        std::vector<Variable> set;
        const char* loaded;
    } cases[] = {
        {{{"LANG", "C"}}, ""},
        {{{"LANG", "C.UTF-8"}}, ""},
        {{{"LANG", "en_US.UTF-8"}}, ""},
        {{{"LANG", "en_GB.UTF-8"}}, ""},
        {{{"LANG", "de_DE.UTF-8"}}, "de"},
        {{{"LANG", "ja_JP.UTF-8"}}, "ja"},
        {{{"LANG", "pt_BR.UTF-8"}}, "pt_BR"},
        {{{"LANG", "zh_CN.UTF-8"}}, "zh_CN"},
        {{{"LANG", "C"}, {"LANGUAGE", "de"}}, ""},
        {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "fr"}}, "fr"},
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "en:ru:de"}}, "ru"},
        {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "zh_TW:zh_CN"}}, "zh_CN"},
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "it_IT.UTF-8"}}, "it"},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "C"}}, ""},
        {{{"LC_ALL", "es_ES.UTF-8"}, {"LC_MESSAGES", "de_DE.UTF-8"}}, "es"},
        // A locale the machine lacks counts as C, as for gpg in the console beside it.
        {{{"LANG", "de_AT.UTF-8"}}, ""},
    };
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
        << "this machine lacks the languages' locales: scripts/ensure-locales makes them";
    for (const auto& c : cases) {
        std::string trace;
        for (const Variable& variable : c.set) {
            trace += std::string(variable.name) + "=" + variable.value + " ";
        }
        SCOPED_TRACE(trace);
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}) {
            ::unsetenv(name);
        }
        for (const Variable& variable : c.set) {
            ::setenv(variable.name, variable.value, 1);
        }
        // As a program starts: in C, until the environment's locale is taken where it exists.
        std::setlocale(LC_ALL, "C");
        std::setlocale(LC_ALL, "");
        const QString loaded = ui::LoadTranslations(*QCoreApplication::instance());
        EXPECT_EQ(loaded, QString::fromLatin1(c.loaded));
        // The console beside it speaks the same language: gettext chooses for tarn-sdel.
        std::map<std::string, std::string> environment;
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}) {
            const char* value = std::getenv(name);
            environment[name] = value != nullptr ? value : "";
        }
        const auto usage =
            testing::RunProgram({TARN_SDEL_PATH}, std::filesystem::current_path(), environment);
        EXPECT_EQ(usage.output, kSdelUsage.at(c.loaded) + "\n");
        EXPECT_EQ(
            QCoreApplication::translate("MainWindow", "&Settings") == QStringLiteral("&Settings"),
            loaded.isEmpty());
        const testing::InLanguage english("en");  // takes the catalogues away again
    }
}

}  // namespace
}  // namespace tarn
