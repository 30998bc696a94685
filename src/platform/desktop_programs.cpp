// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop_programs.h"

#include <array>
#include <cstdlib>
#include <string_view>

#include "files/text_file.h"
#include "platform/console_starter.h"
#include "platform/desktop_entry.h"
#include "platform/detached_process.h"
#include "platform/program_folder.h"
#include "platform/program_output.h"
#include "platform/program_search.h"

namespace tarn {

namespace {

namespace fs = std::filesystem;

// Graphical editors in the order they are preferred; the first one installed is used.
constexpr std::array kTextEditors = {"mousepad", "gedit", "gnome-text-editor", "kate",    "kwrite",
                                     "xed",      "pluma", "featherpad",        "leafpad", "geany"};
// With xdg-open installed the browsers after it go unused, and Start takes its watched branch. A
// browser found in its place is started without a watch.
constexpr std::array kPageViewers = {"xdg-open", "x-www-browser", "firefox-esr", "firefox",
                                     "chromium"};
constexpr const char* kTerminal = "xterm";
// The desktop's page opener, whose exit status tells whether anything showed the page.
constexpr const char* kOpener = "xdg-open";

// An empty path means the program was not found, which is what the callers test for.
fs::path Find(const char* name, const DesktopLookup& lookup) {
    return LocateProgramIn(name, lookup.searchPath).path;
}

// The order of the array is the preference: with gedit and kate installed but not mousepad, gedit
// is the result.
template <std::size_t N>
fs::path FirstFound(const std::array<const char*, N>& names, const DesktopLookup& lookup) {
    for (const char* name : names) {
        if (auto found = Find(name, lookup); !found.empty()) {
            return found;
        }
    }
    return {};
}

// A program of the terminal kind, in a terminal window of its own.
std::vector<std::string> InTerminal(const DesktopLookup& lookup, const std::string& title,
                                    std::vector<std::string> words) {
    const fs::path terminal = Find(kTerminal, lookup);
    if (terminal.empty() || words.empty()) {
        return {};
    }
    std::vector<std::string> argv = {terminal.string()};
    const std::vector<std::string> face = XtermFaceOptions();
    argv.insert(argv.end(), face.begin(), face.end());
    // xterm takes everything after -e as the command and its arguments, so its own options have to
    // come before it: xterm, the face options, -title, "Text editor", -e, /usr/bin/nano.
    argv.insert(argv.end(), {"-title", title, "-e"});
    argv.insert(argv.end(), words.begin(), words.end());
    return argv;
}

// The program the desktop opens a type of file with, as its desktop entry starts it without a
// file; its first word found on the search path.
std::vector<std::string> DesktopDefault(const std::string& type, const DesktopLookup& lookup,
                                        const std::string& title) {
    const fs::path query = Find("xdg-mime", lookup);
    if (query.empty()) {
        return {};
    }
    const auto answer = ReadProgramOutput({query.string(), "query", "default", type}, 4096);
    if (!answer) {
        return {};
    }
    // Only the first line is the entry's id. Without a line end, find gives npos and substr keeps
    // the whole answer.
    const std::string id = answer->substr(0, answer->find('\n'));
    // The first folder with a readable entry of this id decides. When that entry is refused or its
    // program is not found, the result is empty and later folders are not tried, so a user's entry
    // hides a shared one of the same id.
    for (const fs::path& folder : lookup.applicationFolders) {
        const fs::path file = folder / id;
        const auto text = ReadSmallFile(file);
        if (!text) {
            continue;
        }
        auto command = ReadDesktopEntry(*text, file);
        if (!command) {
            return {};
        }
        const ProgramLocation program = LocateProgramIn(command->words.front(), lookup.searchPath);
        if (!program) {
            return {};
        }
        // The start does no search on PATH, so a bare name from the Exec line has to become the
        // path found for it.
        command->words.front() = program.path;
        return command->terminal ? InTerminal(lookup, title, command->words) : command->words;
    }
    return {};
}

// Tries the graphical editors, then the desktop's default for plain text, then an editor in a
// terminal. An empty answer from DesktopDefault just moves on to the next try.
std::vector<std::string> TextEditor(const DesktopLookup& lookup) {
    if (const fs::path editor = FirstFound(kTextEditors, lookup); !editor.empty()) {
        return {editor.string()};
    }
    if (auto editor = DesktopDefault("text/plain", lookup, "Text editor"); !editor.empty()) {
        return editor;
    }
    // Debian's choice of editor: $VISUAL, $EDITOR, the user's or the system's `editor`.
    for (const char* name : {"sensible-editor", "nano"}) {
        // The first editor found settles the result even when InTerminal gives nothing for want of
        // a terminal, as nano would need the same terminal.
        if (const fs::path editor = Find(name, lookup); !editor.empty()) {
            return InTerminal(lookup, "Text editor", {editor.string()});
        }
    }
    return {};
}

std::vector<std::string> WordProcessor(const DesktopLookup& lookup) {
    if (const fs::path office = Find("libreoffice", lookup); !office.empty()) {
        return {office.string(), "--writer"};
    }
    if (const fs::path abiword = Find("abiword", lookup); !abiword.empty()) {
        return {abiword.string()};
    }
    return TextEditor(lookup);
}

// Gives nothing for a page that is not there, so callers can pass a path they have not checked.
std::vector<std::string> Page(const fs::path& page, const DesktopLookup& lookup) {
    std::error_code ec;
    // A path without a folder is refused, which covers both the empty path ShippedPage may give
    // and a bare "tarn.html". With the error code, a failed look at the file counts as no file
    // instead of throwing.
    if (page.parent_path().empty() || !fs::is_regular_file(page, ec)) {
        return {};
    }
    const fs::path viewer = FirstFound(kPageViewers, lookup);
    if (viewer.empty()) {
        return {};
    }
    return {viewer.string(), page.string()};
}

// Page is empty both when a manual is missing and when no viewer is installed, so in either case
// the man page in a terminal is the way out.
std::vector<std::string> GnuPgManual(const DesktopLookup& lookup) {
    for (const fs::path& manual : lookup.gnupgManual) {
        if (auto argv = Page(manual, lookup); !argv.empty()) {
            return argv;
        }
    }
    std::error_code ec;
    const fs::path man = Find("man", lookup);
    // Without this check man could fail at once, and the terminal window would close with it.
    if (!man.empty() && fs::is_regular_file(lookup.gnupgManPage, ec)) {
        return InTerminal(lookup, "GnuPG manual", {man.string(), "gpg"});
    }
    return {};
}

fs::path HelpFolder() {
    return SharedFolder(fs::path("tarn") / "help");
}

// The applications folders of the XDG data folders, the user's first.
std::vector<fs::path> ApplicationFolders() {
    // An unset variable reads as an empty one, since a std::string cannot be made from a null
    // pointer.
    const auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        return value == nullptr ? std::string() : std::string(value);
    };
    // A relative folder means nothing here, as on PATH.
    std::string own = variable("XDG_DATA_HOME");
    // With HOME=/home/me, an unset or relative XDG_DATA_HOME gives /home/me/.local/share, while an
    // absolute one is kept.
    if (!own.starts_with('/') && !variable("HOME").empty()) {
        own = variable("HOME") + "/.local/share";
    }
    std::string shared = variable("XDG_DATA_DIRS");
    if (shared.empty()) {
        shared = "/usr/local/share:/usr/share";
    }
    std::vector<fs::path> folders;
    // The user's folder is joined in front because DesktopDefault stops at the first entry it can
    // read.
    for (const fs::path& folder : AbsoluteFolders(own + ":" + shared)) {
        folders.push_back(folder / "applications");
    }
    return folders;
}

}  // namespace

