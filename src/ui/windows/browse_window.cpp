// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/browse_window.h"

#include <QPushButton>
#include <array>

#include "ui/dialog_look.h"
#include "ui/file_chooser.h"
#include "ui/pictures.h"
#include "ui/run_operation.h"
#include "ui/show_window.h"
#include "ui/window_id.h"

namespace tarn::ui {

namespace {

// Left, top, width and height in twips; the lists end at 2220 + 315 = 2535, above the buttons at
// 2700.
const FileChooserLayout kChooser = {
    "Text1",
    "Text4",
    {120, 180, 1020, 210},
    {60, 360, 2655, 315},
    {60, 720, 2670, 1815},
    {2760, 360, 2715, 1830},
    {2760, 2220, 2715, 315},
};

// Cancel is named Command3 here, while a WindowKind names Command2 for Escape unless its row says
// otherwise.
const std::array kTabOrder = {"Text4", "File1", "Dir1", "Drive1", "Decrypt", "Command3"};

// A PGP program here has no ".exe": the list shows the files the user may run.
const FileChooserOptions kPrograms = {
    .filter = {.pattern = {}, .programsOnly = true},
    .selectAllOnFocus = true,
    .doubleClickRuns = true,
};

// The browsing starts at the top of the file system.
constexpr char kStartFolder[] = "/";

// Picks the PGP program from the disk and hands it to a fresh Settings window.
class BrowseWindow final : public QWidget {
  public:
    explicit BrowseWindow(AppContext& context) : context_(context) {
        DialogBuilder build(*this, {ObjectNameOf(WindowId::Browse),
                                    QT_TRANSLATE_NOOP("BrowseWindow", "Path to PGP.EXE"), 5550,
                                    3255, Border::FixedToolWindow, IconOf(Picture::ClosedPadlock)});
        // The start folder is given only here; the other file windows leave that argument out.
        chooser_ = AddFileChooser(build, kChooser, kPrograms, context_, kStartFolder);
        auto* ok = build.Button("Decrypt", QT_TRANSLATE_NOOP("BrowseWindow", "&OK"),
                                {600, 2700, 1815, 375});
        auto* cancel = build.Button("Command3", QT_TRANSLATE_NOOP("BrowseWindow", "&Cancel"),
                                    {3120, 2700, 1815, 375});
        build.Finish(kTabOrder);

        PlaceBelowMain(*this, context_);
        connect(ok, &QPushButton::clicked, this, &BrowseWindow::Ok);
        connect(chooser_, &FileChooser::FileActivated, this, &BrowseWindow::Ok);
        connect(cancel, &QPushButton::clicked, this, &BrowseWindow::Cancel);
    }

  private:
    // Stores the path in the shared context, closes this window and only then shows Settings. The
    // steps after close() still use context_, which works because Qt puts off a delete-on-close
    // until control is back in the event loop.
    void Ok() {
        std::optional<std::string> path = ChosenFileName(context_, *chooser_);
        if (!path) {
            return;
        }
        context_.pgpPath = std::move(*path);
        close();
        // Set before Settings is shown, so that a Settings window built inside that call already
        // finds the mark.
        context_.browsedPath = BrowsedPath::WaitsForSettings;
        ShowWindow(context_, WindowId::Settings);
    }

    // Leaves pgpPath and browsedPath as they were, so Settings comes up without a new path.
    void Cancel() {
        ShowWindow(context_, WindowId::Settings);
        close();
    }

    AppContext& context_;
    FileChooser* chooser_;
};

}  // namespace

QWidget* MakeBrowseWindow(AppContext& context) {
    return new BrowseWindow(context);
}

}  // namespace tarn::ui
