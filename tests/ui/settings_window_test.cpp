// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/settings_window.h"

#include <QLineEdit>
#include <QPushButton>
#include <clocale>
#include <filesystem>
#include <optional>

#include "invocation/launcher_script.h"
#include "messages/messages.h"
#include "settings/settings.h"
#include "support/languages.h"
#include "support/window_flow.h"

namespace tarn {
namespace {

using testing::Click;
using testing::Find;
using testing::Opened;
using testing::OpenWindow;
using ui::WindowId;
namespace settings = testing::settings;
using testing::ShowAndWait;

namespace fs = std::filesystem;

const std::string kOldPath = "/opt/pgp/bin/pgp";

// The launcher script exactly as Tarn writes it.
std::string Script(const std::string& pgpPath) {
    return "@echo off\r\n" + pgpPath +
           " +VERBOSE=0 %1 %2 %3 %4 %5 %6 %7 %8 %9\r\n"
           "echo .\r\n"
           "echo Click on the 'X' button or press ALT+F4 to close this window.\r\n";
}

// A script kept by hand: one line more than Tarn writes, so a rewrite shows.
const std::string kHandScript = Script(kOldPath) + "rem kept by hand\r\n";

// The settings file exactly as Tarn writes it; flags gives T, F or - (empty) for Wipe, Ascii,
// Sign, Idea, Intact, View, Break, Original, Separate and XAscii.
std::string SavedSettings(const std::string& left, const std::string& top,
                          const std::string& flags) {
    const char* keys[] = {"Wipe", "Ascii", "Sign",     "Idea",     "Intact",
                          "View", "Break", "Original", "Separate", "XAscii"};
    auto flag = [&](int i) {
        const char value = flags.at(static_cast<std::size_t>(i));
        return std::string(keys[i]) + " = " +
               (value == 'T'   ? "True"
                : value == 'F' ? "Fals"
                               : "") +
               "\r\n";
    };
    std::string text =
        "Tarn 1.2 for Windows 95 Configuration File\r\n"
        "; Written by Tarn on Exit and by its Settings window; positions are in twips.\r\n"
        "\r\n[Window]\r\nXPosition = " +
        left + "\r\nYPosition = " + top + "\r\n\r\n[Encryption]\r\n";
    for (int i = 0; i < 4; ++i) {
        text += flag(i);
    }
    text += "\r\n[Decryption]\r\n";
    for (int i = 4; i < 8; ++i) {
        text += flag(i);
    }
    return text + "\r\n[Sign]\r\n" + flag(8) + "\r\n[Extract Key]\r\n" + flag(9) + "\r\n";
}

// A settings file kept by hand (no comment line), so a rewrite shows. It sets wipe, sign,
// view and separate: Check2, Check3, Check5 and Check9.
const std::string kHandSettings =
    "Tarn 1.2 for Windows 95 Configuration File\r\n[Window]\r\nXPosition = 1500\r\n"
    "YPosition = 1200\r\n[Encryption]\r\nWipe = True\r\nAscii = Fals\r\nSign = True\r\n"
    "Idea = Fals\r\n[Decryption]\r\nIntact = Fals\r\nView = True\r\nBreak = Fals\r\n"
    "Original = Fals\r\n[Sign]\r\nSeparate = True\r\n[Extract Key]\r\nXAscii = Fals\r\n";
const char* const kHandFlags = "TFTFFTFFTF";

std::string HandSaved(const std::string& flags) {
    return SavedSettings("1500", "1200", flags);
}

// A file's content, or nothing when it is not there (or is no plain file).
using Content = std::optional<std::string>;
const Content kNone = std::nullopt;

// The window's wiring: what it loads, what OK writes and tells, what failures leave. Which
// steps OK takes for which change is decided in the core and tested there.
class SettingsWindowTest : public testing::WindowTest {
  protected:
    void SetUp() override { Lay(kHandSettings, kHandScript); }

    // Lays the files (nothing for a missing one) and reads them as the program does at start.
    void Lay(const Content& settings, const Content& script) {
        for (const auto& [name, content] :
             {std::pair{kSettingsFileName, settings}, std::pair{kLauncherScriptName, script}}) {
            fs::remove_all(own / name);
            if (content) {
                testing::WriteFile(own / name, *content);
            }
        }
        context.settings = {};
        LoadSettings(context.settings, own.path());
    }

