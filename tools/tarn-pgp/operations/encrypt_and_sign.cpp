// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/operations/encrypt_and_sign.h"

#include <algorithm>

#include "messages/translatable.h"
#include "tarn-pgp/gnupg/failure_words.h"
#include "tarn-pgp/gnupg/gpg_output.h"
#include "tarn-pgp/gnupg/key_choice.h"
#include "tarn-pgp/gnupg/key_usability.h"
#include "tarn-pgp/gnupg/recipients.h"
#include "tarn-pgp/output/made_file.h"
#include "tarn-pgp/pgp2/pgp2.h"
#include "tarn-pgp/sq/sq.h"
#include "tarn-pgp/terminal/questions.h"

namespace tarn::pgp {

namespace fs = std::filesystem;

namespace {

// Callers run this before a signer is chosen or a recipient asked for, so a command without a file
// ends with BadArguments and no needless questions.
std::string InputArgument(const Invocation& invocation) {
    std::string input = invocation.Argument(0);
    if (input.empty()) {
        throw PgpFailure(ExitCode::BadArguments, "Invalid arguments.");
    }
    RequireInputFile(input);
    return input;
}

// The user's own key named by -u, by its fingerprint once chosen.
void AddSigner(const Invocation& invocation, std::vector<std::string>& words, ExitCode failure) {
    // Without -u no word is added, and gpg signs with its own default key.
    if (invocation.command.signer) {
        words.push_back("--local-user");
        words.push_back(OwnKeyWord(invocation.console, invocation.gpg, *invocation.command.signer,
                                   {failure, Translatable("signed")}));
    }
}

// Each further word is one more recipient, as in PGP; without any, PGP asked for one.
std::vector<std::string> RecipientNames(const Invocation& invocation) {
    const auto& arguments = invocation.command.arguments;
    // The first argument is the input file, so `letter.txt alice bob` gives alice and bob. With no
    // arguments the offset must be 0, as stepping past the end of an empty vector is undefined.
    std::vector<std::string> names(arguments.begin() + (arguments.empty() ? 0 : 1),
                                   arguments.end());
    if (names.empty()) {
        invocation.console.Say(
            Translatable("A user ID is required to select the recipient's public key."));
        std::string name = AskLine(invocation.console, texts::kEnterRecipient);
        // Only one name is asked for; an empty answer ends the run before any output is made.
        if (name.empty()) {
            throw PgpFailure(ExitCode::RsaEncryption, Translatable("pgp: nothing was encrypted."));
        }
        names.push_back(std::move(name));
    }
    return names;
}

// What a failed run of gpg means to the user, before the general complaint.
void ExplainFailure(Invocation& invocation, const RunResult& run, ExitCode failure,
                    const std::vector<std::string>& recipients) {
    const bool signing = invocation.command.sign || invocation.command.operation == Operation::Sign;
    // gpg names the step that failed: "sign", "sign-encrypt", "symencrypt", ...
    const auto failures = StatusLines(run.status, Status::Failure);
    // "sign" and "sign-encrypt" pass this test, "symencrypt" does not. So a prompt ended at the
    // signing step gives the code Signature, and one ended at the pass phrase of -c gives the
    // caller's code. The check for empty fields must come first, since front() needs an element.
    const bool signingStopped =
        std::any_of(failures.begin(), failures.end(), [](const std::vector<std::string>& fields) {
            return !fields.empty() && fields.front().starts_with("sign");
        });
    // The code follows the step that failed, but the verb follows the operation: a signing prompt
    // ended during -es gives Signature, yet says "encrypted", as that is the file the user did not
    // get.
    StopIfPromptEnded(run.status, signingStopped ? ExitCode::Signature : failure,
                      invocation.command.operation == Operation::Sign ? Translatable("signed")
                                                                      : Translatable("encrypted"));
    if (signing) {
        ExplainFailedSigning(invocation.console, invocation.gpg);
    }
    if (invocation.command.operation == Operation::Encrypt) {
        ExplainUnusableRecipients(invocation.console, invocation.gpg, recipients);
    }
}

// gpg makes the file from `input` with `words`; a failure ends the run, said in PGP's words,
// and the original stays.
ExitCode Produce(Invocation& invocation, const std::string& input,
                 const std::vector<std::string>& words, ExitCode failure,
                 const std::vector<std::string>& recipients = {}) {
    // DeliverMadeFile hands in the path that gpg is to write. The words are copied, so the
    // caller's list stays as it was.
    const auto make = [&](const fs::path& out) {
        std::vector<std::string> argv = words;
        const GpgFile file(input);
        // Reading from a descriptor, gpg cannot see the file's name, so it is told what to store
        // in the message: the last part only, "letter.txt" for "docs/letter.txt".
        if (file.byDescriptor()) {
            argv.insert(argv.end(), {"--set-filename", fs::path(input).filename().string()});
        }
        // "--" ends the options, so that an input name starting with a dash is not read as one.
        argv.insert(argv.end(), {"--output", out.string(), "--", file.word()});
        GpgProgress progress(invocation.command.operation == Operation::Sign
                                 ? Translatable("Signing")
                                 : Translatable("Encrypting"));
        const RunResult run = invocation.gpg.RunWithStatus(argv, &progress);
        // A run the user interrupted needs no explanation, but RequireSuccess below still gets to
        // see it.
        if (!run.ok() && !run.interrupted) {
            ExplainFailure(invocation, run, failure, recipients);
        }
        RequireSuccess(run, failure,
                       Translatable("pgp: gpg did not succeed; no output was written."));
    };
    // This asks about the file made, not about `recipients`, so it does not depend on which names
    // the user gave.
    const auto readableByOwnKey = [&](const fs::path& made) {
        return EncryptedToOwnKey(invocation.gpg, made.string());
    };
    return DeliverMadeFile(invocation.console, invocation.command, input, make, readableByOwnKey);
}

}  // namespace

// Serves -e and -c by building one gpg command line: `-esa letter.txt alice` becomes --encrypt,
// --armor, --sign and then the words for alice, to which Produce adds the output and input.
// MakeOldData and MakeNewerData come first; an exit code from either settles the command.
ExitCode EncryptFile(Invocation& invocation) {
    if (const auto old = MakeOldData(invocation)) {
        return *old;
    }
    if (const auto newer = MakeNewerData(invocation)) {
        return *newer;
    }
    const PgpCommand& command = invocation.command;
    const std::string input = InputArgument(invocation);
    const bool conventional = command.operation == Operation::Conventional;
    std::vector<std::string> words = {conventional ? "--symmetric" : "--encrypt"};
    if (command.armor) {
        words.push_back("--armor");
    }
    // AddSigner gets this code too, so when no key can be chosen for -u during -es, the run ends
    // as a failed encryption, not as a failed signature.
    const ExitCode failure = conventional ? ExitCode::Encryption : ExitCode::RsaEncryption;
    if (command.sign) {
        words.push_back("--sign");
        AddSigner(invocation, words, failure);
    }
    std::vector<std::string> recipients;
    // With -c further words are not read as recipients; the list stays empty, and ExplainFailure
    // looks at it only for -e.
    if (!conventional) {
        recipients = RecipientNames(invocation);
        const auto recipientWords = RecipientWords(invocation.console, invocation.gpg, recipients);
        words.insert(words.end(), recipientWords.begin(), recipientWords.end());
    }
    return Produce(invocation, input, words, failure, recipients);
}

ExitCode SignFile(Invocation& invocation) {
    if (const auto old = MakeOldData(invocation)) {
        return *old;
    }
    if (const auto newer = MakeNewerData(invocation)) {
        return *newer;
    }
    const PgpCommand& command = invocation.command;
    const std::string input = InputArgument(invocation);
    // --detach-sign writes the signature alone, --sign a message that holds both text and
    // signature.
    std::vector<std::string> words = {command.separate ? "--detach-sign" : "--sign"};
    if (command.armor) {
        words.push_back("--armor");
    }
    // Here signing is the operation itself, so this does not depend on the s letter as in
    // EncryptFile.
    AddSigner(invocation, words, ExitCode::Signature);
    return Produce(invocation, input, words, ExitCode::Signature);
}

}  // namespace tarn::pgp
