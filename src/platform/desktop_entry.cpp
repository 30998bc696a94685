// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop_entry.h"

#include <map>

namespace tarn {

namespace {

// The keys of the [Desktop Entry] group, localised ones left out.
std::map<std::string, std::string, std::less<>> EntryKeys(std::string_view text) {
    std::map<std::string, std::string, std::less<>> keys;
    bool inEntry = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (line.starts_with('[')) {
            // A header of any other group ends the entry, so an Exec in a later group cannot stand
            // in for this one's.
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        // Split at the first "=" only: "Exec=env A=b prog" keeps "env A=b prog" whole as its
        // value.
        const std::size_t equals = line.find('=');
        if (!inEntry || line.starts_with('#') || equals == std::string_view::npos) {
            continue;
        }
        // A localised key such as "Name[de]" keeps its brackets here, so it is stored apart and a
        // lookup of "Name" still gives the plain value.
        std::string_view key = line.substr(0, equals);
        std::string_view value = line.substr(equals + 1);
        while (key.ends_with(' ')) {
            key.remove_suffix(1);
        }
        while (value.starts_with(' ')) {
            value.remove_prefix(1);
        }
        // The first of a repeated key counts.
        keys.emplace(key, value);
    }
    return keys;
}

std::string Key(const std::map<std::string, std::string, std::less<>>& keys,
                std::string_view name) {
    // A missing key reads like an empty one, so callers need no separate check.
    const auto found = keys.find(name);
    return found == keys.end() ? std::string() : found->second;
}

// A string value's own escapes, undone before the Exec line is split.
std::string Unescaped(std::string_view value) {
    std::string plain;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash that ends the value has nothing to escape and is kept.
        if (value[i] != '\\' || i + 1 == value.size()) {
            plain += value[i];
            continue;
        }
        switch (value[++i]) {
            case 's':
                plain += ' ';
                break;
            case 'n':
                plain += '\n';
                break;
            case 't':
                plain += '\t';
                break;
            case 'r':
                plain += '\r';
                break;
            case '\\':
                plain += '\\';
                break;
            default:
                // Unknown escapes keep their backslash, so \" reaches SplitExec intact and can
                // still escape the quote there.
                plain += '\\';
                plain += value[i];
        }
    }
    return plain;
}

// One word of the Exec line as split; a quoted word stays a word even when empty.
struct ExecWord {
    std::string text;
    // Lets Expanded tell "%f" in quotes, which gives an empty word, from a bare %f, which gives
    // none.
    bool quoted = false;
};

// The Exec line split at blanks outside double quotes; inside them a backslash makes the next
// '"', '`', '$' or '\' literal. Nothing for an unclosed quote.
std::optional<std::vector<ExecWord>> SplitExec(const std::string& line) {
    std::vector<ExecWord> words;
    // Holds a value only while a word is being read, so a run of blanks adds no empty words.
    std::optional<ExecWord> word;
    bool inQuotes = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (!inQuotes && (c == ' ' || c == '\t')) {
            if (word) {
                words.push_back(std::move(*word));
                // A moved-from optional still counts as full; without the reset the next word
                // would not start afresh.
                word.reset();
            }
            continue;
        }
        if (!word) {
            word.emplace();
        }
        if (c == '"') {
            // A quote does not end the word: a"b c"d becomes the single word "ab cd".
            inQuotes = !inQuotes;
            word->quoted = true;
            continue;
        }
        if (inQuotes && c == '\\' && i + 1 < line.size() &&
            std::string_view("\"`$\\").find(line[i + 1]) != std::string_view::npos) {
            word->text += line[++i];
            continue;
        }
        word->text += c;
    }
    if (inQuotes) {
        return std::nullopt;
    }
    if (word) {
        words.push_back(std::move(*word));
    }
    return words;
}

// A word with its field codes put in: no word when it was only codes for files, which there
// are none of; nothing for a code the rules do not name.
std::optional<std::vector<std::string>> Expanded(
    const ExecWord& word, const std::map<std::string, std::string, std::less<>>& keys,
    const std::filesystem::path& file) {
    // Only a word that is exactly %i can become two arguments; inside a longer word the switch
    // below drops the code.
    if (word.text == "%i") {
        const std::string icon = Key(keys, "Icon");
        return icon.empty() ? std::vector<std::string>{} : std::vector<std::string>{"--icon", icon};
    }
    std::string text;
    // Stays true while the word has held nothing but dropped codes: %f alone vanishes, while
    // --file=%f still gives "--file=".
    bool onlyFiles = !word.quoted;
    for (std::size_t i = 0; i < word.text.size(); ++i) {
        if (word.text[i] != '%') {
            text += word.text[i];
            onlyFiles = false;
            continue;
        }
        if (++i == word.text.size()) {
            // A lone "%" at the end of a word is refused like an unknown code.
            return std::nullopt;
        }
        switch (word.text[i]) {
            case '%':
                text += '%';
                onlyFiles = false;
                break;
            case 'c':
                // Splitting is already done, so a name with blanks stays inside this one word.
                text += Key(keys, "Name");
                onlyFiles = false;
                break;
            case 'k':
                text += file.string();
                onlyFiles = false;
                break;
            case 'f':
            case 'F':
            case 'u':
            case 'U':
            // Deprecated: expand to nothing.
            case 'd':
            case 'D':
            case 'n':
            case 'N':
            case 'v':
            case 'm':
            case 'i':
                break;
            default:
                return std::nullopt;
        }
    }
    if (onlyFiles) {
        // An empty list drops just this word, whereas nullopt makes ReadDesktopEntry refuse the
        // whole entry.
        return std::vector<std::string>{};
    }
    return std::vector<std::string>{text};
}

}  // namespace

std::optional<DesktopEntryCommand> ReadDesktopEntry(std::string_view text,
                                                    const std::filesystem::path& file) {
    const auto keys = EntryKeys(text);
    if (Key(keys, "Type") != "Application" || Key(keys, "Hidden") == "true") {
        return std::nullopt;
    }
    // The order matters: "a\\$b" in the file is first unescaped to "a\$b", and only then does
    // SplitExec read \$ as a literal "$". Field codes come last, so the text they insert is
    // neither split nor unquoted.
    const auto split = SplitExec(Unescaped(Key(keys, "Exec")));
    if (!split) {
        return std::nullopt;
    }
    DesktopEntryCommand command;
    for (const ExecWord& word : *split) {
        const auto expanded = Expanded(word, keys, file);
        if (!expanded) {
            return std::nullopt;
        }
        command.words.insert(command.words.end(), expanded->begin(), expanded->end());
    }
    // A missing or blank Exec ends here with no words. The first word is the program, so an empty
    // one, as from a quoted "%f", is refused too.
    if (command.words.empty() || command.words.front().empty()) {
        return std::nullopt;
    }
    command.terminal = Key(keys, "Terminal") == "true";
    return command;
}

}  // namespace tarn
