#include "tarn-pgp/operations/encrypt_and_sign.h"

#include <algorithm>

#include "tarn-pgp/gnupg/failure_words.h"
#include "tarn-pgp/gnupg/gpg_output.h"
#include "tarn-pgp/gnupg/key_usability.h"
#include "tarn-pgp/gnupg/recipients.h"
#include "tarn-pgp/output/output_names.h"
#include "tarn-pgp/output/private_folder.h"
#include "tarn-pgp/pgp2/pgp2.h"
#include "tarn-pgp/terminal/questions.h"

namespace tarn::pgp {

namespace fs = std::filesystem;

namespace {

std::string InputArgument(const Invocation& invocation) {
    std::string input = invocation.Argument(0);
    if (input.empty()) {
        throw PgpFailure(ExitCode::BadArguments, "Invalid arguments.");
    }
    RequireInputFile(input);
    return input;
}

void AddSigner(const Invocation& invocation, std::vector<std::string>& words) {
    if (invocation.command.signer) {
        words.push_back("--local-user");
        words.push_back(*invocation.command.signer);
    }
}

// Each further word is one more recipient, as in PGP; without any, PGP asked for one.
std::vector<std::string> RecipientNames(const Invocation& invocation) {
    const auto& arguments = invocation.command.arguments;
    std::vector<std::string> names(arguments.begin() + (arguments.empty() ? 0 : 1),
                                   arguments.end());
    if (names.empty()) {
        invocation.console.Say("A user ID is required to select the recipient's public key.");
        std::string name = AskLine(invocation.console, texts::kEnterRecipient);
        if (name.empty()) {
            throw PgpFailure(ExitCode::RsaEncryption, "pgp: nothing was encrypted.");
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
    const bool signingStopped =
        std::any_of(failures.begin(), failures.end(), [](const std::vector<std::string>& fields) {
            return !fields.empty() && fields.front().starts_with("sign");
        });
    StopIfPromptEnded(run.status, signingStopped ? ExitCode::Signature : failure,
                      invocation.command.operation == Operation::Sign ? "signed" : "encrypted");
    if (signing) {
        ExplainFailedSigning(invocation.console, invocation.gpg);
    }
    if (invocation.command.operation == Operation::Encrypt) {
        ExplainUnusableRecipients(invocation.console, invocation.gpg, recipients);
    }
}

// PGP wiped as asked; a file that only others can read is all that would be left, so then the
// user decides, with keeping it as the default.
bool WipeWanted(Invocation& invocation, const fs::path& output) {
    return invocation.command.operation != Operation::Encrypt ||
           EncryptedToOwnKey(invocation.gpg, output.string()) ||
           AskToWipeWhatOnlyOthersCanRead(invocation.console);
}

// Runs gpg into the private folder, places the result under `wanted` and wipes the original
// when asked; the original stays whenever anything fails.
ExitCode ProduceFrom(Invocation& invocation, const std::string& input,
                     std::vector<std::string> words, const std::string& wanted, ExitCode failure,
                     const char* madeText, const std::vector<std::string>& recipients = {}) {
    const fs::path parent = fs::path(input).parent_path();
    if (!parent.empty()) {
        WipeLeftFolders(invocation.console, parent);
    }
    PrivateFolder folder(parent.empty() ? fs::path(".") : parent);
    const fs::path out = folder.File("out");
    const GpgFile file(input);
    if (file.byDescriptor()) {
        words.insert(words.end(), {"--set-filename", fs::path(input).filename().string()});
    }
    words.insert(words.end(), {"--output", out.string(), "--", file.word()});
    const RunResult run = invocation.gpg.RunWithStatus(words);
    if (!run.ok() && !run.interrupted) {
        ExplainFailure(invocation, run, failure, recipients);
    }
    RequireSuccess(run, failure, "pgp: gpg did not succeed; no output was written.");
    std::optional<OriginalForWipe> original;
    if (invocation.command.wipe) {
        original.emplace(input, folder);
    }
    // The original is wiped only once the output and its folder entry are on the disk.
    const auto placed =
        PlaceOutput(invocation.console, out, wanted, ExistingName::Output,
                    invocation.command.wipe ? Durability::Always : Durability::BeforeReplacing);
    if (!placed) {
        throw PgpFailure(ExitCode::UnknownFileError, "pgp: no output was written.");
    }
    invocation.console.Say(std::string(madeText) + FullName(*placed));
    if (original && !WipeWanted(invocation, *placed)) {
        invocation.console.Say("The original was kept: " + FullName(input));
        return ExitCode::Ok;
    }
    if (original && !original->Wipe(invocation.console, *placed)) {
        return ExitCode::UnknownFileError;
    }
    return ExitCode::Ok;
}

}  // namespace

ExitCode EncryptFile(Invocation& invocation) {
    if (const auto old = MakeOldData(invocation)) {
        return *old;
    }
    const PgpCommand& command = invocation.command;
    const std::string input = InputArgument(invocation);
    const bool conventional = command.operation == Operation::Conventional;
    std::vector<std::string> words = {conventional ? "--symmetric" : "--encrypt"};
    if (command.armor) {
        words.push_back("--armor");
    }
    if (command.sign) {
        words.push_back("--sign");
        AddSigner(invocation, words);
    }
    std::vector<std::string> recipients;
    if (!conventional) {
        recipients = RecipientNames(invocation);
        const auto recipientWords = RecipientWords(invocation.console, invocation.gpg, recipients);
        words.insert(words.end(), recipientWords.begin(), recipientWords.end());
    }
    const std::string wanted = WithExtension(input, command.armor ? ".asc" : ".pgp");
    return ProduceFrom(invocation, input, words, wanted,
                       conventional ? ExitCode::Encryption : ExitCode::RsaEncryption,
                       command.armor ? "Transport armor file: " : "Ciphertext file: ", recipients);
}

ExitCode SignFile(Invocation& invocation) {
    if (const auto old = MakeOldData(invocation)) {
        return *old;
    }
    const PgpCommand& command = invocation.command;
    const std::string input = InputArgument(invocation);
    std::vector<std::string> words = {command.separate ? "--detach-sign" : "--sign"};
    if (command.armor) {
        words.push_back("--armor");
    }
    AddSigner(invocation, words);
    const std::string wanted = WithExtension(input, command.armor      ? ".asc"
                                                    : command.separate ? ".sig"
                                                                       : ".pgp");
    return ProduceFrom(invocation, input, words, wanted, ExitCode::Signature,
                       command.separate ? "Signature file: " : "Signed file: ");
}

}  // namespace tarn::pgp
