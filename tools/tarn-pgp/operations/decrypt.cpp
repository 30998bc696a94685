// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/operations/decrypt.h"

#include <algorithm>
#include <fstream>

#include "messages/translatable.h"
#include "platform/message_catalogue.h"
#include "tarn-pgp/gnupg/add_key_report.h"
#include "tarn-pgp/gnupg/failure_words.h"
#include "tarn-pgp/gnupg/gpg_output.h"
#include "tarn-pgp/gnupg/message_kinds.h"
#include "tarn-pgp/gnupg/message_readers.h"
#include "tarn-pgp/gnupg/rings.h"
#include "tarn-pgp/gnupg/signatures.h"
#include "tarn-pgp/gnupg/unchecked_signatures.h"
#include "tarn-pgp/output/output_names.h"
#include "tarn-pgp/output/plain_text.h"
#include "tarn-pgp/output/private_folder.h"
#include "tarn-pgp/pgp2/pgp2.h"
#include "tarn-pgp/sq/sq.h"
#include "tarn-pgp/terminal/questions.h"

namespace tarn::pgp {

namespace fs = std::filesystem;

namespace {

// gpg's exit code for an error it went on past; whether the text came out is in its status.
constexpr int kGpgError = 2;

// How often a pass phrase is asked before the decryption fails, as gpg-agent's pinentry asks.
constexpr int kPassPhraseTries = 3;

// PGP's words for a file that holds no message, signature or key it can read.
std::string NotAPgpFile(const std::string& file) {
    return "Error: '" + file + "' is not a ciphertext, signature, or key file.";
}

// Ends GnuPG's reading of a file it could not read to the end, for sq to read it again.
struct GnupgStopped {
    GnupgFellShort why;
};

class MessageDecryption {
  public:
    MessageDecryption(Invocation& invocation, std::string input, FileSort sort, bool newerRecipient)
        : invocation_(invocation),
          input_(std::move(input)),
          sort_(sort),
          newerRecipient_(newerRecipient),
          folder_(invocation.console, FolderOf(input_)),
          failure_(sort.kind == FileKind::Encrypted ? ExitCode::Decryption
                                                    : ExitCode::SignatureCheck) {}

    ExitCode Run() {
        if (Encrypted() && invocation_.gpg.decryptionPrompt() == PassPhrasePrompt::Console) {
            SayWhatOpensIt();
        }
        const PgpCommand& command = invocation_.command;
        // -db is -b, and a signed message cannot be shown, so b and m drop d, as in PGP.
        DecryptedText text{Out()};
        if (command.leaveSignature && !command.separate && !command.more) {
            const fs::path inner = SignedMessageInside(folder_.File("inner"));
            if (HoldsSignature(invocation_.gpg, inner)) {
                invocation_.console.Say(
                    Translatable("This file has a signature, which will be left in place."));
                text.file = inner;
            } else {
                Decrypt(inner, false);  // no signature to leave in place: the text, as without d
            }
        } else if (command.separate) {
            text.signature = BreakSignatureOff();
            text.signatureLost = signatureLost_;
        } else {
            Decrypt(input_, Encrypted());
            if (sort_.kind == FileKind::ClearSigned) {
                DropClearSignedFraming(Out());
            }
        }
        text.storedName = PlaintextName(status_);
        text.eyesOnly = text.storedName == kConsoleName;
        const ExitCode delivered =
            DeliverPlainText(invocation_.console, command, input_, folder_, text);
        // PGP's code for a signature it could not check, once the text is the user's.
        return delivered == ExitCode::Ok && unchecked_ ? ExitCode::SignatureCheck : delivered;
    }

  private:
    fs::path Out() const { return folder_.File("out"); }

    // gpg asking on the console only says "Enter passphrase:"; PGP first named the key.
    void SayWhatOpensIt() {
        const MessageReaders readers = ReadersOf(invocation_.gpg, input_);
        if (!readers.forKeys) {
            invocation_.console.Say(Translatable("You need a pass phrase to decrypt this file."));
            return;
        }
        if (!readers.ownKeys.empty()) {
            invocation_.console.Say(
                Translatable("File is encrypted.  Secret key is required to read it."));
        }
        for (const std::string& userId : readers.ownKeys) {
            invocation_.console.Say(TranslatedForm("Key for user ID: %1", {userId}));
        }
    }

    // gpg asking on the console takes one pass phrase per run; a wrong one is asked again.
    RunResult RunDecryption(const std::vector<std::string>& words, GpgProgress* progress) const {
        RunResult run = invocation_.gpg.RunDecryption(words, progress);
        for (int tries = 1; invocation_.gpg.decryptionPrompt() == PassPhrasePrompt::Console &&
                            !run.ok() && !run.interrupted && PassPhraseWasWrong(run.status);
             ++tries) {
            invocation_.console.Say(Translatable("Error:  Bad pass phrase."));
            if (tries == kPassPhraseTries) {
                break;
            }
            run = invocation_.gpg.RunDecryption(words, progress);
        }
        return run;
    }

