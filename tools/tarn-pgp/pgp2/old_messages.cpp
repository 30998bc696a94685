// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/pgp2/old_messages.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "messages/translatable.h"
#include "platform/message_catalogue.h"
#include "tarn-pgp/gnupg/gpg_output.h"
#include "tarn-pgp/gnupg/signatures.h"
#include "tarn-pgp/output/output_names.h"
#include "tarn-pgp/output/plain_text.h"
#include "tarn-pgp/output/private_folder.h"
#include "tarn-pgp/pgp2/gpg1.h"
#include "tarn-pgp/pgp2/old_keys.h"
#include "tarn-pgp/pgp2/old_packets.h"
#include "tarn-pgp/pgp2/old_rings.h"
#include "tarn-pgp/pgp2/old_signatures.h"
#include "tarn-pgp/terminal/questions.h"

namespace tarn::pgp {

namespace fs = std::filesystem;

namespace {

// One PGP 2.x message, or a detached signature, opened by gpg1.
class OldMessage {
  public:
    // Members are set up in the order they are declared, and two depend on it: gpg1_ takes
    // failure_, and folder_ takes its place from input_, since the parameter input has been moved
    // from by then.
    OldMessage(Invocation& invocation, std::string input, const FileSort& sort,
               const OldRings& rings, bool conventional)
        : invocation_(invocation),
          input_(std::move(input)),
          sort_(sort),
          rings_(rings),
          conventional_(conventional),
          failure_(sort.kind == FileKind::Encrypted ? ExitCode::Decryption
                                                    : ExitCode::SignatureCheck),
          gpg1_(invocation.console, rings, invocation.command.quiet, failure_),
          folder_(invocation.console, FolderOf(input_)) {}

    // gpg1 writes into the private folder, its status lines are judged, and only then is the text
    // delivered. A failed run or a bad signature throws before delivery, so no output reaches the
    // user's folder from here.
    ExitCode Decrypt() {
        const PgpCommand& command = invocation_.command;
        const bool encrypted = sort_.kind == FileKind::Encrypted;
        const bool inPackets = sort_.kind == FileKind::Signed;
        // -db is -b, and a signed message cannot be shown, so b and m drop d, as in PGP.
        if (inPackets && command.leaveSignature && !command.separate && !command.more) {
            return LeaveSignature();
        }
        // The signature can be split off only from a message signed in packets. With separate set
        // on an encrypted or clear-signed message this stays false, and the user is told below
        // that the signature is checked instead.
        const bool splitting = inPackets && command.separate && !command.more;
        if (!splitting && (command.leaveSignature || command.separate)) {
            invocation_.console.Say(Translatable(
                "pgp: gpg1 cannot keep the signature of this PGP 2.x message apart from its "
                "text; the message is decrypted and its signature checked instead."));
        }
        // Only an encrypted message needs a pass phrase, which gpg1 asks on the terminal.
        const RunResult run = gpg1_.ReadWithStatus(
            {"--decrypt", "--output", Out().string(), "--", FileWord(input_)},
            encrypted || conventional_ ? Gpg1Asks::PassPhrase : Gpg1Asks::Nothing);
        // Comes before the status is judged, so that a run the user broke off is not reported as a
        // bad message.
        StopIfInterrupted(run);
        // Reported before the run's own result is looked at, so the user sees what was found about
        // the signatures even when the message then fails.
        const bool signaturesGood = ReportSignatures(invocation_.console, rings_, run.status);
        if (!run.ok() || !signaturesGood) {
            throw PgpFailure(FailureCode(signaturesGood), FailureText(run.status));
        }
        if (encrypted) {
            // PGP 2.x encryption carries no modification check, so a successful decryption does
            // not show that the text is unchanged.
            SayNoIntegrity(invocation_.console);
        }
        if (sort_.kind == FileKind::ClearSigned) {
            DropClearSignedFraming(Out());
        }
        // Only a message gpg1 read whole: gpgsplit writes without end what it uncompresses from
        // a compressed packet that is cut short.
        const std::optional<fs::path> signature = splitting ? SplitOffSignatures() : std::nullopt;
        const auto stored = PlaintextName(run.status);
        return DeliverPlainText(invocation_.console, command, input_, folder_,
                                {Out(), stored, stored == kConsoleName, signature});
    }

    // Unlike Decrypt this writes no file and returns SignatureCheck for a bad signature instead of
    // throwing. The signature file goes before the text, the order gpg expects for --verify.
    ExitCode CheckDetached() {
        const std::string text = SignedTextFor(invocation_.console, input_);
        const RunResult run =
            gpg1_.ReadWithStatus({"--verify", "--", FileWord(input_), FileWord(text)});
        StopIfInterrupted(run);
        const bool good = ReportSignatures(invocation_.console, rings_, run.status);
        return run.ok() && good ? ExitCode::Ok : ExitCode::SignatureCheck;
    }

