// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/sq/newer_messages.h"

#include <fstream>

#include "messages/translatable.h"
#include "platform/message_catalogue.h"
#include "tarn-pgp/gnupg/gpg_output.h"
#include "tarn-pgp/gnupg/rings.h"
#include "tarn-pgp/gnupg/signatures.h"
#include "tarn-pgp/gnupg/unchecked_signatures.h"
#include "tarn-pgp/output/output_names.h"
#include "tarn-pgp/output/plain_text.h"
#include "tarn-pgp/output/private_folder.h"
#include "tarn-pgp/sq/signature_report.h"
#include "tarn-pgp/sq/sq_program.h"

namespace tarn::pgp {

namespace fs = std::filesystem;

namespace {

// Decrypts or checks files holding packets that GnuPG cannot read, by running sq on them and
// telling the result in PGP's words. OpenNewerData decides from the packets at hand, while
// ReadWhatGnupgCannot is told by its caller why gpg's run fell short. Both pass the file to
// NewerMessage when sq is capable; otherwise they throw PGP's line, except that OpenNewerData
// sends a clear-signed text to ClearSignedWithoutSq. NewerMessage has sq write the text into a
// private folder, judges the signatures in Report, and hands the text to DeliverPlainText after
// that, so a throw in between leaves the user without output.
constexpr const char* kLetter =
    "a letter in the newer OpenPGP format (RFC 9580, version 6 keys or signatures, SEIPD "
    "version 2)";
constexpr const char* kSignature =
    "a signature in the newer OpenPGP format (RFC 9580, version 6 signatures)";

// Any kind other than Capable counts as unable, so the callers take one and the same path whatever
// the reason sq cannot be used.
bool SqCanRead() {
    return SqHere().kind == SqOnMachine::Kind::Capable;
}

// Every sort but Encrypted gives the signature code, so a signed message without encryption that
// sq fails on ends with SignatureCheck, not Decryption.
ExitCode FailureFor(const FileSort& sort) {
    return sort.kind == FileKind::Encrypted ? ExitCode::Decryption : ExitCode::SignatureCheck;
}

std::string Quoted(const std::string& input) {
    return "'" + input + "'";
}

// Where a signer whose key is missing would be added.
std::string OwnRing() {
    return RingFullName(ResolveRing("", RingRule::TryPgpExtension, ExitCode::SignatureCheck));
}

// One file of the newer format, read by sq: the letter unwrapped (sq asks for the pass phrase,
// or gpg-agent's pinentry for a GnuPG key), its signatures checked against every certificate
// the user has and said in PGP's words, and its text handed over as GnuPG's is.
class NewerMessage {
  public:
    // FolderOf gets the member input_, since the parameter has been moved from by then. This
    // relies on input_ being declared before folder_, as members are initialised in the order of
    // their declaration.
    NewerMessage(Invocation& invocation, std::string input, const FileSort& sort)
        : invocation_(invocation),
          input_(std::move(input)),
          sort_(sort),
          sq_(invocation.console, invocation.gpg),
          folder_(invocation.console, FolderOf(input_)),
          failure_(FailureFor(sort)) {}

    // The default branch takes encrypted letters and signed messages alike; Inside tells them
    // apart later. OpenNewerData has turned key files and unknown files away before this.
    ExitCode Run() {
        switch (sort_.kind) {
            case FileKind::DetachedSignature:
                return CheckSeparate();
            case FileKind::ClearSigned:
                return ClearSigned();
            default:
                return Message();
        }
    }

  private:
    const PgpCommand& command() const { return invocation_.command; }
    Console& console() const { return invocation_.console; }
    fs::path Out() const { return folder_.File("out"); }
    // -d: the signature stays; with b or m it cannot, as in PGP.
    bool LeavingSignature() const {
        // ClearSignedWithoutSq makes the same test on its own, being outside the class; a change
        // to this rule has to be made there too.
        return command().leaveSignature && !command().separate && !command().more;
    }

