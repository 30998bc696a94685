#include "tarn-pgp/operations/encrypt_and_sign.h"

#include <algorithm>

#include "tarn-pgp/gnupg/failure_words.h"
#include "tarn-pgp/gnupg/gpg_output.h"
#include "tarn-pgp/gnupg/key_usability.h"
#include "tarn-pgp/gnupg/recipients.h"
#include "tarn-pgp/output/output_names.h"
#include "tarn-pgp/output/private_folder.h"
#include "tarn-pgp/pgp2/old_data.h"
#include "tarn-pgp/terminal/questions.h"

namespace tarn::pgp {

namespace fs = std::filesystem;

namespace {

std::string InputArgument(const Session& session) {
    std::string input = session.Argument(0);
    if (input.empty()) {
        throw PgpFailure(ExitCode::BadArguments, "Invalid arguments.");
    }
    RequireInputFile(input);
    return input;
}

void AddSigner(const Session& session, std::vector<std::string>& words) {
    if (session.command.signer) {
        words.push_back("--local-user");
        words.push_back(*session.command.signer);
    }
}

// Each further word is one more recipient, as in PGP; without any, PGP asked for one.
std::vector<std::string> RecipientNames(const Session& session) {
    const auto& arguments = session.command.arguments;
    std::vector<std::string> names(arguments.begin() + (arguments.empty() ? 0 : 1),
                                   arguments.end());
    if (names.empty()) {
        session.console.Say("A user ID is required to select the recipient's public key.");
        std::string name = AskLine(session.console, texts::kEnterRecipient);
        if (name.empty()) {
            throw PgpFailure(ExitCode::RsaEncryption, "pgp: nothing was encrypted.");
        }
        names.push_back(std::move(name));
    }
    return names;
}

// What a failed run of gpg means to the user, before the general complaint.
void ExplainFailure(Session& session, const RunResult& run, ExitCode failure,
                    const std::vector<std::string>& recipients) {
    const bool signing = session.command.sign || session.command.operation == Operation::Sign;
    // gpg names the step that failed: "sign", "sign-encrypt", "symencrypt", ...
    const auto failures = StatusLines(run.status, "FAILURE");
    const bool signingStopped =
        std::any_of(failures.begin(), failures.end(), [](const std::vector<std::string>& fields) {
            return !fields.empty() && fields.front().starts_with("sign");
        });
    StopIfPromptEnded(run.status, signingStopped ? ExitCode::Signature : failure,
                      session.command.operation == Operation::Sign ? "signed" : "encrypted");
    if (signing) {
        ExplainFailedSigning(session.console, session.gpg);
    }
    if (session.command.operation == Operation::Encrypt) {
        ExplainUnusableRecipients(session, recipients);
    }
}

// Runs gpg into the private folder, places the result under `wanted` and wipes the original
// when asked; the original stays whenever anything fails.
ExitCode ProduceFrom(Session& session, const std::string& input, std::vector<std::string> words,
                     const std::string& wanted, ExitCode failure, const char* madeText,
                     const std::vector<std::string>& recipients = {}) {
    const fs::path parent = fs::path(input).parent_path();
    if (!parent.empty()) {
        WipeLeftFolders(session.console, parent);
    }
    PrivateFolder folder(parent.empty() ? fs::path(".") : parent);
    const fs::path out = folder.File("out");
    const GpgFile file(input);
    if (file.byDescriptor()) {
        words.insert(words.end(), {"--set-filename", fs::path(input).filename().string()});
    }
    words.insert(words.end(), {"--output", out.string(), "--", file.word()});
    const RunResult run = session.gpg.RunWithStatus(words);
    if (!run.ok() && !run.interrupted) {
        ExplainFailure(session, run, failure, recipients);
    }
    RequireSuccess(run, failure, "pgp: gpg did not succeed; no output was written.");
    std::optional<OriginalForWipe> original;
    if (session.command.wipe) {
        original.emplace(input, folder);
    }
    // The original is wiped only once the output and its folder entry are on the disk.
    const auto placed =
        PlaceOutput(session.console, out, wanted, ExistingName::Output,
                    session.command.wipe ? Durability::Always : Durability::BeforeReplacing);
    if (!placed) {
        throw PgpFailure(ExitCode::UnknownFileError, "pgp: no output was written.");
    }
    session.console.Say(std::string(madeText) + FullName(*placed));
    if (original && !original->Wipe(session.console, *placed)) {
        return ExitCode::UnknownFileError;
    }
    return ExitCode::Ok;
}

}  // namespace

ExitCode EncryptFile(Session& session) {
    if (const auto old = MakeOldData(session)) {
        return *old;
    }
    const PgpCommand& command = session.command;
    const std::string input = InputArgument(session);
    const bool conventional = command.operation == Operation::Conventional;
    std::vector<std::string> words = {conventional ? "--symmetric" : "--encrypt"};
    if (command.armor) {
        words.push_back("--armor");
    }
    if (command.sign) {
        words.push_back("--sign");
        AddSigner(session, words);
    }
    std::vector<std::string> recipients;
    if (!conventional) {
        recipients = RecipientNames(session);
        const auto recipientWords = RecipientWords(session, recipients);
        words.insert(words.end(), recipientWords.begin(), recipientWords.end());
    }
    const std::string wanted = WithExtension(input, command.armor ? ".asc" : ".pgp");
    return ProduceFrom(session, input, words, wanted,
                       conventional ? ExitCode::Encryption : ExitCode::RsaEncryption,
                       command.armor ? "Transport armor file: " : "Ciphertext file: ", recipients);
}

ExitCode SignFile(Session& session) {
    if (const auto old = MakeOldData(session)) {
        return *old;
    }
    const PgpCommand& command = session.command;
    const std::string input = InputArgument(session);
    std::vector<std::string> words = {command.separate ? "--detach-sign" : "--sign"};
    if (command.armor) {
        words.push_back("--armor");
    }
    AddSigner(session, words);
    const std::string wanted = WithExtension(input, command.armor      ? ".asc"
                                                    : command.separate ? ".sig"
                                                                       : ".pgp");
    return ProduceFrom(session, input, words, wanted, ExitCode::Signature,
                       command.separate ? "Signature file: " : "Signed file: ");
}

}  // namespace tarn::pgp