    // Ends the run when gpg could not decrypt, after saying why. A text that came out whole
    // with a signature gpg could not check is kept, as PGP kept it, and the reason said.
    void RequireDecrypted(const RunResult& run, bool encrypted) {
        status_ += run.status;
        LeaveToSqIfItCan(run);
        if (run.started && run.exitCode == kGpgError && !run.interrupted) {
            const auto unchecked = TextWithUncheckedSignatures(run.status, encrypted);
            if (unchecked && !SignerInOldRing(*unchecked)) {
                SayUnchecked(*unchecked);
                return;
            }
        }
        if (!run.ok() && !run.interrupted) {
            if (sort_.oldStyleEncryption) {
                invocation_.console.Say(Translatable(
                    "pgp: this file was made by PGP 2.x; GnuPG 2.2 cannot decrypt it, and no "
                    "PGP 2.x secret key ring ($PGPPATH or ~/.pgp) holds its key for gpg1."));
            }
            ExplainFailedDecryption(invocation_.console, invocation_.gpg, run);
        }
        RequireSuccess(run, failure_);
    }

    // Ends GnuPG's part where what it could not read is sq's to read.
    void LeaveToSqIfItCan(const RunResult& run) const {
        if (run.started && !run.interrupted && MetNewerPacket(run.errors)) {
            throw GnupgStopped{GnupgFellShort::MetNewerPacket};
        }
        // The letter is also for a key of the newer algorithms, which only sq may hold.
        if (newerRecipient_ && run.started && !run.ok() && !run.interrupted &&
            !HasStatus(run.status, Status::DecryptionOkay) && !HowPromptEnded(run.status)) {
            throw GnupgStopped{GnupgFellShort::NoKeyOfItsOwn};
        }
    }

    // A signed message by a PGP 2.x key is checked by gpg1 instead (WithOldSignerRetry).
    bool SignerInOldRing(const std::vector<UncheckedSignature>& unchecked) const {
        std::vector<std::string> keyIds;
        for (const UncheckedSignature& signature : unchecked) {
            keyIds.push_back(signature.keyId);
        }
        return sort_.kind == FileKind::Signed && OldRingHoldsSigner(keyIds);
    }

    void SayUnchecked(const std::vector<UncheckedSignature>& unchecked) {
        const std::string ring =
            RingFullName(ResolveRing("", RingRule::TryPgpExtension, ExitCode::SignatureCheck));
        for (const UncheckedSignature& signature : unchecked) {
            for (const std::string& line : UncheckedSignatureLines(signature, ring)) {
                invocation_.console.Say(line);
            }
        }
        unchecked_ = true;
    }

    void Decrypt(const fs::path& message, bool encrypted) {
        GpgProgress progress(encrypted ? Translatable("Decrypting") : Translatable("Checking"));
        const RunResult run = RunDecryption(
            {"--decrypt", "--output", Out().string(), "--", GpgFile(message.string()).word()},
            &progress);
        LeaveToSqIfItCan(run);
        if (run.started && !run.interrupted && FoundNoWholeMessage(run)) {
            throw PgpFailure(ExitCode::InvalidFile, NotAPgpFile(input_));
        }
        RequireDecrypted(run, encrypted);
    }

    bool Encrypted() const { return sort_.kind == FileKind::Encrypted; }

    // The signed message inside: unwrapped from the encryption, or the file's own packets.
    fs::path SignedMessageInside(const fs::path& into) {
        if (sort_.kind == FileKind::Encrypted) {
            GpgProgress progress(Translatable("Decrypting"));
            const RunResult run = RunDecryption(
                {"--decrypt", "--unwrap", "--output", into.string(), "--", GpgFile(input_).word()},
                &progress);
            RequireDecrypted(run, true);
            return into;
        }
        return PacketsOf(invocation_.gpg, input_, sort_.armored && sort_.kind == FileKind::Signed,
                         into, failure_);
    }

    bool SignatureFitsText(const fs::path& signature) const {
        const RunResult run = invocation_.gpg.ReadWithStatus(
            {"--verify", "--", GpgFile(signature.string()).word(), FileWord(Out().string())});
        return run.ok() || (unchecked_ && !HasStatus(run.status, Status::BadSig) &&
                            HasStatus(run.status, Status::ErrSig));
    }