    // sq's words for checking `file`. Every signature is reported, and the text written
    // whatever they are; tarn-pgp decides what reaches the user.
    std::vector<std::string> Checking(std::vector<std::string> words,
                                      const std::string& file) const {
        // `words` comes in with the subcommand and its own options. The shared options are added
        // after them, and "--" has to stay next to last, so that a file name beginning with a dash
        // is not read as an option.
        words.insert(words.end(), {"--signatures", "0"});
        const std::vector<std::string> signers = sq_.SignerFileWords();
        words.insert(words.end(), signers.begin(), signers.end());
        words.insert(words.end(), {"--", FileWord(file)});
        return words;
    }

    // The exit code is the caller's in either case, but the line is not: when sq never started it
    // gave no reasons, and the caller's words about decrypting or reading would mislead.
    [[noreturn]] void Failed(const RunResult& run, ExitCode code, const std::string& line) {
        if (run.started) {
            for (const std::string& reason : SqReasons(run.errors)) {
                console().Say(reason);
            }
        }
        throw PgpFailure(code, run.started ? line : "pgp: cannot start sq.");
    }

    // Turns one sq run into a verdict and throws for a failed run, an unreadable report or a bad
    // signature. A verdict that comes back is therefore never Bad, and callers can go straight on
    // to deliver the text.
    SignatureVerdict Report(const RunResult& run) {
        if (!run.ok()) {
            Failed(run, failure_, "pgp: sq did not succeed; no output was written.");
        }
        // sq's report is in its error output. An empty optional means that the report could not be
        // understood, which has to stop here: going on would treat signatures nobody has judged as
        // if there were none.
        const auto signatures = ReadSqSignatures(run.errors);
        if (!signatures) {
            throw PgpFailure(ExitCode::SignatureCheck,
                             "pgp: sq's report on the signatures could not be read; no output "
                             "was written.");
        }
        // Maps fingerprints to gpg's validity letter, so that a signer known to both programs is
        // shown with the trust GnuPG gives it. A certificate that GnuPG's ring lacks has no entry
        // here.
        std::map<std::string, char> validity;
        for (const ListedKey& key :
             ParseKeyListing(invocation_.gpg.Read({"--with-colons", "--list-keys"}).output)) {
            validity[key.fingerprint] = key.validity;
        }
        const SignatureVerdict verdict = SaySignatures(
            console(), *signatures, SignersOf(sq_.KnownCertificates(), validity), OwnRing());
        if (verdict == SignatureVerdict::Bad) {
            throw PgpFailure(failure_, "pgp: no output was written.");
        }
        return verdict;
    }

    // A failed delivery keeps its own code even when a signature went unchecked: SignatureCheck
    // replaces Ok and nothing else.
    ExitCode Deliver(const DecryptedText& text, SignatureVerdict verdict) {
        const ExitCode delivered = DeliverPlainText(console(), command(), input_, folder_, text);
        // PGP's code for a signature it could not check, once the text is the user's.
        return delivered == ExitCode::Ok && verdict == SignatureVerdict::Unchecked
                   ? ExitCode::SignatureCheck
                   : delivered;
    }

    // The signature file goes in as an option and the text it signs as the file to check. There is
    // no text to hand over, so Deliver is not called, and any verdict short of Good gives
    // SignatureCheck.
    ExitCode CheckSeparate() {
        const std::string text = SignedTextFor(console(), input_);
        const RunResult run =
            sq_.Run(Checking({"verify", "--signature-file", FileWord(input_)}, text));
        return Report(run) == SignatureVerdict::Good ? ExitCode::Ok : ExitCode::SignatureCheck;
    }