    // A folder with something in it cannot be replaced by a file.
    void Block(const char* name) { fs::create_directories(own / name / "inside"); }

    Content Read(const char* name) const {
        const fs::path path = own / name;
        if (!fs::is_regular_file(path)) {
            return std::nullopt;
        }
        return testing::ReadFile(path);
    }

    void ExpectFiles(const Content& settings, const Content& script) const {
        EXPECT_EQ(Read(kSettingsFileName), settings);
        EXPECT_EQ(Read(kLauncherScriptName), script);
    }

    QWidget& Settings() { return Opened(context, WindowId::Settings); }
    bool SettingsOpen() { return OpenWindow(context, WindowId::Settings) != nullptr; }
    std::string Path() { return Find<QLineEdit>(Settings(), settings::kPath).text().toStdString(); }

    void Ok() { Click(Settings(), testing::kOk); }

    // Browse, then the name typed in the browse window and its OK.
    void Browse(const std::string& name) {
        Click(Settings(), settings::kBrowse);
        QWidget& browse = Opened(context, WindowId::Browse);
        EXPECT_EQ(OpenWindow(context, WindowId::Settings), nullptr);
        testing::Type(browse, testing::browse::kFileName, QString::fromStdString(name));
        Click(browse, testing::kOk);
        EXPECT_EQ(OpenWindow(context, WindowId::Browse), nullptr);
    }

    std::string Ticked() {
        std::string ticked;
        for (int i = 1; i <= 10; ++i) {
            const std::string name = "Check" + std::to_string(i);
            if (Find<QCheckBox>(Settings(), name.c_str()).isChecked()) {
                ticked += (ticked.empty() ? "" : " ") + name;
            }
        }
        return ticked;
    }

