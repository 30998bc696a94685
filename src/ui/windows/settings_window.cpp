// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/settings_window.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <array>

#include "invocation/launcher_script.h"
#include "messages/messages.h"
#include "settings/settings_ok.h"
#include "ui/dialog_look.h"
#include "ui/pictures.h"
#include "ui/show_window.h"
#include "ui/window_id.h"

namespace tarn::ui {

namespace {

// Shows the PGP path and the default options for editing, and writes them back when confirmed. Two
// tables describe the frames and the tick boxes; the second also ties each box to its field in
// AppSettings, so loading and confirming are plain loops over it. The constructor builds the boxes
// and Load fills them from the context and the launcher script. Ok collects what is shown into a
// copy, lets DecideSettingsOk choose the steps, and changes the shared settings after the files
// have been written. Browse swaps this window for the browse window.
struct FrameRow {
    const char* name;
    const char* caption;
    TwipsRect place;
};

const std::array<FrameRow, 5> kFrames = {{
    {"Frame6", QT_TRANSLATE_NOOP("SettingsWindow", "Path to PGP.EXE"), {60, 180, 5475, 825}},
    {"Frame2",
     QT_TRANSLATE_NOOP("SettingsWindow", "Defaults for Encryption Window"),
     {60, 1080, 2715, 1695}},
    {"Frame3",
     QT_TRANSLATE_NOOP("SettingsWindow", "Defaults for Decryption Window"),
     {2820, 1080, 2715, 1695}},
    {"Frame4",
     QT_TRANSLATE_NOOP("SettingsWindow", "Defaults for Signing Files"),
     {60, 2880, 2715, 795}},
    {"Frame5",
     QT_TRANSLATE_NOOP("SettingsWindow", "Defaults for Extracting Keys"),
     {2820, 2880, 2715, 795}},
}};

// A default of the dialogs and the box that shows it, in the order the boxes are ticked.
struct FlagBox {
    const char* name;
    const char* caption;
    // Counted from the window's corner, not the frame's. Check1 at 180, 1320 lies inside Frame2,
    // which spans 60 to 2775 across and 1080 to 2775 down.
    TwipsRect place;
    // The settings keep a flag as text, so it is read through IsSet and written through FlagText
    // rather than used as a bool.
    std::string AppSettings::*field;
};

// A row and its check box share an index in this table and in flags_. The rows do not run strictly
// from top to bottom: Check5 at 1920 comes before Check8 at 1560. The order for the Tab key is
// therefore listed separately.
const std::array<FlagBox, 10> kFlagBoxes = {{
    {"Check1",
     QT_TRANSLATE_NOOP("SettingsWindow", "&ASCII Output"),
     {180, 1320, 1275, 375},
     &AppSettings::ascii},
    {"Check2",
     QT_TRANSLATE_NOOP("SettingsWindow", "&Wipe Out the Original"),
     {180, 1620, 1815, 435},
     &AppSettings::wipe},
    {"Check3",
     QT_TRANSLATE_NOOP("SettingsWindow", "&Sign the output"),
     {180, 1980, 1515, 375},
     &AppSettings::sign},
    {"Check4",
     QT_TRANSLATE_NOOP("SettingsWindow", "&Idea (TM) encryption"),
     {180, 2340, 1875, 315},
     &AppSettings::idea},
    {"Check7",
     QT_TRANSLATE_NOOP("SettingsWindow", "&Leave Signature Intact"),
     {2940, 1260, 2055, 375},
     &AppSettings::intact},
    {"Check5",
     QT_TRANSLATE_NOOP("SettingsWindow", "&View on Screen"),
     {2940, 1920, 1515, 375},
     &AppSettings::view},
    {"Check8",
     QT_TRANSLATE_NOOP("SettingsWindow", "S&eparate Signature and Store it"),
     {2940, 1560, 2535, 435},
     &AppSettings::brk},
    {"Check6",
     QT_TRANSLATE_NOOP("SettingsWindow", "Save to Original &File Name"),
     {2940, 2280, 2295, 315},
     &AppSettings::original},
    {"Check9",
     QT_TRANSLATE_NOOP("SettingsWindow", "Se&parate Signature"),
     {180, 3180, 1815, 315},
     &AppSettings::separate},
    {"Check10",
     QT_TRANSLATE_NOOP("SettingsWindow", "ASCII &Output"),
     {2940, 3180, 1275, 315},
     &AppSettings::xascii},
}};

// The path, then each frame's boxes from top to bottom, the upper frames before the lower.
const std::array kTabOrder = {"Text4",  "Command1", "Check1",  "Check2",  "Check3",
                              "Check4", "Check7",   "Check8",  "Check5",  "Check6",
                              "Check9", "Check10",  "Decrypt", "Command3"};

// Sets the PGP path and the defaults of the dialogs; confirming rewrites the launcher script
// when the path changed and saves the settings.
class SettingsWindow final : public QWidget {
  public:
    explicit SettingsWindow(AppContext& context) : context_(context) {
        DialogBuilder build(*this, {ObjectNameOf(WindowId::Settings),
                                    QT_TRANSLATE_NOOP("SettingsWindow", "Settings"), 5580, 4275,
                                    Border::FixedToolWindow, IconOf(Picture::ClosedPadlock)});
        // The frames first, so that the boxes they hold lie above them.
        for (const FrameRow& row : kFrames) {
            build.Frame(row.name, row.caption, row.place);
        }
        path_ = build.TextBox("Text4", {180, 480, 3015, 315});
        SelectAllOnFocus(*path_);
        auto* browse = build.Button("Command1", QT_TRANSLATE_NOOP("SettingsWindow", "&Browse ..."),
                                    {3660, 480, 1455, 315});
        for (std::size_t i = 0; i < kFlagBoxes.size(); ++i) {
            const FlagBox& row = kFlagBoxes[i];
            flags_[i] = build.CheckBox(row.name, row.caption, row.place);
        }
        auto* ok = build.Button("Decrypt", QT_TRANSLATE_NOOP("SettingsWindow", "&OK"),
                                {660, 3810, 1815, 375});
        auto* cancel = build.Button("Command3", QT_TRANSLATE_NOOP("SettingsWindow", "&Cancel"),
                                    {3120, 3810, 1815, 375});
        build.Finish(kTabOrder);

        // Load writes into path_ and flags_, so it has to come after all the boxes are made.
        Load();
        connect(ok, &QPushButton::clicked, this, &SettingsWindow::Ok);
        connect(cancel, &QPushButton::clicked, this, &QWidget::close);
        connect(browse, &QPushButton::clicked, this, &SettingsWindow::Browse);
    }

