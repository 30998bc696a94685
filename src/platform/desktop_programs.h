// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tarn {

// The outside programs the menu offers, as a Linux desktop has them.
enum class DesktopProgram { TextEditor, WordProcessor, TarnHelp, PgpGuide, GnuPgManual };

// Where the programs and pages are looked for; tests give folders of their own.
struct DesktopLookup {
    std::vector<std::filesystem::path> searchPath;
    std::filesystem::path helpFolder;                // the pages Tarn ships
    std::vector<std::filesystem::path> gnupgManual;  // HTML manuals, first found wins
    std::filesystem::path gnupgManPage;              // the page `man gpg` shows
    // Where desktop entries are looked for, the user's own folder first; the desktop's default
    // program for a type is asked of xdg-mime on searchPath.
    std::vector<std::filesystem::path> applicationFolders;
};

// The lookup of this machine: PATH, the pages beside the program, GnuPG's documentation, the
// XDG data folders' applications.
DesktopLookup SystemDesktopLookup();

// The page Tarn ships for the program (its help and the guide); empty for the others.
std::filesystem::path ShippedPage(DesktopProgram program, const DesktopLookup& lookup);

// The words that start the program, the first an absolute path; empty when the machine has
// nothing that can do it.
std::vector<std::string> DesktopCommand(DesktopProgram program, const DesktopLookup& lookup);

// Starts the programs of the menu; tests put a recorder here.
class DesktopStarter {
  public:
    virtual ~DesktopStarter() = default;
    // False when nothing on the machine could be started for it.
    virtual bool Start(DesktopProgram program) = 0;
};

// Starts the programs of this machine. A page opener (xdg-open) starts even when nothing can
// show the page (no browser) and says so only by its exit status, so its end is watched and
// reported, from the thread that reaps started programs, to `ended` with that status.
class SystemDesktopStarter final : public DesktopStarter {
  public:
    using EndHandler = std::function<void(DesktopProgram program, int exitStatus)>;

    explicit SystemDesktopStarter(EndHandler ended = {},
                                  std::function<DesktopLookup()> lookup = SystemDesktopLookup);
    bool Start(DesktopProgram program) override;

  private:
    EndHandler ended_;
    std::function<DesktopLookup()> lookup_;
};

}  // namespace tarn
