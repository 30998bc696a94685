// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/output/plain_text.h"

#include <cstdlib>
#include <fstream>
#include <vector>

#include "messages/translatable.h"
#include "platform/message_catalogue.h"
#include "tarn-pgp/output/output_names.h"
#include "tarn-pgp/terminal/program_runner.h"
#include "tarn-pgp/terminal/questions.h"
#include "tarn-pgp/terminal/shown_text.h"

namespace tarn::pgp {

namespace fs = std::filesystem;

namespace {

// What the pager shows: the text with its control characters escaped (CR LF line ends read as
// line ends), so that the text cannot act on the terminal. What is saved stays exact.
fs::path ShownCopy(const fs::path& text, const PrivateFolder& folder) {
    // Made in the private folder, so this readable copy is wiped along with the text.
    fs::path view = folder.File("view");
    std::ifstream in(text, std::ios::binary);
    std::ofstream out(view, std::ios::binary);
    ShownStream shown;
    // Kept outside the loop, so that a CR at the end of one buffer still pairs with an LF at the
    // start of the next.
    bool carriageReturn = false;
    std::vector<char> buffer(1 << 16);
    // The last read usually comes up short and fails, yet leaves bytes to handle; only a read that
    // brings none ends the loop.
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
        std::string piece;
        for (std::streamsize i = 0; i < in.gcount(); ++i) {
            const char c = buffer[static_cast<std::size_t>(i)];
            // A CR is held back until the next character is known: "a\r\nb" becomes "a\nb", while
            // in "a\rb" the CR is put back and goes through the escaping.
            if (carriageReturn && c != '\n') {
                piece += '\r';
            }
            carriageReturn = c == '\r';
            if (!carriageReturn) {
                piece += c;
            }
        }
        out << shown.Take(piece);
    }
    // A CR that ends the text is still held here and has to be let out before Finish.
    out << shown.Take(carriageReturn ? "\r" : "") << shown.Finish();
    // Closing flushes the rest, so a write that failed, on a full disk for example, is seen before
    // the pager starts.
    out.close();
    if (!out) {
        throw PgpFailure(ExitCode::UnknownFileError,
                         Translatable("pgp: the text cannot be shown."));
    }
    return view;
}

// $PAGER (words split at blanks, no shell), else more.
void RunPager(const fs::path& shown) {
    std::vector<std::string> argv;
    const char* pager = std::getenv("PAGER");
    const std::string words = pager && *pager ? pager : "more";
    std::size_t at = 0;
    // A PAGER of "less -R" gives the words "less" and "-R", and the file follows as the last one.
    // Quotes have no meaning here. After the last word `at` is npos, which ends the search.
    while ((at = words.find_first_not_of(" \t", at)) != std::string::npos) {
        const auto end = words.find_first_of(" \t", at);
        argv.push_back(words.substr(at, end - at));
        at = end;
    }
    argv.push_back(FileWord(shown.string()));
    const RunResult run = RunProgram(argv);
    StopIfInterrupted(run);
    // Only a pager that could not be started is an error; its own exit status is not looked at.
    if (!run.started) {
        throw PgpFailure(ExitCode::UnknownFileError,
                         TranslatedForm("pgp: cannot start the pager '%1'.", {argv.front()}));
    }
}

// Takes one decrypted text to the screen or to a file. It holds references only, so it must not
// outlive the arguments of DeliverPlainText, which builds and runs it in one expression.
class Delivery {
  public:
    Delivery(Console& console, const PgpCommand& command, const std::string& input,
             const PrivateFolder& folder, const DecryptedText& text)
        : console_(console), command_(command), input_(input), folder_(folder), text_(text) {}