DesktopLookup SystemDesktopLookup() {
    // The values are matched to the members of DesktopLookup by position, so the two must keep the
    // same order.
    return {
        AbsoluteFolders(SearchPathVariable()),
        HelpFolder(),
        {"/usr/share/doc/gnupg/gnupg.html/index.html", "/usr/share/doc/gnupg-doc/index.html"},
        "/usr/share/man/man1/gpg.1.gz",
        ApplicationFolders(),
    };
}

// Only puts the path together; whether the page exists is checked in Page. An empty help folder
// must give an empty path, or the result would be a name relative to the working folder.
fs::path ShippedPage(DesktopProgram program, const DesktopLookup& lookup) {
    if (lookup.helpFolder.empty()) {
        return {};
    }
    switch (program) {
        case DesktopProgram::TarnHelp:
            return lookup.helpFolder / "tarn.html";
        case DesktopProgram::PgpGuide:
            return lookup.helpFolder / "pgp-command-lines.html";
        default:
            break;
    }
    return {};
}

std::vector<std::string> DesktopCommand(DesktopProgram program, const DesktopLookup& lookup) {
    switch (program) {
        case DesktopProgram::TextEditor:
            return TextEditor(lookup);
        case DesktopProgram::WordProcessor:
            return WordProcessor(lookup);
        case DesktopProgram::TarnHelp:
        case DesktopProgram::PgpGuide:
            return Page(ShippedPage(program, lookup), lookup);
        case DesktopProgram::GnuPgManual:
            return GnuPgManual(lookup);
    }
    return {};
}

SystemDesktopStarter::SystemDesktopStarter(EndHandler ended, std::function<DesktopLookup()> lookup)
    : ended_(std::move(ended)), lookup_(std::move(lookup)) {}

// True says only that the program was started; whether a page was shown comes later through
// ended_. The lookup is made anew for each start, so a program installed meanwhile is found.
bool SystemDesktopStarter::Start(DesktopProgram program) {
    const std::vector<std::string> argv = DesktopCommand(program, lookup_());
    if (argv.empty()) {
        return false;
    }
    // The first word is a full path, so only its last part is compared: /usr/bin/xdg-open matches.
    if (!ended_ || fs::path(argv.front()).filename() != kOpener) {
        return static_cast<bool>(StartDetached(argv));
    }
    // The handler is copied into the callback, which runs on another thread and may do so after
    // this starter is gone.
    return static_cast<bool>(
        StartWatched(argv, [ended = ended_, program](int status) { ended(program, status); }));
}

}  // namespace tarn