  private:
    // The one path where the steps meet: gpg1 or LeaveSignature writes it, the split works beside
    // it, and DeliverPlainText gets it. It lies in folder_, so delivery has to happen while this
    // object lives.
    fs::path Out() const { return folder_.File("out"); }

    // The message's own packets, without armour; nothing in them is decrypted.
    fs::path SignedPackets(const fs::path& into) {
        return PacketsOf(invocation_.gpg, input_, sort_.armored, into, ExitCode::SignatureCheck);
    }

    // gpg1 is not run here, so the signature is not checked; the packets are delivered with the
    // signature still in them.
    ExitCode LeaveSignature() {
        invocation_.console.Say(
            Translatable("This file has a signature, which will be left in place."));
        SignedPackets(Out());
        return DeliverPlainText(invocation_.console, invocation_.command, input_, folder_, {Out()});
    }

    // The signature packets, split off with gpgsplit until no compressed packet is left.
    std::optional<fs::path> SplitOffSignatures() {
        // A missing gpgsplit does not stop the work: Decrypt has already had the signature checked
        // and delivers the text without a signature file.
        if (FindProgram("gpgsplit").empty()) {
            invocation_.console.Say(
                Translatable("pgp: cannot store the signature separately (gpgsplit missing); it is "
                             "checked instead."));
            return std::nullopt;
        }
        // The pgp:: is needed: without it the name would find this member function, which takes no
        // arguments, and not the free function that does the splitting.
        return pgp::SplitOffSignatures(SignedPackets(folder_.File("inner")), Out(), folder_);
    }

    // A bad signature comes before all else. Then a conventional message gives Decryption, one
    // encrypted to a key gives RsaDecryption, and a signed one gives failure_, which the
    // constructor set to SignatureCheck.
    ExitCode FailureCode(bool signaturesGood) const {
        if (!signaturesGood) {
            return ExitCode::SignatureCheck;
        }
        if (conventional_) {
            return ExitCode::Decryption;
        }
        return sort_.kind == FileKind::Encrypted ? ExitCode::RsaDecryption : failure_;
    }

    std::string FailureText(const std::string& status) const {
        // For a conventional message, having been asked for a pass phrase and then failing is
        // taken as a wrong one, even without a BadPassphrase status. This test comes before the
        // one for a missing secret key.
        if (HasStatus(status, Status::BadPassphrase) ||
            (conventional_ && HasStatus(status, Status::NeedPassphraseSym))) {
            return "Error:  Bad pass phrase.";
        }
        if (HasStatus(status, Status::NoSeckey)) {
            return "You do not have the secret key needed to decrypt this file.";
        }
        return Translatable("pgp: gpg1 did not succeed; no output was written.");
    }

