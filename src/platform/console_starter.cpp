// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/console_starter.h"

#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <optional>

#include "invocation/console_environment.h"
#include "invocation/words.h"
#include "platform/detached_process.h"
#include "platform/program_folder.h"
#include "platform/program_search.h"

namespace tarn {

namespace {

constexpr const char* kConsoleProgramName = "tarn-console";

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A program file that may be run: an absolute path, or a name found on the absolute PATH entries.
std::optional<std::string> FindTerminal(const std::string& name) {
    ProgramLocation found = LocateProgram(name, SearchPathVariable());
    return found ? std::optional(std::move(found.path)) : std::nullopt;
}

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x != nullptr && *x != '\0') || (wayland != nullptr && *wayland != '\0');
}

// The character set of the locale the environment names, as `locale charmap` prints it.
std::string EnvironmentCharmap() {
    const locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) {
        return "ANSI_X3.4-1968";
    }
    std::string charmap = ::nl_langinfo_l(CODESET, locale);
    ::freelocale(locale);
    return charmap;
}

// The name of the file a path leads to after every symbolic link.
std::string RealFileName(const std::string& path) {
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr),
                                                           &std::free);
    return real ? std::filesystem::path(real.get()).filename().string() : std::string();
}

// How the terminals Debian offers as x-terminal-emulator differ from its -T TITLE -e PROGRAM
// convention, by the name of the file the terminal's name leads to. Each is kept to one window
// per process, which lives as long as the window's program: gnome-terminal would return at
// once, xfce4-terminal and konsole would hand the window to a running instance. A Debian
// wrapper script is passed over for the program it would start.
struct TerminalRow {
    const char* file;
    const char* program;  // found on PATH; nullptr: the file itself
    TerminalProgram form;
};

const std::array<TerminalRow, 5>& TerminalTable() {
    static const std::array<TerminalRow, 5> table = {{
        // Cuts its title at ";".
        {"gnome-terminal.wrapper",
         "gnome-terminal",
         {{}, {"--wait"}, "--title", "", ";", "--", true}},
        {"gnome-terminal", nullptr, {{}, {"--wait"}, "--title", "", ";", "--", true}},
        // Reads %d in its title as the folder.
        {"xfce4-terminal.wrapper",
         "xfce4-terminal",
         {{}, {"--disable-server"}, "--title", "", "%", "-x", true}},
        {"xfce4-terminal", nullptr, {{}, {"--disable-server"}, "--title", "", "%", "-x", true}},
        // Takes no -T; a profile's tab title names the window, with ";" between properties and
        // %d, %n ... for the session's folder, program ...; -e takes every word after it.
        {"konsole", nullptr, {{}, {"--separate"}, "-p", "tabtitle=", ";%", "-e"}},
    }};
    return table;
}

// Debian's x-terminal-emulator is often lxterm or uxterm: shell scripts in front of xterm that
// pick its options from the locale and cost about a tenth of a second for every window. For
// those, xterm itself is started with the options the scripts would give it.
TerminalProgram Xterm(const std::string& wrapper, const std::string& found) {
    TerminalProgram terminal{found, {}};
    if (wrapper != "xterm") {
        const std::string charmap = EnvironmentCharmap();
        const auto xterm = FindTerminal("xterm");
        if (xterm && charmap == "UTF-8") {
            terminal = {*xterm, {"-class", "UXTerm", "-u8"}};
        } else if (xterm && wrapper == "lxterm" && charmap != "KOI8-R") {
            terminal = {*xterm, {}};
        }
    }
    const std::vector<std::string> face = XtermFaceOptions();
    terminal.options.insert(terminal.options.end(), face.begin(), face.end());
    return terminal;
}

std::optional<TerminalProgram> ResolveTerminal(const std::string& name) {
    const auto found = FindTerminal(name);
    if (!found) {
        return std::nullopt;
    }
    const std::string wrapper = RealFileName(*found);
    for (const TerminalRow& row : TerminalTable()) {
        if (wrapper == row.file) {
            const auto program = row.program ? FindTerminal(row.program) : found;
            TerminalProgram terminal = row.form;
            terminal.program = program ? *program : *found;
            return terminal;
        }
    }
    if (wrapper == "xterm" || wrapper == "lxterm" || wrapper == "uxterm") {
        return Xterm(wrapper, *found);
    }
    return TerminalProgram{*found, {}};
}