    ExitCode Run() {
        // Tested before the options, so that no option can lead such a text to the code that
        // writes it.
        if (text_.eyesOnly) {
            return Show(true, {});
        }
        // Empty unless p was given and the message stores a usable name; "../../x" comes down to
        // "x". Empty means the plain name below.
        const std::string storedTail = command_.originalName && text_.storedName
                                           ? StoredNameTail(*text_.storedName)
                                           : std::string();
        // A stored name such as ".profile" would put a hidden file that the shell reads in the
        // folder; the plain name is kept unless the user says otherwise.
        const bool hidden = storedTail.starts_with('.');
        const std::string plainName = DecryptedName(input_);
        // With m the stored name is only an offer in the save prompt, so a hidden one is swapped
        // for the plain name with a notice, not a question.
        if (command_.more) {
            const std::string plainTail = fs::path(plainName).filename().string();
            if (hidden) {
                console_.Say(TranslatedForm(
                    "pgp: the stored file name '%1' begins with '.'; '%2' is offered instead.",
                    {storedTail, plainTail}));
            }
            return Show(false, hidden ? plainTail : storedTail);
        }
        std::string wanted = plainName;
        if (!storedTail.empty() &&
            (!hidden || AskYesNo(console_, texts::HiddenStoredName(storedTail)))) {
            wanted = BesideInput(input_, storedTail);
        }
        // Moves the text out of the private folder. Without a place for it the run fails, unlike
        // in Show, where the user has already seen the text.
        const auto placed = PlaceOutput(console_, text_.file, wanted);
        if (!placed) {
            throw PgpFailure(ExitCode::UnknownFileError,
                             Translatable("pgp: the plain text was not saved."));
        }
        console_.Say(TranslatedForm("Plaintext filename: %1", {FullName(*placed)}));
        if (text_.signature) {
            // Named after the input, not after the name the text got: "a.txt.pgp" gives
            // "a.txt.sig" even when the text was saved under its stored name.
            PlaceSignature(*text_.signature, plainName + ".sig");
        }
        // Decided last: a lost signature changes the exit code, but the text is already saved.
        return text_.signatureLost ? ExitCode::UnknownFileError : ExitCode::Ok;
    }

  private:
    // A signature the user declines to place is no failure: nothing is said and the exit code
    // stays as it was.
    void PlaceSignature(const fs::path& signature, const std::string& wanted) {
        const auto placed = PlaceOutput(console_, signature, wanted, ExistingName::Signature);
        if (placed) {
            console_.Say(
                TranslatedForm("Writing signature certificate to '%1'", {FullName(*placed)}));
        }
    }

    ExitCode Show(bool eyesOnly, const std::string& storedName) {
        if (eyesOnly && !AskYesNo(console_, texts::kEyesOnly, true)) {
            return ExitCode::Ok;
        }
        console_.Say(texts::kPlaintextFollows);
        // The pager gets the escaped copy; the text itself is untouched and is what gets saved
        // below.
        RunPager(ShownCopy(text_.file, folder_));
        // A text for the eyes only returns here without the save question.
        if (eyesOnly || !AskYesNo(console_, texts::kSavePermanently)) {
            return ExitCode::Ok;  // the private folder wipes the text
        }
        std::string prompt = TranslatedText(texts::kSaveAs);
        if (!storedName.empty()) {
            prompt += "[" + storedName + "]: ";
        }
        // An empty answer takes the name offered in brackets; with no offer, nothing is saved and
        // the run still ends well.
        std::string name = AskLine(console_, prompt);
        if (name.empty()) {
            name = storedName;
        }
        if (name.empty()) {
            return ExitCode::Ok;
        }
        // A relative answer is taken from the input's folder, not the current one: "x" for
        // "in/m.pgp" is saved as "in/x".
        if (const auto placed = PlaceOutput(console_, text_.file, BesideInput(input_, name))) {
            console_.Say(TranslatedForm("Plaintext filename: %1", {FullName(*placed)}));
        }
        return ExitCode::Ok;
    }

    Console& console_;
    const PgpCommand& command_;
    const std::string& input_;
    const PrivateFolder& folder_;
    const DecryptedText& text_;
};

}  // namespace

ExitCode DeliverPlainText(Console& console, const PgpCommand& command, const std::string& input,
                          const PrivateFolder& folder, const DecryptedText& text) {
    return Delivery(console, command, input, folder, text).Run();
}

}  // namespace tarn::pgp
