#include "ui/settings_window.h"

#include <QLineEdit>
#include <filesystem>
#include <optional>

#include "invocation/launcher_script.h"
#include "messages/messages.h"
#include "settings/settings.h"
#include "support/window_flow.h"

namespace tarn {
namespace {

using testing::Click;
using testing::Find;
using testing::Opened;
using testing::OpenWindow;
using testing::ShowByName;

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

enum class Do {
    Open,      // Settings from the menu
    TypePath,  // arg: the text typed into the path box
    Tick,      // arg: a box to tick
    Untick,    // arg: a box to untick
    Ok,
    Cancel,
    Browse,        // arg: the name typed in the browse window before its OK
    BrowseCancel,  // Browse, then Cancel in the browse window
    ExpectPath,    // arg: the path box of the open Settings window
    ExpectTicks,   // arg: the ticked boxes of the open Settings window, joined by blanks
};

struct Step {
    Do what;
    std::string arg = {};
};

// A file's content, or nothing when it is not there (or is no plain file).
using Content = std::optional<std::string>;

struct Scenario {
    const char* name;
    Content settingsFile;  // at the start
    Content script;        // at the start
    std::vector<Step> steps;
    Content settingsAfter;  // unchanged when it equals the start
    Content scriptAfter;
    std::vector<Message> shown;
    bool openAtEnd = false;
    const char* folderInPlaceOf = nullptr;  // a file that cannot be replaced
};

void PrintTo(const Scenario& scenario, std::ostream* os) {
    *os << scenario.name;
}

const Content kNone = std::nullopt;

std::vector<Scenario> Scenarios() {
    const auto saved = std::vector<Message>{messages::SettingsSaved()};
    return {
        {"OkAtOnceWritesNothing",
         kHandSettings,
         kHandScript,
         {{Do::Open},
          {Do::ExpectPath, kOldPath},
          {Do::ExpectTicks, "Check2 Check3 Check5 Check9"},
          {Do::Ok}},
         kHandSettings,
         kHandScript,
         {}},
        {"OneBoxChangedRewritesOnlyTheSettings",
         kHandSettings,
         kHandScript,
         {{Do::Open}, {Do::Untick, "Check9"}, {Do::Ok}},
         HandSaved("TFTFFTFFFF"),
         kHandScript,
         saved},
        {"FirstRunWithoutSettingsWritesFalsTenTimes",
         kNone,
         kHandScript,
         {{Do::Open}, {Do::ExpectTicks, ""}, {Do::Ok}},
         SavedSettings("", "0", "FFFFFFFFFF"),
         kHandScript,
         saved},
        {"TypedNewPathRewritesTheScriptWithoutItsBlanks",
         kHandSettings,
         kHandScript,
         {{Do::Open}, {Do::TypePath, "  /usr/local/bin/pgp "}, {Do::Ok}},
         HandSaved(kHandFlags),
         Script("/usr/local/bin/pgp"),
         saved},
        {"BrowseThenOkRewritesTheScript",
         kHandSettings,
         kHandScript,
         {{Do::Open},
          {Do::Untick, "Check2"},
          {Do::Browse, "/usr/bin/tarn-pgp"},
          {Do::ExpectPath, "/usr/bin/tarn-pgp"},
          {Do::ExpectTicks, "Check2 Check3 Check5 Check9"},
          {Do::Ok}},
         HandSaved(kHandFlags),
         Script("/usr/bin/tarn-pgp"),
         saved},
        {"BrowseOkCancelThenOkRewritesTheOldPath",
         kHandSettings,
         kHandScript,
         {{Do::Open},
          {Do::Browse, "/usr/bin/tarn-pgp"},
          {Do::Cancel},
          {Do::Open},
          {Do::ExpectPath, kOldPath},
          {Do::Ok}},
         HandSaved(kHandFlags),
         Script(kOldPath),
         saved},
        {"BrowseCancelledChangesNothing",
         kHandSettings,
         kHandScript,
         {{Do::Open}, {Do::BrowseCancel}, {Do::ExpectPath, kOldPath}, {Do::Ok}},
         kHandSettings,
         kHandScript,
         {}},
        {"BrowsedEmptyNameLeavesTheScript",
         kHandSettings,
         kHandScript,
         {{Do::Open}, {Do::Browse, ""}, {Do::ExpectPath, ""}, {Do::Ok}},
         HandSaved(kHandFlags),
         kHandScript,
         saved},
        {"TypedPathWithInnerBlankIsRefused",
         kHandSettings,
         kHandScript,
         {{Do::Open},
          {Do::Tick, "Check1"},
          {Do::TypePath, "/opt/my pgp/pgp"},
          {Do::Ok},
          {Do::ExpectPath, "/opt/my pgp/pgp"}},
         kHandSettings,
         kHandScript,
         {messages::PathHasBlank()},
         true},
        {"ClearedPathWithAChangedBoxWritesOnlyTheSettings",
         kHandSettings,
         kHandScript,
         {{Do::Open}, {Do::TypePath, ""}, {Do::Tick, "Check10"}, {Do::Ok}},
         HandSaved("TFTFFTFFTT"),
         kHandScript,
         saved},
        {"NoScriptGivesTheReadErrorAndAnEmptyDialog",
         kHandSettings,
         kNone,
         {{Do::Open}, {Do::ExpectPath, ""}, {Do::ExpectTicks, ""}},
         kHandSettings,
         kNone,
         {messages::ScriptReadError()},
         true},
        {"ScriptThatCannotBeWrittenKeepsTheDialog",
         kHandSettings,
         kNone,
         {{Do::Open}, {Do::TypePath, "/usr/local/bin/pgp"}, {Do::Ok}},
         kHandSettings,
         kNone,
         {messages::ScriptReadError(), messages::ScriptWriteError()},
         true,
         kLauncherScriptName},
        {"SettingsThatCannotBeSavedAreNotReportedSaved",
         kNone,
         kHandScript,
         {{Do::Open}, {Do::Tick, "Check1"}, {Do::Ok}},
         kNone,
         kHandScript,
         {messages::SettingsSaveError()},
         true,
         kSettingsFileName},
    };
}

class SettingsWindowTest : public testing::WindowTest,
                           public ::testing::WithParamInterface<Scenario> {
  protected:
    Content Read(const char* name) const {
        const fs::path path = own / name;
        if (!fs::is_regular_file(path)) {
            return std::nullopt;
        }
        return testing::ReadFile(path);
    }

    void Lay(const char* name, const Content& content) {
        if (content) {
            testing::WriteFile(own / name, *content);
        } else if (const char* blocked = GetParam().folderInPlaceOf;
                   blocked != nullptr && std::string_view(blocked) == name) {
            // A folder with something in it cannot be replaced by a file.
            fs::create_directories(own / name / "inside");
        }
    }

    QWidget& Settings() { return Opened(context, "Form1"); }

    void Run(const Step& step) {
        SCOPED_TRACE(step.arg);
        switch (step.what) {
            case Do::Open:
                ShowByName(context, "Form1");
                break;
            case Do::TypePath:
                testing::Type(Settings(), "Text4", QString::fromStdString(step.arg));
                break;
            case Do::Tick:
            case Do::Untick:
                testing::Tick(Settings(), step.arg.c_str(), step.what == Do::Tick);
                break;
            case Do::Ok:
                Click(Settings(), "Decrypt");
                break;
            case Do::Cancel:
                Click(Settings(), "Command3");
                break;
            case Do::Browse:
            case Do::BrowseCancel: {
                Click(Settings(), "Command1");
                QWidget& browse = Opened(context, "Form7");
                EXPECT_EQ(OpenWindow(context, "Form1"), nullptr);
                if (step.what == Do::Browse) {
                    testing::Type(browse, "Text4", QString::fromStdString(step.arg));
                    Click(browse, "Decrypt");
                } else {
                    Click(browse, "Command3");
                }
                EXPECT_EQ(OpenWindow(context, "Form7"), nullptr);
                break;
            }
            case Do::ExpectPath:
                EXPECT_EQ(Find<QLineEdit>(Settings(), "Text4").text().toStdString(), step.arg);
                break;
            case Do::ExpectTicks:
                EXPECT_EQ(Ticked(), step.arg);
                break;
        }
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
};

TEST_P(SettingsWindowTest, Scenario) {
    const Scenario& scenario = GetParam();
    Lay(kSettingsFileName, scenario.settingsFile);
    Lay(kLauncherScriptName, scenario.script);
    LoadSettings(context.settings, own.path());  // as the program does when it starts
    const AppSettings before = context.settings;

    for (const Step& step : scenario.steps) {
        Run(step);
    }
    EXPECT_EQ(Read(kSettingsFileName), scenario.settingsAfter);
    EXPECT_EQ(Read(kLauncherScriptName), scenario.scriptAfter);
    EXPECT_EQ(messages.shown, scenario.shown);
    EXPECT_EQ(OpenWindow(context, "Form1") != nullptr, scenario.openAtEnd);
    if (scenario.openAtEnd) {
        // Nothing was taken for saved.
        EXPECT_EQ(SettingsFileText(context.settings), SettingsFileText(before));
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsWindowTest, ::testing::ValuesIn(Scenarios()),
                         [](const auto& test) { return std::string(test.param.name); });

using SettingsPathBoxTest = testing::WindowTest;

TEST_F(SettingsPathBoxTest, SelectsItsTextOnFocus) {
    testing::WriteFile(own / kLauncherScriptName, kHandScript);
    QWidget& settings = ShowByName(context, "Form1");
    auto& path = Find<QLineEdit>(settings, "Text4");
    Find<QPushButton>(settings, "Decrypt").setFocus();
    QTest::mouseClick(&path, Qt::LeftButton, {}, QPoint(5, path.height() / 2));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return path.selectedText() == path.text(); }, testing::kWaitMs));
    EXPECT_EQ(path.text().toStdString(), kOldPath);
}

}  // namespace
}  // namespace tarn
