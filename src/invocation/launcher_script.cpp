// SPDX-License-Identifier: GPL-3.0-or-later
#include "invocation/launcher_script.h"

#include "files/text_file.h"
#include "invocation/words.h"
#include "messages/messages.h"

namespace tarn {

namespace {

constexpr std::string_view kPgpArguments = " +VERBOSE=0 %1 %2 %3 %4 %5 %6 %7 %8 %9";

std::string_view DropLeadingBlanks(std::string_view line) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
        line.remove_prefix(1);
    }
    return line;
}

// A path with a blank (or a batch operator) is written as one quoted word so that it still runs;
// reading takes the quotes away again. Other paths are written exactly as given.
// A batch line expands %1 and %%, so a "%" of the path is written doubled and read back single.
std::string DoublePercents(std::string_view text) {
    std::string doubled;
    for (const char c : text) {
        doubled += c;
        if (c == '%') {
            doubled += '%';
        }
    }
    return doubled;
}

std::string SinglePercents(std::string_view text) {
    std::string single;
    for (std::size_t i = 0; i < text.size(); ++i) {
        single += text[i];
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') {
            ++i;
        }
    }
    return single;
}

std::string PathFromLine(std::string_view text) {
    if (!text.empty() && text.front() == '"') {
        const auto words = SplitWords(text);
        if (words.size() == 1) {
            return SinglePercents(words.front());
        }
    }
    return SinglePercents(text);
}

// The path as the script's first word. A batch line reads "&", "|", "<" and ">" outside quotes
// as operators, so a path holding one is quoted as a path with a blank is.
std::string PathWord(std::string_view pgpPath) {
    std::string word = QuoteWord(pgpPath);
    if (word.front() == '"' || pgpPath.find_first_of("&|<>") == std::string_view::npos) {
        return word;
    }
    // No quote or blank inside, so only backslashes before the closing quote need doubling.
    const std::size_t kept = pgpPath.find_last_not_of('\\') + 1;  // npos + 1 is 0
    std::string quoted = "\"" + word;
    quoted.append(pgpPath.size() - kept, '\\');
    quoted += '"';
    return quoted;
}

}  // namespace

std::string LauncherScriptText(std::string_view pgpPath) {
    std::string text = "@echo off\r\n";
    text += DoublePercents(PathWord(pgpPath));
    text += kPgpArguments;
    text += "\r\necho .\r\n";
    text += "echo Click on the 'X' button or press ALT+F4 to close this window.\r\n";
    return text;
}

std::optional<Message> WriteLauncherScript(std::string_view pgpPath,
                                           const std::filesystem::path& workDir) {
    if (!ReplaceFileAtomically(workDir / kLauncherScriptName, LauncherScriptText(pgpPath))) {
        return messages::ScriptWriteError();
    }
    return std::nullopt;
}

std::optional<Message> ReadPgpPathFromScript(const std::filesystem::path& workDir,
                                             std::string& pgpPath) {
    const auto text = ReadSmallFile(workDir / kLauncherScriptName);
    if (!text) {
        return messages::ScriptReadError();
    }
    return ReadPgpPathFromScriptText(*text, pgpPath);
}

std::optional<Message> ReadPgpPathFromScriptText(const std::string& text, std::string& pgpPath) {
    const auto lines = SplitLines(text);
    if (lines.size() < 2) {
        return messages::ScriptReadError();
    }
    const std::string_view line = DropLeadingBlanks(lines[1]);
    // A line as written here gives its whole path back, "+" and all; any other line is read up
    // to its first "+".
    if (line.ends_with(kPgpArguments)) {
        pgpPath = PathFromLine(line.substr(0, line.size() - kPgpArguments.size()));
        return std::nullopt;
    }
    const std::size_t plus = line.find('+');
    if (plus == std::string_view::npos) {
        return std::nullopt;
    }
    if (plus == 0) {
        return messages::ScriptReadError();  // no room for a path before the "+"
    }
    pgpPath = PathFromLine(line.substr(0, plus - 1));
    return std::nullopt;
}

Outcome<std::string> NormalisePgpPath(std::string typed, std::string_view held) {
    while (typed != held) {
        if (!typed.empty() && typed.back() == ' ') {
            typed.pop_back();
        } else if (!typed.empty() && typed.front() == ' ') {
            typed.erase(0, 1);
        } else if (typed.find(' ') != std::string::npos) {
            return Outcome<std::string>::Failure(messages::PathHasBlank());
        } else {
            break;
        }
    }
    return Outcome<std::string>::Success(std::move(typed));
}

}  // namespace tarn