// The terminals to try in order: as given, or, for a screen reader, the readable ones first.
std::vector<TerminalProgram> TerminalsToTry(const ConsoleStarterOptions& options,
                                            bool screenReader) {
    std::vector<std::string> names = options.terminals;
    if (screenReader) {
        names.insert(names.end(), options.readableTerminals.begin(),
                     options.readableTerminals.end());
    }
    std::vector<TerminalProgram> terminals;
    for (const std::string& name : names) {
        if (auto terminal = ResolveTerminal(name)) {
            terminals.push_back(std::move(*terminal));
        }
    }
    if (screenReader) {
        std::stable_partition(terminals.begin(), terminals.end(),
                              [](const TerminalProgram& terminal) { return terminal.readable; });
    }
    return terminals;
}

}  // namespace

ConsoleStarter::ConsoleStarter(ConsoleStarterOptions options) : options_(std::move(options)) {
    if (options_.consoleProgram.empty()) {
        options_.consoleProgram = ProgramFolder() / kConsoleProgramName;
    }
}

bool ConsoleStarter::Start(const CommandLine& command) {
    const std::vector<std::string> words = NonEmptyWords(command.text);
    if (words.empty() || !IsDirectory(command.workingDirectory) || !HasDisplay() ||
        !LocateProgramIn(options_.consoleProgram.string(), {})) {
        return false;
    }
    const std::string title = ConsoleTitle(command);
    const bool screenReader = options_.screenReaderRuns && options_.screenReaderRuns();
    const EnvironmentChanges environment = {
        {kScreenReaderVariable, screenReader ? std::optional<std::string>("1") : std::nullopt}};
    for (const TerminalProgram& terminal : TerminalsToTry(options_, screenReader)) {
        const auto args =
            TerminalArguments(terminal, title, options_.consoleProgram.string(), words);
        if (const DetachedStart started =
                StartDetached(args, command.workingDirectory, environment)) {
            lastTerminal_ = started.pid;
            return true;
        }
    }
    return false;
}

std::vector<std::string> XtermFaceOptions() {
    // X's bitmap fonts have no Chinese or Arabic (often no Greek either), so names in those
    // scripts showed as blanks; a fontconfig face borrows each glyph it lacks from any
    // installed font that has one, wide ones included.
    return {"-fa", "Monospace", "-fs", "10"};
}

std::string ConsoleTitle(const CommandLine& command) {
    if (!command.title.empty()) {
        return command.title;
    }
    std::string title = command.text;
    for (char& c : title) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            c = ' ';
        }
    }
    return title;
}

namespace {

// The title with each of the given ASCII characters as its full-width form (U+FF01 to U+FF5E),
// which looks alike and means nothing to the terminal.
std::string TitleWithout(const std::string& title, const std::string& specials) {
    std::string shown;
    for (const char c : title) {
        if (specials.find(c) == std::string::npos) {
            shown += c;
            continue;
        }
        const unsigned code = 0xFF01 + static_cast<unsigned>(c - '!');
        shown += static_cast<char>(0xE0 | (code >> 12));
        shown += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        shown += static_cast<char>(0x80 | (code & 0x3F));
    }
    return shown;
}

}  // namespace

std::vector<std::string> TerminalArguments(const TerminalProgram& terminal,
                                           const std::string& title,
                                           const std::string& consoleProgram,
                                           const std::vector<std::string>& words) {
    // The host and at least one word follow the run option, so no terminal hands a lone word
    // to a shell.
    std::vector<std::string> args = {terminal.program};
    args.insert(args.end(), terminal.options.begin(), terminal.options.end());
    args.insert(args.end(), {terminal.titleOption,
                             terminal.titlePrefix + TitleWithout(title, terminal.titleSpecials),
                             terminal.runOption, consoleProgram});
    args.insert(args.end(), words.begin(), words.end());
    return args;
}

}  // namespace tarn