    ExitCode ClearSigned() {
        if (LeavingSignature()) {
            console().Say(Translatable("This file has a signature, which will be left in place."));
            // The whole file, framing and signature included, becomes the output. Nothing is
            // checked on this path, so sq is not run and Report has no say.
            fs::copy_file(input_, Out());
            return DeliverPlainText(console(), command(), input_, folder_, {Out()});
        }
        const SignatureVerdict verdict = Report(
            sq_.Run(Checking({"verify", "--cleartext", "--output", Out().string()}, input_)));
        DecryptedText text{Out()};
        if (command().separate) {
            // Taken from the input, because the file sq wrote holds the text without its
            // signature. When that fails the text is still delivered, with signatureLost set to
            // pass the loss on.
            text.signature = ClearSignatureFile(input_, folder_);
            if (!text.signature) {
                console().Say(Translatable(
                    "pgp: the signature could not be taken from the clear-signed text; it was "
                    "checked, but not stored."));
                text.signatureLost = true;
            }
        }
        return Deliver(text, verdict);
    }

    // The signed message inside: the letter unwrapped, or the file's own packets.
    fs::path Inside() {
        fs::path inner = folder_.File("inner");
        // Takes off the encryption alone and keeps the packets inside as they are. The signatures
        // must survive this step, since Message checks them afterwards and may split them off or
        // leave them in place.
        if (sort_.kind == FileKind::Encrypted) {
            const RunResult run = sq_.RunWithOwnKeys({"packet", "decrypt", "--binary", "--output",
                                                      inner.string(), "--", FileWord(input_)});
            if (!run.ok()) {
                Failed(run, ExitCode::Decryption,
                       "pgp: sq could not decrypt the file; no output was written.");
            }
            return inner;
        }
        // Armor has to go first because the header and name readers work on binary packets. A
        // binary file needs no step at all and is used where it lies, so "inner" is not created
        // for it.
        if (sort_.armored) {
            const RunResult run =
                sq_.Run({"packet", "dearmor", "--output", inner.string(), "--", FileWord(input_)});
            if (!run.ok()) {
                Failed(run, failure_, "pgp: sq could not read the file; no output was written.");
            }
            return inner;
        }
        return input_;
    }

    // The parts of the signed message, compressed ones uncompressed, split once.
    const std::vector<fs::path>& Parts(const fs::path& inner) {
        // A split that worked is kept even if it gave no files, while a failed one leaves parts_
        // unset and runs again at the next call.
        if (!parts_) {
            // Before sq has written the text its size is not known; a split that fails then is
            // tried again once it is.
            parts_ = SplitIntoPackets(inner, SplitSizeLimit(inner, Out()), folder_);
        }
        // The function returns a reference, so the empty answer has to outlive the call; a local
        // vector would be gone by the time the caller looped over it.
        static const std::vector<fs::path> kNone;
        return parts_ ? *parts_ : kNone;
    }

    // Tags 2 and 4 are a signature and a one-pass signature, which show without any splitting. Tag
    // 8 is compressed data, whose contents become visible through Parts, where signatures end in
    // ".sig". If the split fails the answer is no, and Message then checks the file in the usual
    // way.
    bool HoldsSignature(const fs::path& inner) {
        for (const PacketHeader& header : ReadPacketHeaders(ReadHead(inner))) {
            if (header.tag == 2 || header.tag == 4) {
                return true;
            }
            if (header.tag == 8) {
                for (const fs::path& part : Parts(inner)) {
                    if (part.extension() == ".sig") {
                        return true;
                    }
                }
            }
        }
        return false;
    }

    // LiteralName gives nothing when it meets compressed data, and the name is then looked for in
    // the split parts. The first ".plaintext" part decides, even if it yields no name.
    std::optional<std::string> StoredName(const fs::path& inner) {
        if (auto name = LiteralName(ReadHead(inner))) {
            return name;
        }
        for (const fs::path& part : Parts(inner)) {
            if (part.extension() == ".plaintext") {
                return LiteralName(ReadHead(part));
            }
        }
        return std::nullopt;
    }