    const std::vector<Message> saved = {messages::SettingsSaved()};
};

TEST_F(SettingsWindowTest, ShowsTheScriptsPathAndTheFlagsAndOkAtOnceWritesNothing) {
    ShowAndWait(context, WindowId::Settings);
    EXPECT_EQ(Path(), kOldPath);
    EXPECT_EQ(Ticked(), "Check2 Check3 Check5 Check9");
    Ok();
    ExpectFiles(kHandSettings, kHandScript);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(SettingsOpen());
}

TEST_F(SettingsWindowTest, OneBoxChangedRewritesOnlyTheSettings) {
    testing::Tick(ShowAndWait(context, WindowId::Settings), settings::kSeparate, false);
    Ok();
    ExpectFiles(HandSaved("TFTFFTFFFF"), kHandScript);
    EXPECT_EQ(messages.shown, saved);
    EXPECT_FALSE(SettingsOpen());
}

TEST_F(SettingsWindowTest, TypedNewPathRewritesTheScriptWithoutItsBlanks) {
    testing::Type(ShowAndWait(context, WindowId::Settings), settings::kPath,
                  "  /usr/local/bin/pgp ");
    Ok();
    ExpectFiles(HandSaved(kHandFlags), Script("/usr/local/bin/pgp"));
    EXPECT_EQ(messages.shown, saved);
}

TEST_F(SettingsWindowTest, BrowseGivesAFreshWindowWhoseOkRewritesTheScript) {
    testing::Tick(ShowAndWait(context, WindowId::Settings), settings::kWipe, false);
    Browse("/usr/bin/tarn-pgp");
    EXPECT_EQ(Path(), "/usr/bin/tarn-pgp");
    EXPECT_EQ(Ticked(), "Check2 Check3 Check5 Check9");
    Ok();
    ExpectFiles(HandSaved(kHandFlags), Script("/usr/bin/tarn-pgp"));
    EXPECT_EQ(messages.shown, saved);
}

// Cancel after browsing leaves the browse pending: the next window reads the script again,
// and its OK writes that path back.
TEST_F(SettingsWindowTest, BrowseThenCancelThenOkRewritesTheScriptsOwnPath) {
    ShowAndWait(context, WindowId::Settings);
    Browse("/usr/bin/tarn-pgp");
    Click(Settings(), settings::kCancel);
    ShowAndWait(context, WindowId::Settings);
    EXPECT_EQ(Path(), kOldPath);
    Ok();
    ExpectFiles(HandSaved(kHandFlags), Script(kOldPath));
    EXPECT_EQ(messages.shown, saved);
}

TEST_F(SettingsWindowTest, TypedPathWithInnerBlankIsRefusedAndKept) {
    testing::Tick(ShowAndWait(context, WindowId::Settings), settings::kAscii, true);
    testing::Type(Settings(), settings::kPath, "/opt/my pgp/pgp");
    Ok();
    EXPECT_EQ(Path(), "/opt/my pgp/pgp");
    ExpectFiles(kHandSettings, kHandScript);
    EXPECT_EQ(messages.shown, std::vector<Message>{messages::PathHasBlank()});
    EXPECT_TRUE(SettingsOpen());
}

TEST_F(SettingsWindowTest, NoScriptGivesTheReadErrorAndAnEmptyWindow) {
    Lay(kHandSettings, kNone);
    ShowAndWait(context, WindowId::Settings);
    EXPECT_EQ(Path(), "");
    EXPECT_EQ(Ticked(), "");
    EXPECT_EQ(messages.shown, std::vector<Message>{messages::ScriptReadError()});
}

TEST_F(SettingsWindowTest, AFailedWriteKeepsTheWindowAndNothingIsTakenForSaved) {
    struct Case {
        const char* name;
        Content settings;
        Content script;
        const char* blocked;
        const char* typedPath;  // none: the box keeps the script's
        Message failure;
    };
    const Case cases[] = {
        {"script", kHandSettings, kNone, kLauncherScriptName, "/usr/local/bin/pgp",
         messages::ScriptWriteError()},
        {"settings", kNone, kHandScript, kSettingsFileName, nullptr, messages::SettingsSaveError()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lay(c.settings, c.script);
        Block(c.blocked);
        const AppSettings before = context.settings;
        messages.shown.clear();
        ShowAndWait(context, WindowId::Settings);
        if (c.typedPath != nullptr) {
            testing::Type(Settings(), settings::kPath, c.typedPath);
        }
        testing::Tick(Settings(), settings::kAscii, true);
        Ok();
        ASSERT_FALSE(messages.shown.empty());
        EXPECT_EQ(messages.shown.back(), c.failure);
        ExpectFiles(c.settings, c.script);
        EXPECT_TRUE(SettingsOpen());
        EXPECT_EQ(SettingsFileText(context.settings), SettingsFileText(before));
        Settings().close();
        testing::Settle();
    }
}

// The files are data: in every language, and in its locale, OK writes them byte for byte as in
// English, while the window itself speaks the language.
class SettingsInLanguageTest : public SettingsWindowTest,
                               public ::testing::WithParamInterface<std::string> {};

TEST_P(SettingsInLanguageTest, OkWritesTheSameFilesAsInEnglish) {
    const std::string& language = GetParam();
    const std::string locale = testing::LocaleOf(language);
    ASSERT_NE(std::setlocale(LC_ALL, locale.c_str()), nullptr)
        << locale << ": scripts/ensure-locales makes the languages' locales";
    const testing::InLanguage shown(language);
    QWidget& window = ShowAndWait(context, WindowId::Settings);
    EXPECT_EQ(Find<QPushButton>(window, testing::kOk).text(),
              QCoreApplication::translate("SettingsWindow", "&OK"));
    testing::Tick(window, settings::kSeparate, false);
    testing::Type(window, settings::kPath, "/usr/local/bin/pgp");
    Ok();
    std::setlocale(LC_ALL, "C.UTF-8");
    ExpectFiles(HandSaved("TFTFFTFFFF"), Script("/usr/local/bin/pgp"));
    EXPECT_EQ(messages.shown, saved);
}

INSTANTIATE_TEST_SUITE_P(Languages, SettingsInLanguageTest,
                         ::testing::ValuesIn(testing::EnglishAndLanguages()),
                         [](const auto& param) { return param.param; });

using SettingsPathBoxTest = testing::WindowTest;

TEST_F(SettingsPathBoxTest, SelectsItsTextOnFocus) {
    testing::WriteFile(own / kLauncherScriptName, kHandScript);
    QWidget& settings = ShowAndWait(context, WindowId::Settings);
    auto& path = Find<QLineEdit>(settings, settings::kPath);
    Find<QPushButton>(settings, testing::kOk).setFocus();
    QTest::mouseClick(&path, Qt::LeftButton, {}, QPoint(5, path.height() / 2));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return path.selectedText() == path.text(); }, testing::kWaitMs));
    EXPECT_EQ(path.text().toStdString(), kOldPath);
}

}  // namespace
}  // namespace tarn
