#include "tarn-pgp/operations/decrypt.h"

#include <algorithm>
#include <fstream>

#include "tarn-pgp/gnupg/add_key_report.h"
#include "tarn-pgp/gnupg/failure_words.h"
#include "tarn-pgp/gnupg/gpg_output.h"
#include "tarn-pgp/gnupg/message_kinds.h"
#include "tarn-pgp/gnupg/rings.h"
#include "tarn-pgp/output/output_names.h"
#include "tarn-pgp/output/private_folder.h"
#include "tarn-pgp/pgp2/old_data.h"
#include "tarn-pgp/terminal/questions.h"
#include "tarn-pgp/terminal/shown_text.h"

namespace tarn::pgp {

namespace fs = std::filesystem;

namespace {

bool Exists(const std::string& name) {
    std::error_code ec;
    return fs::exists(name, ec);
}

fs::path FolderOf(const std::string& file) {
    const fs::path parent = fs::path(file).parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

// A name in the input's folder, written as the user would write it.
std::string BesideInput(const std::string& input, const std::string& name) {
    const fs::path parent = fs::path(input).parent_path();
    return parent.empty() ? name : (parent / name).string();
}

void CopyFile(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (!fs::copy_file(from, to, ec)) {
        throw PgpFailure(ExitCode::UnknownFileError,
                         "Cannot copy '" + from.string() + "': " + ec.message());
    }
}

// A clear-signed text keeps its signature as an armoured block after the text.
std::optional<fs::path> ClearSignature(const fs::path& file, const PrivateFolder& folder) {
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto block = ClearSignedSignature(text);
    if (!block) {
        return std::nullopt;
    }
    const fs::path signature = folder.File("signature");
    std::ofstream out(signature, std::ios::binary);
    out << *block;
    out.close();
    if (!out) {
        return std::nullopt;
    }
    return signature;
}

// The last line break of a clear-signed text belongs to the framing, not to the signed text;
// without it the separate signature verifies against the text.
void DropFramingLineBreak(const fs::path& text) {
    std::error_code ec;
    const auto size = fs::file_size(text, ec);
    if (ec || size == 0) {
        return;
    }
    std::ifstream in(text, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(size - 1));
    if (in.get() == '\n') {
        in.close();
        fs::resize_file(text, size - 1, ec);
    }
}

class MessageDecryption {
  public:
    MessageDecryption(Session& session, std::string input, FileSort sort)
        : session_(session),
          input_(std::move(input)),
          sort_(sort),
          folder_(FolderOf(input_)),
          failure_(sort.kind == FileKind::Encrypted ? ExitCode::Decryption
                                                    : ExitCode::SignatureCheck) {}

    ExitCode Run() {
        const PgpCommand& command = session_.command;
        // -db is -b, and a signed message cannot be shown, so b and m drop d, as in PGP.
        const bool leave = command.leaveSignature && !command.separate && !command.more;
        std::optional<fs::path> signature;
        if (leave) {
            LeaveSignature();
        } else if (command.separate) {
            signature = BreakSignatureOff();
        } else {
            Decrypt(input_);
        }
        const auto stored = PlaintextName(status_);
        if (stored == kConsoleName) {
            return Show(true, {});
        }
        const std::string storedTail =
            command.originalName && stored ? StoredNameTail(*stored) : std::string();
        // A stored name such as ".profile" would put a hidden file that the shell reads in the
        // folder; the plain name is kept unless the user says otherwise.
        const bool hidden = storedTail.starts_with('.');
        const std::string plainTail = fs::path(DecryptedName(input_)).filename().string();
        if (command.more) {
            if (hidden) {
                session_.console.Say("pgp: the stored file name '" + storedTail +
                                     "' begins with '.'; '" + plainTail + "' is offered instead.");
            }
            return Show(false, hidden ? plainTail : storedTail);
        }
        std::string wanted = DecryptedName(input_);
        if (!storedTail.empty() &&
            (!hidden || AskYesNo(session_.console, texts::HiddenStoredName(storedTail)))) {
            wanted = BesideInput(input_, storedTail);
        }
        const auto placed = PlaceOutput(session_.console, Out(), wanted);
        if (!placed) {
            throw PgpFailure(ExitCode::UnknownFileError, "pgp: the plain text was not saved.");
        }
        session_.console.Say("Plaintext filename: " + FullName(*placed));
        if (signature) {
            PlaceSignature(*signature);
        }
        return signatureMissing_ ? ExitCode::UnknownFileError : ExitCode::Ok;
    }

  private:
    fs::path Out() const { return folder_.File("out"); }

    void Decrypt(const fs::path& message) {
        const RunResult run = session_.gpg.RunDecryption(
            {"--decrypt", "--output", Out().string(), "--", GpgFile(message.string()).word()});
        status_ += run.status;
        if (run.ok()) {
            return;
        }
        if (!run.interrupted && sort_.oldStyleEncryption) {
            session_.console.Say(
                "pgp: this file was made by PGP 2.x; GnuPG 2.2 cannot decrypt it, and no PGP 2.x "
                "secret key ring ($PGPPATH or ~/.pgp) holds its key for gpg1.");
        }
        if (!run.interrupted) {
            ExplainFailedDecryption(session_.console, session_.gpg, run.status);
        }
        RequireSuccess(run, failure_);
    }

    // The signed message inside: unwrapped from the encryption, or the file's own packets.
    fs::path SignedMessageInside(const fs::path& into) {
        if (sort_.kind == FileKind::Encrypted) {
            const RunResult run = session_.gpg.RunDecryption(
                {"--decrypt", "--unwrap", "--output", into.string(), "--", GpgFile(input_).word()});
            status_ += run.status;
            if (!run.ok() && !run.interrupted && sort_.oldStyleEncryption) {
                session_.console.Say(
                    "pgp: this file was made by PGP 2.x; GnuPG 2.2 cannot decrypt it, and no PGP "
                    "2.x secret key ring ($PGPPATH or ~/.pgp) holds its key for gpg1.");
            }
            if (!run.ok() && !run.interrupted) {
                ExplainFailedDecryption(session_.console, session_.gpg, run.status);
            }
            RequireSuccess(run, failure_);
            return into;
        }
        if (sort_.armored && sort_.kind == FileKind::Signed) {
            RequireSuccess(session_.gpg.Run({"--dearmor", "--output", into.string(), "--",
                                             GpgFile(input_).word()}),
                           failure_);
            return into;
        }
        CopyFile(input_, into);
        return into;
    }

    void LeaveSignature() {
        session_.console.Say("This file has a signature, which will be left in place.");
        SignedMessageInside(Out());
    }

    std::optional<fs::path> BreakSignatureOff() {
        if (sort_.kind == FileKind::ClearSigned) {
            Decrypt(input_);
            DropFramingLineBreak(Out());
            auto signature = ClearSignature(input_, folder_);
            // Only a signature that checks against the text written is stored.
            if (!signature || !session_.gpg
                                   .Read({"--verify", "--", GpgFile(signature->string()).word(),
                                          FileWord(Out().string())})
                                   .ok()) {
                session_.console.Say(
                    "pgp: the signature could not be taken from the clear-signed text; it was "
                    "checked, but not stored.");
                signatureMissing_ = true;
                return std::nullopt;
            }
            return signature;
        }
        const fs::path inner = SignedMessageInside(folder_.File("inner"));
        auto signature = SplitOffSignatures(inner, folder_);
        Decrypt(inner);
        if (!signature) {
            session_.console.Say(
                "pgp: cannot store the signature separately (gpgsplit missing); it was checked "
                "instead.");
        }
        return signature;
    }

    void PlaceSignature(const fs::path& signature) {
        const auto placed = PlaceOutput(session_.console, signature, DecryptedName(input_) + ".sig",
                                        ExistingName::Signature);
        if (placed) {
            session_.console.Say("Writing signature certificate to '" + FullName(*placed) + "'");
        }
    }

    ExitCode Show(bool eyesOnly, const std::string& storedName) {
        Console& console = session_.console;
        if (eyesOnly && !AskYesNo(console, texts::kEyesOnly, true)) {
            return ExitCode::Ok;
        }
        console.Say(texts::kPlaintextFollows);
        RunPager();
        if (eyesOnly || !AskYesNo(console, texts::kSavePermanently)) {
            return ExitCode::Ok;  // the private folder wipes the text
        }
        std::string prompt(texts::kSaveAs);
        if (!storedName.empty()) {
            prompt += "[" + storedName + "]: ";
        }
        std::string name = AskLine(console, prompt);
        if (name.empty()) {
            name = storedName;
        }
        if (name.empty()) {
            return ExitCode::Ok;
        }
        const auto placed = PlaceOutput(console, Out(), BesideInput(input_, name));
        if (placed) {
            console.Say("Plaintext filename: " + placed->string());
        }
        return ExitCode::Ok;
    }

    // What the pager shows: the text with its control characters escaped (CR LF line ends read
    // as line ends), so that the text cannot act on the terminal. What is saved stays exact.
    fs::path ShownCopy() const {
        const fs::path view = folder_.File("view");
        std::ifstream in(Out(), std::ios::binary);
        std::ofstream out(view, std::ios::binary);
        ShownStream shown;
        bool carriageReturn = false;
        std::vector<char> buffer(1 << 16);
        while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) ||
               in.gcount() > 0) {
            std::string piece;
            for (std::streamsize i = 0; i < in.gcount(); ++i) {
                const char c = buffer[static_cast<std::size_t>(i)];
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
        out << shown.Take(carriageReturn ? "\r" : "") << shown.Finish();
        out.close();
        if (!out) {
            throw PgpFailure(ExitCode::UnknownFileError, "pgp: the text cannot be shown.");
        }
        return view;
    }

    void RunPager() {
        std::vector<std::string> argv;
        const char* pager = std::getenv("PAGER");
        std::string words = pager && *pager ? pager : "more";
        std::size_t at = 0;
        while ((at = words.find_first_not_of(" \t", at)) != std::string::npos) {
            const auto end = words.find_first_of(" \t", at);
            argv.push_back(words.substr(at, end - at));
            at = end;
        }
        argv.push_back(FileWord(ShownCopy().string()));
        const RunResult run = RunProgram(argv);
        if (run.interrupted) {
            throw PgpFailure(ExitCode::Interrupted, "Stopped at the user's request.");
        }
        if (!run.started) {
            throw PgpFailure(ExitCode::UnknownFileError,
                             "pgp: cannot start the pager '" + argv.front() + "'.");
        }
    }

    Session& session_;
    std::string input_;
    FileSort sort_;
    PrivateFolder folder_;
    ExitCode failure_;
    std::string status_;
    bool signatureMissing_ = false;
};

ExitCode OfferKeyFile(Session& session, const std::string& input) {
    Console& console = session.console;
    console.Say("File contains key(s).  Contents follow...");
    session.gpg.Run({"--show-keys", "--", GpgFile(input).word()});
    WarnAboutVersion3Keys(console, session.gpg, input, input);
    if (!AskYesNo(console, texts::AddKeyFile(OwnRingName()))) {
        return ExitCode::Ok;
    }
    const std::vector<ListedKey> inFile = KeysInFile(session.gpg, input);
    const RunResult run = session.gpg.RunWithStatus({"--import", "--", GpgFile(input).word()});
    RequireSuccess(run, ExitCode::KeyRingAdd);
    SayAddKeyReport(console, run.status, inFile,
                    RingFullName(ResolveRing("", RingRule::TryPgpExtension, ExitCode::KeyRingAdd)));
    return ExitCode::Ok;
}

ExitCode CheckSeparateSignature(Session& session, const std::string& input) {
    std::string text = PlainName(input);
    if (text == input || !Exists(text)) {
        session.console.Say("File '" + input + "' has signature, but with no text.");
        text = AskLine(session.console, texts::kSignedMaterial);
        if (text.empty()) {
            throw PgpFailure(ExitCode::SignatureCheck, "");
        }
    }
    const RunResult run =
        session.gpg.Run({"--verify", "--", GpgFile(input).word(), GpgFile(text).word()});
    if (run.interrupted) {
        throw PgpFailure(ExitCode::Interrupted, "Stopped at the user's request.");
    }
    return run.ok() ? ExitCode::Ok : ExitCode::SignatureCheck;
}

}  // namespace

// The signature packets of a signed message, found by splitting it with gpgsplit until no
// compressed packet is left; nothing when gpgsplit cannot run.
std::optional<fs::path> SplitOffSignatures(const fs::path& signedMessage,
                                           const PrivateFolder& folder) {
    std::vector<fs::path> pending = {signedMessage};
    std::vector<fs::path> signatures;
    for (int round = 0; !pending.empty() && round < 16; ++round) {
        const std::string prefix = "r" + std::to_string(round) + "-";
        for (const fs::path& part : pending) {
            // It reports the left-over bytes of every compressed part.
            RunOptions options;
            options.errors = Stream::Silenced;
            const RunResult run =
                RunProgram({"gpgsplit", "--uncompress", "--prefix", folder.File(prefix).string(),
                            FileWord(part.string())},
                           options);
            if (run.interrupted) {
                throw PgpFailure(ExitCode::Interrupted, "Stopped at the user's request.");
            }
            if (!run.started) {
                return std::nullopt;
            }
        }
        pending.clear();
        std::vector<fs::path> made;
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            if (entry.path().filename().string().starts_with(prefix)) {
                made.push_back(entry.path());
            }
        }
        std::sort(made.begin(), made.end());
        for (const fs::path& part : made) {
            if (part.extension() == ".uncompressed") {
                pending.push_back(part);
            } else if (part.extension() == ".sig") {
                signatures.push_back(part);
            }
        }
    }
    const fs::path joined = folder.File("signature");
    std::ofstream out(joined, std::ios::binary);
    for (const fs::path& part : signatures) {
        std::ifstream in(part, std::ios::binary);
        out << in.rdbuf();
    }
    out.close();
    if (signatures.empty() || !out) {
        return std::nullopt;
    }
    return joined;
}

ExitCode DecryptFile(Session& session) {
    const std::string given = session.Argument(0);
    if (given.empty()) {
        throw PgpFailure(ExitCode::BadArguments, "Invalid arguments.");
    }
    if (const fs::path parent = fs::path(given).parent_path(); !parent.empty()) {
        WipeLeftFolders(session.console, parent);
    }
    const std::string input = FindCipherFile(given, Exists);
    if (input != given) {
        // Said before any question, so that an overwrite question is never read as being
        // about another file.
        session.console.Say("pgp: '" + given + "' does not exist; reading '" + input + "'.");
    }
    RequireInputFile(input);
    const FileSort sort = SortFile(ReadHead(input), fs::file_size(input));
    if (const auto old = OpenOldData(session, input, sort)) {
        return *old;
    }
    switch (sort.kind) {
        case FileKind::Keys:
            return OfferKeyFile(session, input);
        case FileKind::DetachedSignature:
            return CheckSeparateSignature(session, input);
        case FileKind::Unknown:
            throw PgpFailure(ExitCode::InvalidFile,
                             "Error: '" + input + "' is not a ciphertext, signature, or key file.");
        default:
            return WithOldSignerRetry(session, input, sort, [&] {
                return MessageDecryption(session, input, sort).Run();
            });
    }
}

}  // namespace tarn::pgp