    // The order matters: unwrap, see whether the signature is to stay, let sq check and write the
    // text, then split and look up the name. The last steps profit from Out() being there, as its
    // size enters the limit for the split.
    ExitCode Message() {
        const fs::path inner = Inside();
        if (LeavingSignature() && HoldsSignature(inner)) {
            console().Say(Translatable("This file has a signature, which will be left in place."));
            return DeliverPlainText(console(), command(), input_, folder_, {inner});
        }
        DecryptedText text{Out()};
        // This run is needed even for a letter Inside has already decrypted, because that step
        // left the signatures unchecked and the text still wrapped in its packets.
        const SignatureVerdict verdict =
            Report(sq_.Run(Checking({"decrypt", "--output", Out().string()}, inner.string())));
        // Split once the text is written, whose size bounds what the split may write.
        if (command().separate) {
            text.signature = SplitOffSignatures(inner, Out(), folder_);
            if (!text.signature) {
                console().Say(
                    FindProgram("gpgsplit").empty()
                        ? Translatable("pgp: cannot store the signature separately (gpgsplit "
                                       "missing); it was checked instead.")
                        : Translatable("pgp: no signature could be taken from the message; it "
                                       "was checked instead."));
            }
        }
        text.storedName = StoredName(inner);
        // A message without a stored name compares unequal to kConsoleName, so a missing name
        // never makes the text eyes-only.
        text.eyesOnly = text.storedName == kConsoleName;
        return Deliver(text, verdict);
    }