    std::optional<fs::path> BreakSignatureOff() {
        if (sort_.kind == FileKind::ClearSigned) {
            Decrypt(input_, false);
            DropClearSignedFraming(Out());
            auto signature = ClearSignatureFile(input_, folder_);
            // Only a signature that checks against the text written is stored, or one that
            // could not be checked at all, as the text's own was not.
            if (!signature || !SignatureFitsText(*signature)) {
                invocation_.console.Say(Translatable(
                    "pgp: the signature could not be taken from the clear-signed text; it was "
                    "checked, but not stored."));
                signatureLost_ = true;
                return std::nullopt;
            }
            return signature;
        }
        const fs::path inner = SignedMessageInside(folder_.File("inner"));
        // gpg reads the message whole first: gpgsplit writes without end what it uncompresses
        // from a compressed packet that is cut short.
        Decrypt(inner, false);
        auto signature = SplitOffSignatures(inner, Out(), folder_);
        if (!signature) {
            invocation_.console.Say(
                FindProgram("gpgsplit").empty()
                    ? Translatable(
                          "pgp: cannot store the signature separately (gpgsplit missing); it was "
                          "checked instead.")
                    : Translatable(
                          "pgp: no signature could be taken from the message; it was checked "
                          "instead."));
        }
        return signature;
    }

    Invocation& invocation_;
    std::string input_;
    FileSort sort_;
    bool newerRecipient_;
    PrivateFolder folder_;
    ExitCode failure_;
    std::string status_;
    bool signatureLost_ = false;
    bool unchecked_ = false;
};

void AddKeyFileToGnupg(Invocation& invocation, const std::string& file) {
    const std::vector<ListedKey> inFile = KeysInFile(invocation.gpg, file);
    const RunResult run = invocation.gpg.RunWithStatus(ImportWords(GpgFile(file).word()));
    RequireSuccess(run, ExitCode::KeyRingAdd);
    SayAddKeyReport(invocation.console, run.status, inFile,
                    RingFullName(ResolveRing("", RingRule::TryPgpExtension, ExitCode::KeyRingAdd)));
}

ExitCode OfferKeyFile(Invocation& invocation, const std::string& input) {
    const auto addToGnupg = [&](const std::string& file) { AddKeyFileToGnupg(invocation, file); };
    if (const auto newer = OfferNewerKeyFile(invocation, input, addToGnupg)) {
        return *newer;
    }
    Console& console = invocation.console;
    console.Say(Translatable("File contains key(s).  Contents follow..."));
    invocation.gpg.Run({"--show-keys", "--", GpgFile(input).word()});
    WarnAboutVersion3Keys(console, invocation.gpg, input, input);
    if (!AskYesNo(console, texts::AddKeyFile(OwnRingName()))) {
        return ExitCode::Ok;
    }
    AddKeyFileToGnupg(invocation, input);
    SayWhatLettersToOwnKeysNeed(console, PartKeyFile(console, input).all);  // GnuPG read it whole
    return ExitCode::Ok;
}

ExitCode CheckSeparateSignature(Invocation& invocation, const std::string& input) {
    const std::string text = SignedTextFor(invocation.console, input);
    const RunResult run =
        invocation.gpg.Run({"--verify", "--", GpgFile(input).word(), GpgFile(text).word()});
    StopIfInterrupted(run);
    return run.ok() ? ExitCode::Ok : ExitCode::SignatureCheck;
}

}  // namespace

ExitCode DecryptFile(Invocation& invocation) {
    const std::string given = invocation.Argument(0);
    if (given.empty()) {
        throw PgpFailure(ExitCode::BadArguments, "Invalid arguments.");
    }
    if (const fs::path parent = fs::path(given).parent_path(); !parent.empty()) {
        WipeLeftFolders(invocation.console, parent);
    }
    const std::string input = FindCipherFile(given, Exists);
    if (input != given) {
        // Said before any question, so that an overwrite question is never read as being
        // about another file.
        invocation.console.Say(
            TranslatedForm("pgp: '%1' does not exist; reading '%2'.", {given, input}));
    }
    RequireInputFile(input);
    const FileSort sort = SortFile(ReadHead(input), fs::file_size(input));
    if (const auto old = OpenOldData(invocation, input, sort)) {
        return *old;
    }
    if (const auto newer = OpenNewerData(invocation, input, sort)) {
        return *newer;
    }
    switch (sort.kind) {
        case FileKind::Keys:
            return OfferKeyFile(invocation, input);
        case FileKind::DetachedSignature:
            return CheckSeparateSignature(invocation, input);
        case FileKind::Unknown:
            throw PgpFailure(ExitCode::InvalidFile, NotAPgpFile(input));
        default:
            try {
                const bool newerRecipient = NewerMarksOfFile(input).newerRecipient;
                return WithOldSignerRetry(invocation, input, sort, [&] {
                    return MessageDecryption(invocation, input, sort, newerRecipient).Run();
                });
            } catch (const GnupgStopped& stopped) {
                return ReadWhatGnupgCannot(invocation, input, sort, stopped.why);
            }
    }
}

}  // namespace tarn::pgp
