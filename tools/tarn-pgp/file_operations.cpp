/*
 * Builds the gpg command lines for encrypting and signing a file and brings the result to its
 * final name. EncryptFile and SignFile first offer the work to MakeOldData, then collect options,
 * the wanted output name and the exit code for a failure. ProduceFrom does the rest for both: it
 * runs gpg into a private folder, places the output and only then wipes the original if asked.
 * Failures leave either as a PgpFailure or as a returned ExitCode.
 */
#include "tarn-pgp/file_operations.h"

#include "tarn-pgp/failure_words.h"
#include "tarn-pgp/key_usability.h"
#include "tarn-pgp/old_data_operations.h"
#include "tarn-pgp/output_names.h"
#include "tarn-pgp/private_folder.h"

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
    // Without a chosen signer no option is added, and gpg picks its own default key.
    if (session.command.signer) {
        words.push_back("--local-user");
        words.push_back(*session.command.signer);
    }
}

// Runs gpg into the private folder, places the result under `wanted` and wipes the original
// when asked; the original stays whenever anything fails.
ExitCode ProduceFrom(Session& session, const std::string& input, std::vector<std::string> words,
                     const std::string& wanted, ExitCode failure, const char* madeText) {
    // Empty for a bare name such as "letter.txt"; the private folder is then made in ".", so in
    // either case it lies beside the input.
    const fs::path parent = fs::path(input).parent_path();
    if (!parent.empty()) {
        WipeLeftFolders(session.console, parent);
    }
    PrivateFolder folder(parent.empty() ? fs::path(".") : parent);
    const fs::path out = folder.File("out");
    const GpgFile file(input);
    // gpg is then not given the file's own name, so the name to record in the message is passed
    // apart, without its folder.
    if (file.byDescriptor()) {
        words.insert(words.end(), {"--set-filename", fs::path(input).filename().string()});
    }
    // The "--" ends the options, so an input whose name begins with "-" is still taken as a file.
    // Further options must go in before this point.
    words.insert(words.end(), {"--output", out.string(), "--", file.word()});
    const RunResult run = session.gpg.Run(words);
    // Also true for an encryption that signs as well, which can fail for want of a secret key.
    const bool signing = session.command.sign || session.command.operation == Operation::Sign;
    if (!run.ok() && !run.interrupted && signing) {
        ExplainFailedSigning(session.console, session.gpg);
    }
    if (!run.ok() && !run.interrupted && session.command.operation == Operation::Encrypt) {
        ExplainUnusableRecipients(session);
    }
    // The explanations above come before this check, which is handed the failed run; after an
    // interruption none is given.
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
    // By now the output is in place and announced. If the wipe fails, the output stays and only
    // the exit code tells of it.
    if (original && !original->Wipe(session.console, *placed)) {
        return ExitCode::UnknownFileError;
    }
    return ExitCode::Ok;
}

}  // namespace

ExitCode EncryptFile(Session& session) {
    // A value here means the old-format path has dealt with the request and its code is final; gpg
    // is not run by this function.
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
    // Argument 0 is the input file, so recipients start at 1: "letter.txt", "ann", "bob" gives two
    // --recipient options. Conventional encryption passes no recipients.
    if (!conventional) {
        // Each further word is one more recipient, as in PGP.
        for (std::size_t i = 1; i < command.arguments.size(); ++i) {
            words.push_back("--recipient");
            words.push_back(command.arguments[i]);
        }
    }
    const std::string wanted = WithExtension(input, command.armor ? ".asc" : ".pgp");
    return ProduceFrom(session, input, words, wanted,
                       conventional ? ExitCode::Encryption : ExitCode::RsaEncryption,
                       command.armor ? "Transport armor file: " : "Ciphertext file: ");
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
    // Called without a condition here, while EncryptFile names a signer only when it also signs.
    AddSigner(session, words);
    // Armor is tested first, so an armored separate signature gets ".asc" and not ".sig".
    const std::string wanted = WithExtension(input, command.armor      ? ".asc"
                                                    : command.separate ? ".sig"
                                                                       : ".pgp");
    return ProduceFrom(session, input, words, wanted, ExitCode::Signature,
                       command.separate ? "Signature file: " : "Signed file: ");
}

}  // namespace tarn::pgp