    Invocation& invocation_;
    std::string input_;
    FileSort sort_;
    Sq sq_;
    // Holds sq's output, the unwrapped message and the split parts, so it must last until
    // DeliverPlainText has returned.
    PrivateFolder folder_;
    ExitCode failure_;
    std::optional<std::vector<fs::path>> parts_;
};

// A clear-signed text whose signature sq cannot check here: its text is plain, and is written
// as that of a signature from an unknown key is (PGP's code 30), after what GnuPG could check
// of the other signatures.
ExitCode ClearSignedWithoutSq(Invocation& invocation, const std::string& input) {
    // The text is taken from gpg's run, which can fail on the newer signature and still have
    // written it. That is why the status lines and the output file are judged below instead of the
    // run's exit code.
    Console& console = invocation.console;
    const PgpCommand& command = invocation.command;
    PrivateFolder folder(console, FolderOf(input));
    const fs::path out = folder.File("out");
    if (command.leaveSignature && !command.separate && !command.more) {
        console.Say(Translatable("This file has a signature, which will be left in place."));
        fs::copy_file(input, out);
        return DeliverPlainText(console, command, input, folder, {out});
    }
    const RunResult run = invocation.gpg.RunDecryption(
        {"--decrypt", "--output", out.string(), "--", GpgFile(input).word()});
    StopIfInterrupted(run);
    // What gpg could check of the other signatures (it reads the version 4 ones).
    const auto goodSignatures = StatusLines(run.status, Status::GoodSig);
    // Field 0 of GOODSIG is the key ID and the rest is the user ID cut at its spaces. The fields
    // from 1 on are joined again: "Ann" and "Example" give "Ann Example", with no space in front.
    for (const auto& fields : goodSignatures) {
        std::string user;
        for (std::size_t i = 1; i < fields.size(); ++i) {
            user += (i > 1 ? " " : "") + fields[i];
        }
        console.Say(TranslatedForm("Good signature from user \"%1\".", {user}));
    }
    const auto unchecked = TextWithUncheckedSignatures(run.status, false);
    if (unchecked) {
        for (const UncheckedSignature& signature : *unchecked) {
            for (const std::string& line : UncheckedSignatureLines(signature, OwnRing())) {
                console.Say(line);
            }
        }
    }
    // Says "the signature" when gpg reported no other one, good or unchecked. With one good
    // signature beside the newer one it says "one signature" instead, so the line does not seem to
    // deny what was just reported.
    const std::string newer =
        CannotReadLine(std::string(goodSignatures.empty() && !unchecked ? "the" : "one") +
                       " signature of " + Quoted(input) +
                       " is in the newer OpenPGP format (RFC "
                       "9580, version 6 signatures)");
    // Each of these alone forbids output: a bad signature among those gpg could check, no sign
    // from gpg that it reached the text, or no file written.
    if (HasStatus(run.status, Status::BadSig) || !HasStatus(run.status, Status::Plaintext) ||
        !Exists(out)) {
        throw PgpFailure(ExitCode::SignatureCheck, newer + " No output was written.");
    }
    console.Say(newer);
    console.Say(Translatable(
        "WARNING: Can't find the right public key-- can't check signature integrity."));
    // Changes the file in the folder, so it has to come before DeliverPlainText takes that file.
    DropClearSignedFraming(out);
    DecryptedText text{out};
    if (command.separate) {
        // Stored unchecked, as the text's own signature is.
        text.signature = ClearSignatureFile(input, folder);
        text.signatureLost = !text.signature;
    }
    const ExitCode delivered = DeliverPlainText(console, command, input, folder, text);
    // Ok is never returned from here, since the newer signature stayed unchecked; a successful
    // delivery ends with SignatureCheck and a failed one with its own code.
    return delivered == ExitCode::Ok ? ExitCode::SignatureCheck : delivered;
}

}  // namespace

// Packets inside an encrypted letter cannot be seen here. A newer signature in there shows once
// gpg has decrypted the letter, which is the case ReadWhatGnupgCannot serves.
NewerMarks NewerMarksOfFile(const std::string& input) {
    return NewerMarksIn(PacketsOfFile(ReadHead(input)));
}

std::optional<ExitCode> OpenNewerData(Invocation& invocation, const std::string& input,
                                      const FileSort& sort) {
    // The sort is tested first, which spares reading key files. A letter marked with
    // newerRecipient alone is left to GnuPG, because it may also be encrypted to a key GnuPG
    // holds.
    if (sort.kind == FileKind::Keys || sort.kind == FileKind::Unknown ||
        !NewerMarksOfFile(input).unreadable) {
        return std::nullopt;
    }
    if (SqCanRead()) {
        invocation.console.Say(
            TranslatedForm("pgp: %1 is in the newer OpenPGP format (RFC 9580), which GnuPG cannot "
                           "read; sq %2 reads it.",
                           {Quoted(input), SqHere().version}));
        return NewerMessage(invocation, input, sort).Run();
    }
    // The one sort that can go on without sq, as its text is readable in any case. The others end
    // in the throw below.
    if (sort.kind == FileKind::ClearSigned) {
        return ClearSignedWithoutSq(invocation, input);
    }
    const bool signature = sort.kind == FileKind::DetachedSignature;
    throw PgpFailure(FailureFor(sort),
                     CannotReadLine(Quoted(input) + " is " + (signature ? kSignature : kLetter)));
}

ExitCode ReadWhatGnupgCannot(Invocation& invocation, const std::string& input, const FileSort& sort,
                             GnupgFellShort why) {
    // Picks the wording and, without sq, the exit code: a newer packet gives SignatureCheck, a
    // missing key Decryption, whatever the sort says. Once sq runs, NewerMessage takes its failure
    // code from the sort instead.
    const bool newerPacket = why == GnupgFellShort::MetNewerPacket;
    if (!SqCanRead()) {
        if (newerPacket) {
            throw PgpFailure(ExitCode::SignatureCheck,
                             CannotReadLine("a signature in " + Quoted(input) +
                                            " is in the newer OpenPGP format (RFC 9580), "
                                            "which GnuPG misreads") +
                                 " No output was written.");
        }
        throw PgpFailure(
            ExitCode::Decryption,
            CannotReadLine(Quoted(input) + " is also for a key of the newer OpenPGP format (RFC "
                                           "9580: X25519 or X448)"));
    }
    invocation.console.Say(
        newerPacket ? TranslatedForm("pgp: %1 holds a signature in the newer OpenPGP format (RFC "
                                     "9580), which GnuPG misreads; sq %2 reads it.",
                                     {Quoted(input), SqHere().version})
                    : TranslatedForm("pgp: %1 is also for a key of the newer OpenPGP format (RFC "
                                     "9580), which GnuPG cannot use; sq %2 reads it.",
                                     {Quoted(input), SqHere().version}));
    return NewerMessage(invocation, input, sort).Run();
}

}  // namespace tarn::pgp
