// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch_script.h"

#include <algorithm>
#include <array>
#include <optional>

#include "files/text_file.h"
#include "invocation/ascii_case.h"
#include "invocation/words.h"
#include "messages/translatable.h"

namespace tarn {

namespace {

// Turns the text of a batch script into classified lines, and later fills in their arguments.
// ReadBatchScript cuts the text into lines and ReadLine sorts each into a kind, trying echo first,
// then refused commands, then operators, and taking what is left as a program with its words.
// Nothing is expanded at that stage: the caller builds a BatchArguments and passes it with a
// line's text or words to ExpandText or ExpandCommand. Apart from the constant tables no state is
// shared, so lines can be read without running anything.
constexpr std::string_view kBlanks = " \t";

// Commands of the first platform's interpreter that the host does not carry out.
constexpr std::array<std::string_view, 22> kUnsupportedCommands = {
    "set",    "if",   "goto",   "for",   "call", "shift", "pause", "cls", "cd",     "chdir", "exit",
    "prompt", "path", "choice", "start", "copy", "del",   "erase", "ren", "rename", "md",    "rd",
};

std::string_view TrimLeft(std::string_view text) {
    // substr throws when its start lies past the end, so a text of blanks alone, where the search
    // gives npos, is answered separately.
    const auto first = text.find_first_not_of(kBlanks);
    return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

std::string_view TrimRight(std::string_view text) {
    const auto last = text.find_last_not_of(kBlanks);
    return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

// The first word as the interpreter saw it: it ends at a blank, a tab or a dot.
std::string_view LeadingName(std::string_view line) {
    return line.substr(0, std::min(line.find_first_of(" \t."), line.size()));
}

// Whether the line holds a redirection, pipe or command separator outside quotes; quotes
// follow the word rules, so a quote after an odd run of backslashes is literal.
bool HasUnquotedOperator(std::string_view line) {
    bool quoted = false;
    std::size_t backslashes = 0;
    for (const char c : line) {
        // In prog "a|b" the first quote opens a quoted stretch and the bar is passed over. In prog
        // \"a|b one backslash precedes the quote, so it opens nothing and the bar counts.
        if (c == '"' && backslashes % 2 == 0) {
            quoted = !quoted;
        } else if (!quoted && (c == '<' || c == '>' || c == '|' || c == '&')) {
            return true;
        }
        backslashes = c == '\\' ? backslashes + 1 : 0;
    }
    return false;
}

std::optional<BatchLine> ReadEchoLine(std::string_view line) {
    const std::string name = LowerAscii(LeadingName(line));
    if (name != "echo") {
        return std::nullopt;
    }
    BatchLine echo;
    std::string_view rest = line.substr(name.size());
    if (rest.empty()) {
        echo.kind = BatchLine::Kind::EchoState;
        return echo;
    }
    rest.remove_prefix(1);  // the blank, tab or dot after "echo"
    const std::string word = LowerAscii(TrimRight(TrimLeft(rest)));
    // A dot makes the rest plain text: "echo off" turns echo off, while "echo.off" prints "off".
    if (line[name.size()] != '.' && (word == "off" || word == "on")) {
        echo.kind = word == "off" ? BatchLine::Kind::EchoOff : BatchLine::Kind::EchoOn;
        return echo;
    }
    echo.kind = BatchLine::Kind::EchoText;
    // Only one separator has been removed, so further blanks stay in the text, and "echo." gives
    // an empty line.
    echo.text = std::string(rest);
    return echo;
}

BatchLine ReadLine(std::string_view raw) {
    std::string_view line = TrimLeft(raw);
    BatchLine result;
    if (!line.empty() && line.front() == '@') {
        result.quiet = true;
        line = TrimLeft(line.substr(1));
    }
    // The emptiness test must come first, because front() may not be called on an empty view.
    if (TrimRight(line).empty() || line.front() == ':' || LowerAscii(LeadingName(line)) == "rem") {
        return result;
    }
    result.source = std::string(line);
    // Echo lines are taken before the operator check, so a "&" in echoed text does not make the
    // line unsupported.
    if (auto echo = ReadEchoLine(line)) {
        echo->quiet = result.quiet;
        echo->source = std::move(result.source);
        return *echo;
    }
    const std::string name = LowerAscii(LeadingName(line));
    // The table is in lower case and so is the name. It is searched before operators, so "del a >
    // b" is reported for "del" and not for the redirection.
    if (std::find(kUnsupportedCommands.begin(), kUnsupportedCommands.end(), name) !=
        kUnsupportedCommands.end()) {
        result.kind = BatchLine::Kind::Unsupported;
        result.text = Translatable("the command \"%1\" is not supported here");
        result.subject = name;
    } else if (HasUnquotedOperator(line)) {
        result.kind = BatchLine::Kind::Unsupported;
        result.text = Translatable("redirections, pipes and \"&\" are not supported here");
    } else {
        result.kind = BatchLine::Kind::Command;
        result.words = SplitWords(line);
        if (!result.words.empty() && IsBatchScriptName(result.words.front())) {
            result.kind = BatchLine::Kind::Unsupported;
            result.text =
                Translatable("running another batch script from a script is not supported here");
            // Words belong to the Command kind only, so they go once the line is refused.
            result.words.clear();
        }
    }
    return result;
}

// The argument a word stands for when it is exactly %0 to %9.
std::optional<int> WholeArgument(std::string_view word) {
    // Only one digit counts: "%3" gives 3, but "%12" is three characters long and is left to
    // ExpandText.
    if (word.size() == 2 && word[0] == '%' && word[1] >= '0' && word[1] <= '9') {
        return word[1] - '0';
    }
    return std::nullopt;
}

}  // namespace

std::vector<BatchLine> ReadBatchScript(std::string_view script) {
    // The old end-of-file mark ends the script.
    script = script.substr(0, std::min(script.find('\x1a'), script.size()));
    std::vector<BatchLine> lines;
    int number = 0;
    for (const std::string& raw : SplitLines(std::string(script))) {
        BatchLine line = ReadLine(raw);
        // Blank lines, comments and labels are counted too, so the number matches the line's place
        // in the script.
        line.number = ++number;
        lines.push_back(std::move(line));
    }
    return lines;
}

BatchArguments::BatchArguments(std::string scriptName, const std::vector<std::string>& arguments)
    : values_(10) {
    values_[0] = std::move(scriptName);
    // Ten slots always exist, and at most nine are filled after the name: with 12 arguments the
    // last three are left out, with two the slots 3 to 9 stay empty.
    const std::size_t count = std::min<std::size_t>(arguments.size(), 9);
    std::copy_n(arguments.begin(), count, values_.begin() + 1);
}

const std::string& BatchArguments::operator[](int index) const {
    // at() throws for an index outside 0 to 9; a negative one becomes a huge unsigned value and
    // throws as well.
    return values_.at(static_cast<std::size_t>(index));
}

std::string ExpandText(std::string_view text, const BatchArguments& arguments) {
    std::string expanded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (text[i] == '%' && next == '%') {
            expanded += '%';
            // Skipping the second character keeps it from starting another match: "%%1" becomes
            // "%1", not a percent sign and the argument. Inserted arguments are not scanned again
            // either.
            ++i;
        } else if (text[i] == '%' && next >= '0' && next <= '9') {
            expanded += arguments[next - '0'];
            ++i;
        } else {
            expanded += text[i];
        }
    }
    return expanded;
}

std::vector<std::string> ExpandCommand(const std::vector<std::string>& words,
                                       const BatchArguments& arguments) {
    std::vector<std::string> expanded;
    for (const std::string& word : words) {
        const auto whole = WholeArgument(word);
        std::string value = whole ? arguments[*whole] : ExpandText(word, arguments);
        if (!value.empty()) {
            expanded.push_back(std::move(value));
        }
    }
    return expanded;
}

bool IsBatchScriptName(std::string_view word) {
    // The length test keeps the subtraction from wrapping below zero. It also means ".bat" alone
    // is no script name, while "a.BAT" is.
    return word.size() > 4 && LowerAscii(word.substr(word.size() - 4)) == ".bat";
}

}  // namespace tarn
