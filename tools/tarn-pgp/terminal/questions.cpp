// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/terminal/questions.h"

#include <algorithm>
#include <charconv>

#include "platform/message_catalogue.h"
#include "tarn-pgp/terminal/interrupts.h"

namespace tarn::pgp {

namespace {

// Turns console input into decisions: yes or no, a line of text, or the index of a row. The
// questions all go through one helper that prompts, reads and then checks the interrupt flag, so
// an interrupt leaves by exception and callers see a missing line only at end of input. The text
// builders at the end translate a form with its name filled in, ready to be passed as a question.
std::optional<std::string> Answer(Console& console, std::string_view question) {
    console.Prompt(question);
    auto line = console.ReadLine();
    if (WasInterrupted()) {
        // The prompt left its line open; the empty message ends it before the exception leaves.
        console.Say("");
        StopAtUsersRequest();
    }
    return line;
}

}  // namespace

// The "(y/N)" in a question is only text: defaultYes must agree with it, or Enter does the
// opposite of what the user was shown.
bool AskYesNo(Console& console, std::string_view question, bool defaultYes) {
    const auto line = Answer(console, question);
    if (!line) {
        console.Say("");
        return defaultYes;
    }
    // Only the first letter after blanks decides, so "  yes" is read as 'y'.
    const std::size_t first = line->find_first_not_of(" \t");
    if (first == std::string::npos) {
        return defaultYes;
    }
    const char c = (*line)[first];
    // TRANSLATORS: the letters that answer yes to "(y/N)", as gpg's own catalogue has them for
    // its questions ("jJ" in German, "oO" in French); "y" and "Y" are taken as well.
    const std::string_view yes = Translated("yY");
    // Bytes from 0x80 up are parts of longer UTF-8 characters, and one byte could match an
    // unrelated letter, so only ASCII letters are looked up.
    if (c == 'y' || c == 'Y' ||
        (static_cast<unsigned char>(c) < 0x80 && yes.find(c) != std::string_view::npos)) {
        return true;
    }
    if (c == 'n' || c == 'N') {
        return false;
    }
    return defaultYes;
}

std::string AskLine(Console& console, std::string_view question) {
    const auto line = Answer(console, question);
    if (!line) {
        console.Say("");
        return {};
    }
    return *line;
}

std::optional<std::size_t> AskWhichOne(Console& console, const std::vector<std::string>& rows,
                                       std::string_view question) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        console.Say("  " + std::to_string(i + 1) + ") " + rows[i]);
    }
    const std::string line = AskLine(console, question);
    std::string_view answer = line;
    // For blanks alone the search gives npos; min caps it at the size, leaving an empty answer.
    answer.remove_prefix(std::min(answer.find_first_not_of(" \t"), answer.size()));
    answer.remove_suffix(answer.size() - (answer.find_last_not_of(" \t") + 1));
    const std::string digits(answer);
    std::size_t number = 0;
    const char* end = digits.c_str() + digits.size();
    const auto [stop, error] = std::from_chars(digits.c_str(), end, number);
    // Empty text, a sign, trailing characters and overflow are refused. With 3 rows, "3" gives
    // index 2, while "0", "4" and "2x" give nothing.
    if (error != std::errc() || stop != end || number == 0 || number > rows.size()) {
        return std::nullopt;
    }
    return number - 1;
}

bool AskToWipeWhatOnlyOthersCanRead(Console& console) {
    console.Say(texts::kOnlyOthersCanRead);
    // Enter or end of input gives false, as the default is no.
    return AskYesNo(console, texts::kWipeAnyway);
}

namespace texts {

// The name is passed apart from the form, since a question already holding it would match no
// catalogue entry.
std::string OutputExists(std::string_view name) {
    return TranslatedForm("Output file '%1' already exists. Overwrite (y/N)? ", {name});
}

std::string SignatureExists(std::string_view name) {
    return TranslatedForm("Signature file '%1' already exists. Overwrite (y/N)? ", {name});
}

std::string AddKeyFile(std::string_view ring) {
    return TranslatedForm("Do you want to add this keyfile to keyring '%1' (y/N)? ", {ring});
}

std::string HiddenStoredName(std::string_view name) {
    return TranslatedForm(
        "The stored file name '%1' begins with '.' and would make a hidden file. Save under that "
        "name (y/N)? ",
        {name});
}

}  // namespace texts

}  // namespace tarn::pgp
