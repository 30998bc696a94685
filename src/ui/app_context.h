// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>
#include <filesystem>
#include <map>
#include <string>

#include "invocation/command_line.h"
#include "platform/desktop_programs.h"
#include "settings/settings.h"
#include "ui/message_sink.h"
#include "ui/window_registry.h"

namespace tarn::ui {

// The outside world a window reaches: where programs start, where messages go.
struct AppServices {
    ProcessStarter& starter;
    MessageSink& messages;
    DesktopStarter& desktop;
};

// Where a PGP path picked in the browse window stands on its way into the launcher script.
enum class BrowsedPath {
    None,              // nothing browsed, or the browsed path was saved or given up
    WaitsForSettings,  // picked; the next Settings window shows it instead of the script's
    InSettings,        // a Settings window shows it; its OK rewrites the script
};

// What lives from start to end of the program and every window may read or change; handed to
// each window when it is made.
class AppContext {
  public:
    // `homeDirectory` is where file windows first open and a file asked for by a bare name
    // goes; without one, the file windows open in the own directory.
    AppContext(std::filesystem::path ownDirectory, AppServices services,
               std::filesystem::path homeDirectory = {})
        : ownDirectory_(std::move(ownDirectory)),
          homeDirectory_(std::move(homeDirectory)),
          services_(services),
          startFolder((homeDirectory_.empty() ? ownDirectory_ : homeDirectory_).string()) {}
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    AppSettings settings;
    std::string pgpPath;  // last read from the launcher script or chosen by browsing
    BrowsedPath browsedPath = BrowsedPath::None;

    // The folder current at start, where tarn.ini, SRUN.BAT and SDEL.COM are.
    const std::filesystem::path& ownDirectory() const { return ownDirectory_; }
    CommandContext commandContext() const {
        return {ownDirectory_.string(), PathStyle::Posix, homeDirectory_.string()};
    }

    ProcessStarter& starter() { return services_.starter; }
    MessageSink& messages() { return services_.messages; }
    DesktopStarter& desktop() { return services_.desktop; }
    WindowRegistry& windows() { return windows_; }

    // The main window, which every other window opens below; null before it exists.
    QWidget* mainWindow() const { return mainWindow_; }
    void setMainWindow(QWidget* window) { mainWindow_ = window; }

    // Shows the message when there is one; true when there was none.
    bool Report(const std::optional<Message>& message) {
        if (message) {
            messages().Show(*message);
        }
        return !message;
    }

  private:
    std::filesystem::path ownDirectory_;
    std::filesystem::path homeDirectory_;
    AppServices services_;

  public:
    // Where a file window opens that has shown no folder yet in this run: the home folder, or
    // the folder of a file Tarn was handed.
    std::string startFolder;
    // The folder each file window showed last in this run, by window name.
    std::map<std::string, std::string, std::less<>> lastFolders;

  private:
    WindowRegistry windows_;
    QPointer<QWidget> mainWindow_;
};

}  // namespace tarn::ui