    Invocation& invocation_;
    std::string input_;
    FileSort sort_;
    // A reference, not a copy: the caller's rings must outlive this object, as the local ones in
    // OpenOldData and WithOldSignerRetry do.
    const OldRings& rings_;
    bool conventional_;
    ExitCode failure_;
    Gpg1 gpg1_;
    PrivateFolder folder_;
};

// The lookup gives a null pointer for an unknown key, which counts as no. An empty list of IDs is
// never a match.
bool AnyIn(const std::vector<std::uint64_t>& ids,
           const std::function<const OldKey*(std::uint64_t)>& find) {
    return std::any_of(ids.begin(), ids.end(), [&](std::uint64_t id) { return find(id); });
}

// The signers a signed message names, from gpg 2.2's packet listing; the message is not
// encrypted, so nothing is decrypted to list it.
std::vector<std::uint64_t> ListedSigners(const Invocation& invocation, const std::string& input) {
    const RunResult listing = invocation.gpg.Read({"--list-packets", "--", input});
    std::vector<std::uint64_t> signers;
    constexpr std::string_view kKeyId = "keyid ";
    std::size_t at = 0;
    while ((at = listing.output.find(kKeyId, at)) != std::string::npos) {
        at += kKeyId.size();
        // Takes the 16 hex digits after each "keyid ". Anything that does not parse as a long key
        // ID is passed over, and a signer listed twice does no harm, since the list is only
        // searched for a match.
        if (const auto id = ParseLongKeyId(std::string_view(listing.output).substr(at, 16))) {
            signers.push_back(*id);
        }
    }
    return signers;
}

// The signers of a clear-signed text, from the armoured signature at its end.
std::vector<std::uint64_t> ClearSigners(const std::string& input) {
    constexpr std::uintmax_t kTail = 1 << 16;
    std::error_code ec;
    const auto size = fs::file_size(input, ec);
    if (ec) {
        return {};
    }
    std::ifstream in(input, std::ios::binary);
    // Reads at most the last 65536 bytes: a file of 100000 bytes is read from 34464, a shorter one
    // from the start. An armoured signature that begins before that point is not found.
    in.seekg(static_cast<std::streamoff>(size > kTail ? size - kTail : 0));
    const std::string tail{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The last marker is wanted, because the signed text may itself quote an earlier signature.
    const auto begin = tail.rfind("-----BEGIN PGP SIGNATURE-----");
    if (begin == std::string::npos) {
        return {};
    }
    return SignersOfSignature(std::string_view(tail).substr(begin));
}

}  // namespace

// Sorts by kind of file and gives nothing unless an old key or old format is found, so that the
// caller can go on with GnuPG. The rings are read in each branch only once the cheaper tests have
// passed.
std::optional<ExitCode> OpenOldData(Invocation& invocation, const std::string& input,
                                    const FileSort& sort) {
    if (sort.kind == FileKind::Keys) {
        const auto keys = OldKeysInFile(input);
        if (keys.empty()) {
            return std::nullopt;
        }
        return OfferOldKeyFile(invocation, input, keys);
    }
    const std::string head = ReadHead(input);
    if (sort.kind == FileKind::DetachedSignature) {
        const OldRings rings = DefaultOldRings();
        if (rings.Empty() ||
            !AnyIn(SignersOfSignature(head), [&](std::uint64_t id) { return rings.Find(id); })) {
            return std::nullopt;
        }
        return OldMessage(invocation, input, sort, rings, false).CheckDetached();
    }
    if (sort.kind == FileKind::ClearSigned) {
        const OldRings rings = DefaultOldRings();
        // The whole file is searched, not the head, because a clear-signed text has its signature
        // at the end.
        if (rings.publicKeys.empty() ||
            !AnyIn(ClearSigners(input), [&](std::uint64_t id) { return rings.Find(id); })) {
            return std::nullopt;
        }
        return OldMessage(invocation, input, sort, rings, false).Decrypt();
    }
    if (sort.kind != FileKind::Encrypted && sort.kind != FileKind::Signed) {
        return std::nullopt;
    }
    const MessageKeys named = KeysNamedIn(BinaryPackets(head));
    // A conventional message names no key, so it goes to gpg1 without a look in the rings, even
    // when they are empty.
    if (named.oldConventional) {
        const OldRings rings = DefaultOldRings();
        return OldMessage(invocation, input, sort, rings, true).Decrypt();
    }
    if (named.recipients.empty() && named.signers.empty()) {
        return std::nullopt;
    }
    const OldRings rings = DefaultOldRings();
    // Decrypting needs the secret key, checking only the public one. A message encrypted to a key
    // that is in the old public ring alone therefore gives nothing here.
    const bool old =
        sort.kind == FileKind::Encrypted
            ? AnyIn(named.recipients, [&](std::uint64_t id) { return rings.FindSecret(id); })
            : AnyIn(named.signers, [&](std::uint64_t id) { return rings.Find(id); });
    if (!old) {
        return std::nullopt;
    }
    return OldMessage(invocation, input, sort, rings, false).Decrypt();
}

ExitCode WithOldSignerRetry(Invocation& invocation, const std::string& input, const FileSort& sort,
                            const std::function<ExitCode()>& decrypt) {
    // Only signed messages get a second try; for every other kind the result or failure of decrypt
    // passes through unchanged.
    if (sort.kind != FileKind::Signed) {
        return decrypt();
    }
    try {
        return decrypt();
    } catch (const PgpFailure& failure) {
        // When the user broke off the work, starting gpg1 would carry on against their wish.
        if (failure.code() == ExitCode::Interrupted) {
            throw;
        }
        const OldRings rings = DefaultOldRings();
        // Without an old signer the bare throw passes on the first failure with its own code and
        // text. Once gpg1 takes over, its result or failure replaces the first one.
        if (rings.publicKeys.empty() || !AnyIn(ListedSigners(invocation, input),
                                               [&](std::uint64_t id) { return rings.Find(id); })) {
            throw;
        }
        // A failure can come with an empty text, and printing that would only leave a blank line.
        if (*failure.what() != '\0') {
            invocation.console.Say(failure.what());
        }
        invocation.console.Say(TranslatedForm(
            "pgp: the signer's key is in the PGP 2.x key ring '%1'; gpg1 checks the message.",
            {rings.publicRing.string()}));
        return OldMessage(invocation, input, sort, rings, false).Decrypt();
    }
}

bool OldRingHoldsSigner(const std::vector<std::string>& keyIds) {
    const OldRings rings = DefaultOldRings();
    return std::any_of(keyIds.begin(), keyIds.end(), [&](const std::string& keyId) {
        // An ID that does not parse is no match rather than an error, and it must be tested before
        // it is dereferenced. An empty list gives false.
        const auto id = ParseLongKeyId(keyId);
        return id && rings.Find(*id);
    });
}

}  // namespace tarn::pgp