  private:
    void Load() {
        PlaceBelowMain(*this, context_);
        // A path waiting from browsing is already in the context. Reading the script in that case
        // could replace it with the old path, so the script is read in the other cases alone. The
        // new state tells Ok that the path shown was browsed for.
        if (context_.browsedPath == BrowsedPath::WaitsForSettings) {
            context_.browsedPath = BrowsedPath::InSettings;
        } else if (!context_.Report(
                       ReadPgpPathFromScript(context_.ownDirectory(), context_.pgpPath))) {
            return;  // an empty path and no ticks
        }
        path_->setText(QString::fromStdString(context_.pgpPath));
        for (std::size_t i = 0; i < kFlagBoxes.size(); ++i) {
            flags_[i]->setChecked(IsSet(context_.settings.*(kFlagBoxes[i].field)));
        }
    }

    void Ok() {
        const auto cleaned = NormalisePgpPath(path_->text().toStdString(), context_.pgpPath);
        if (!cleaned.value) {
            // A path that cannot be normalised ends here, with nothing written and the window open
            // for a correction.
            context_.messages().Show(cleaned.Why());
            return;
        }
        // The flags start as a copy of the current settings, and the loop below overwrites just
        // the ten that have a box. Fields without a box, such as the main window's place, keep
        // their values when the copy is saved and assigned back.
        SettingsShown shown{.path = *cleaned.value,
                            .heldPath = context_.pgpPath,
                            .browsed = context_.browsedPath == BrowsedPath::InSettings,
                            .flags = context_.settings};
        for (std::size_t i = 0; i < kFlagBoxes.size(); ++i) {
            shown.flags.*(kFlagBoxes[i].field) = FlagText(flags_[i]->isChecked());
        }
        const SettingsOkSteps steps = DecideSettingsOk(shown, context_.settings);
        // With nothing to save the window closes without a message, and the context is left as it
        // was.
        if (!steps.save) {
            close();
            return;
        }
        // The script is written before the settings and only if a path was decided on. If that
        // fails, the settings file is not touched and the window stays open.
        if (steps.scriptPath &&
            !context_.Report(WriteLauncherScript(*steps.scriptPath, context_.ownDirectory()))) {
            return;
        }
        // The defaults change only once they are on disk, so a failed save is not taken for
        // a saved one and the window stays for another try.
        if (!context_.Report(SaveSettings(shown.flags, context_.ownDirectory()))) {
            return;
        }
        context_.settings = shown.flags;
        // Back to None, so the next Settings window takes its path from the script unless a newly
        // browsed one is waiting by then.
        context_.browsedPath = BrowsedPath::None;
        close();
        context_.messages().Show(messages::SettingsSaved());
    }

    // Leaves the context as it is; a path waiting there is picked up by Load when a Settings
    // window is next made.
    void Browse() {
        close();
        ShowWindow(context_, WindowId::Browse);
    }

    AppContext& context_;
    QLineEdit* path_;
    // Sized from the table, so a new row in kFlagBoxes gets its slot here without another change.
    std::array<QCheckBox*, kFlagBoxes.size()> flags_{};
};

}  // namespace

QWidget* MakeSettingsWindow(AppContext& context) {
    return new SettingsWindow(context);
}

}  // namespace tarn::ui
