// SPDX-License-Identifier: GPL-3.0-or-later
#include "invocation/file_commands.h"

#include "invocation/console_title.h"
#include "invocation/launcher_script.h"
#include "invocation/launcher_tail.h"
#include "invocation/words.h"
#include "messages/messages.h"

namespace tarn {

namespace {

// Turns the requests of the file dialogs into command lines that start in the file's own
// directory. The builders split the file name with SplitTarget and compose a tail of switches and
// words plus a title; ThroughLauncher then checks the tail and puts the launcher script in front.
// The wipe command names its own utility instead and takes no part in that check. Since the
// command starts beside the file, the file goes by its bare name, while the program is addressed
// through the own directory. A failed check comes back as a message in the outcome, and nothing is
// started here.
struct LetterBox {
    bool ticked;
    char letter;
};

// The letters keep the order of the list, and unticked boxes leave no gap: A and S ticked without
// W give "AS".
std::string Letters(std::initializer_list<LetterBox> boxes) {
    std::string letters;
    for (const LetterBox& box : boxes) {
        if (box.ticked) {
            letters += box.letter;
        }
    }
    return letters;
}

// The program in the own directory, addressed so that it is found from the file's directory.
std::string OwnProgram(const CommandContext& own, const char* name) {
    // Quoted after joining, so that a blank in the own directory does not split the program's
    // path.
    return QuoteWord(JoinPath(own.ownDirectory, name, own.style));
}

struct Target {
    std::string bareWord;
    std::string workingDirectory;
    std::string shownName;  // as the window title names the file
};

// Expects a full name: "/docs/a.txt" gives the word for a.txt and the directory /docs, which are
// only right together. A name without a separator leaves both empty, though shownName still holds
// it.
Target SplitTarget(const std::string& fileName, PathStyle style) {
    const TargetPath split = SplitTargetPath(fileName, style);
    return {BareNameWord(split.bareName, style), WorkingDirectoryFor(split.directory, style),
            std::string(ShownFileName(fileName, style))};
}

// " JOINER TEXT" for a box's text, or nothing when the box holds only blanks.
std::string TitlePart(std::string_view joiner, std::string_view text) {
    // Trimming serves the title alone; the command gets the box's text as typed.
    const std::string_view trimmed = TrimmedBlanks(text);
    return trimmed.empty() ? std::string() : std::string(joiner) + std::string(trimmed);
}

// A command through the launcher script: refused when PGP would not see all its words.
Outcome<CommandLine> ThroughLauncher(const CommandContext& own, const std::string& tail,
                                     const Target& target, std::string_view request) {
    // The check must come first: a refused tail returns its message and no command line is
    // composed.
    if (auto refusal = CheckLauncherTail(tail)) {
        return Outcome<CommandLine>::Failure(*refusal);
    }
    return Outcome<CommandLine>::Success({OwnProgram(own, kLauncherScriptName) + " " + tail,
                                          target.workingDirectory, ConsoleWindowTitle(request)});
}

}  // namespace

std::string BareNameWord(std::string_view bareName, PathStyle style) {
    // PGP reads a word that begins with "-" as switches and one with "+" as a setting.
    if (bareName.starts_with('-') || bareName.starts_with('+')) {
        // "-x.txt" becomes "./-x.txt" in POSIX style, which is the same file but no longer begins
        // with the sign.
        return QuoteWord(std::string(style == PathStyle::Dos ? ".\\" : "./") +
                         std::string(bareName));
    }
    // An empty name skips QuoteWord, so it adds no word to the command.
    return bareName.empty() ? std::string() : QuoteWord(bareName);
}

Outcome<CommandLine> BuildEncryptCommand(const EncryptRequest& request, const CommandContext& own) {
    if (request.fileName.empty()) {
        return Outcome<CommandLine>::Failure(messages::MissingFileNameEncrypt());
    }
    // A pass phrase command needs no user ID, and its tail below leaves the user IDs out.
    if (request.userIds.empty() && !request.idea) {
        return Outcome<CommandLine>::Failure(messages::MissingUserId());
    }
    const Target target = SplitTarget(request.fileName, own.style);
    const std::string letters =
        Letters({{request.ascii, 'A'}, {request.wipe, 'W'}, {request.sign, 'S'}});
    // Ascii and sign ticked give "-EAS", the file's word and the user IDs, or with idea "-CAS" and
    // the file's word. The user IDs go in unquoted, so what the user typed as several words stays
    // several.
    const std::string tail = request.idea
                                 ? "-C" + letters + " " + target.bareWord
                                 : "-E" + letters + " " + target.bareWord + " " + request.userIds;
    const std::string title =
        (request.sign ? "Encrypt and sign " : "Encrypt ") + target.shownName +
        (request.idea ? " with a pass phrase" : TitlePart(" for ", request.userIds));
    return ThroughLauncher(own, tail, target, title);
}

Outcome<CommandLine> BuildDecryptCommand(const DecryptRequest& request, const CommandContext& own) {
    if (request.fileName.empty()) {
        return Outcome<CommandLine>::Failure(messages::MissingFileName());
    }
    const Target target = SplitTarget(request.fileName, own.style);
    // signatureOnly adds no letter here; it changes only the verb in the title.
    const std::string letters = Letters({{request.leaveSignature, 'D'},
                                         {request.separateSignature, 'B'},
                                         {request.viewOnScreen, 'M'},
                                         {request.originalName, 'P'}});
    // Without letters the dash must go too, or a lone "-" would stand before the file's word.
    const std::string tail =
        letters.empty() ? target.bareWord : "-" + letters + " " + target.bareWord;
    return ThroughLauncher(own, tail, target,
                           (request.signatureOnly ? "Verify " : "Decrypt ") + target.shownName);
}

Outcome<CommandLine> BuildSignCommand(const SignRequest& request, const CommandContext& own) {
    const Target target = SplitTarget(request.fileName, own.style);
    const std::string tail = (request.separate ? "-SB " : "-S ") + target.bareWord + " ";
    return ThroughLauncher(own, tail, target, "Sign " + target.shownName);
}

Outcome<CommandLine> BuildAddKeyCommand(const AddKeyRequest& request, const CommandContext& own) {
    if (request.fileName.empty()) {
        return Outcome<CommandLine>::Failure(messages::MissingFileName());
    }
    const Target target = SplitTarget(request.fileName, own.style);
    // The key ring enters the tail exactly as typed, while the title shows only its last part.
    return ThroughLauncher(own, "-KA " + target.bareWord + " " + request.keyRing, target,
                           "Add Key from " + target.shownName +
                               TitlePart(" to ", ShownFileName(request.keyRing, own.style)));
}

Outcome<CommandLine> BuildWipeCommand(const WipeRequest& request, const CommandContext& own) {
    if (request.fileName.empty()) {
        return Outcome<CommandLine>::Failure(messages::MissingFileName());
    }
    const Target target = SplitTarget(request.fileName, own.style);
    // The utility is run directly, so the launcher's tail check does not apply.
    return Outcome<CommandLine>::Success({OwnProgram(own, kWipeUtilityName) + " " + target.bareWord,
                                          target.workingDirectory,
                                          ConsoleWindowTitle("Wipe " + target.shownName)});
}

}  // namespace tarn
