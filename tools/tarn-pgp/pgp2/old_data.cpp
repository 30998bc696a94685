/*
 * Decides whether a file, or a request to encrypt or sign, belongs to PGP 2.x keys, and if so has
 * gpg1 do the work and reports in PGP's words. An empty optional from OpenOldData or MakeOldData
 * means the data is not old and the caller carries on. OpenOldData finds the key IDs a file names,
 * looks them up in the old rings, and hands a match to a short-lived OldMessage. That object lets
 * gpg1 write into a private folder, reads its status lines, and places the text under its final
 * name after the signatures pass. MakeOldData goes the other way: it picks the keys, asks about
 * them, builds gpg1's arguments, then places the result and wipes the original if told to.
 */
#include "tarn-pgp/pgp2/old_data.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <fstream>

#include "tarn-pgp/gnupg/gpg_output.h"
#include "tarn-pgp/gnupg/recipients.h"
#include "tarn-pgp/gnupg/rings.h"
#include "tarn-pgp/operations/decrypt.h"
#include "tarn-pgp/output/output_names.h"
#include "tarn-pgp/output/private_folder.h"
#include "tarn-pgp/pgp2/gpg1.h"
#include "tarn-pgp/pgp2/old_helpers.h"
#include "tarn-pgp/pgp2/old_keys.h"
#include "tarn-pgp/pgp2/old_packets.h"
#include "tarn-pgp/pgp2/old_rings.h"
#include "tarn-pgp/terminal/questions.h"

namespace tarn::pgp {

namespace fs = std::filesystem;
using namespace old;

namespace {

// A bare name such as "a.pgp" has an empty parent path, which stands for the current folder; "."
// says so in a form that can be used as a folder.
fs::path FolderOf(const std::string& file) {
    const fs::path parent = fs::path(file).parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

// With input "mail/a.pgp", the name "b.txt" becomes "mail/b.txt". Joining paths lets an absolute
// right side win, so "/tmp/b.txt" typed at the save prompt stays as typed.
std::string BesideInput(const std::string& input, const std::string& name) {
    const fs::path parent = fs::path(input).parent_path();
    return parent.empty() ? name : (parent / name).string();
}

// The numbers are OpenPGP's digest algorithm IDs, as gpg reports them in its status lines. A
// number without a name here is still shown, so 10 gives "digest 10".
std::string DigestName(int algorithm) {
    switch (algorithm) {
        case 1:
            return "MD5";
        case 2:
            return "SHA-1";
        case 3:
            return "RIPEMD-160";
        case 8:
            return "SHA-256";
        default:
            return "digest " + std::to_string(algorithm);
    }
}

// The line PGP's users needed after reading old data: what it could not promise.
void SayNoIntegrity(Console& console) {
    console.Say(
        "pgp: this PGP 2.x message had no integrity protection: a change made to it would not "
        "have been noticed.");
}

// What gpg1's status lines say about the signatures it checked, in PGP's words; false when a
// signature was bad or could not be checked.
bool ReportSignatures(Console& console, const OldRings& rings, const std::string& status) {
    // A status without signature lines leaves this true, as for a message that is merely
    // encrypted. The result therefore says nothing about gpg1's own success, and both callers test
    // run.ok() as well.
    bool allGood = true;
    for (const auto& fields : StatusLines(status, "GOODSIG")) {
        // Field 0 of GOODSIG is the long key ID and the rest is the user ID, cut at its blanks;
        // the loop below joins the words from index 1 on. The same layout holds for BADSIG.
        const auto keyId = ParseLongKeyId(fields.empty() ? "" : fields[0]);
        const OldKey* key = keyId ? rings.Find(*keyId) : nullptr;
        std::string user;
        for (std::size_t i = 1; i < fields.size(); ++i) {
            user += (i > 1 ? " " : "") + fields[i];
        }
        console.Say("Good signature from user \"" + user + "\".");
        int digest = 0;
        for (const auto& valid : StatusLines(status, "VALIDSIG")) {
            // Counted from 0, field 7 of VALIDSIG is the digest algorithm: 1 there makes the
            // warning say MD5. With no VALIDSIG line the number stays 0 and the text reads "digest
            // 0".
            digest = Field(valid, 7);
        }
        std::string weak = "pgp: the signature is good but weak: " + DigestName(digest);
        // The size and version come from our own reading of the old ring, not from gpg1, so they
        // are left out when the key ID cannot be read or is not in the ring.
        if (key) {
            weak += " and a " + std::to_string(key->bits) + "-bit RSA key of version " +
                    std::to_string(key->version);
        }
        console.Say(weak + ", as PGP 2.x made them; neither is safe against forgery today.");
    }
    for (const auto& fields : StatusLines(status, "BADSIG")) {
        std::string user;
        for (std::size_t i = 1; i < fields.size(); ++i) {
            user += (i > 1 ? " " : "") + fields[i];
        }
        console.Say("WARNING: Bad signature, doesn't match file contents!");
        console.Say("Bad signature from user \"" + user + "\".");
        allGood = false;
    }
    // ERRSIG means the signature could not be checked, which counts as a failure just as a bad one
    // does. Its first field is the key ID; "?" stands in when that cannot be read.
    for (const auto& fields : StatusLines(status, "ERRSIG")) {
        const auto keyId = ParseLongKeyId(fields.empty() ? "" : fields[0]);
        console.Say("Key matching expected Key ID " + (keyId ? ShortKeyId(*keyId) : "?") +
                    " not found in file '" + rings.publicRing.string() + "'.");
        console.Say("WARNING: Can't find the right public key-- can't check signature integrity.");
        allGood = false;
    }
    return allGood;
}

// -m: the pager, then PGP's question whether to keep the text.
void RunPager(const fs::path& file) {
    std::vector<std::string> argv;
    const char* pager = std::getenv("PAGER");
    const std::string words = pager && *pager ? pager : "more";
    std::size_t at = 0;
    // PAGER is cut at blanks and tabs into separate arguments: "less -R" gives "less", "-R" and
    // then the file. Quotes get no special treatment. For the last word end is npos, so substr
    // takes the rest and the next search ends the loop.
    while ((at = words.find_first_not_of(" \t", at)) != std::string::npos) {
        const auto end = words.find_first_of(" \t", at);
        argv.push_back(words.substr(at, end - at));
        at = end;
    }
    argv.push_back(file.string());
    const RunResult run = RunProgram(argv);
    StopIfInterrupted(run);
    // Only a pager that could not be started is an error. The exit status of one that ran is
    // ignored, so leaving it early does not fail the operation.
    if (!run.started) {
        throw PgpFailure(ExitCode::UnknownFileError,
                         "pgp: cannot start the pager '" + argv.front() + "'.");
    }
}

// One PGP 2.x message, or a detached signature, opened by gpg1.
class OldMessage {
  public:
    // Members are initialised in the order they are declared: gpg1_ needs failure_, and folder_
    // needs input_. The parameter input has been moved from by then, so the list must use input_.
    OldMessage(Session& session, std::string input, const FileSort& sort, const OldRings& rings,
               bool conventional)
        : session_(session),
          input_(std::move(input)),
          sort_(sort),
          rings_(rings),
          conventional_(conventional),
          failure_(sort.kind == FileKind::Encrypted ? ExitCode::Decryption
                                                    : ExitCode::SignatureCheck),
          gpg1_(rings, session.command.quiet, failure_),
          folder_(FolderOf(input_)) {}

    ExitCode Decrypt() {
        const PgpCommand& command = session_.command;
        const bool encrypted = sort_.kind == FileKind::Encrypted;
        const bool inPackets = sort_.kind == FileKind::Signed;
        // -db is -b, and a signed message cannot be shown, so b and m drop d, as in PGP.
        if (inPackets && command.leaveSignature && !command.separate && !command.more) {
            return LeaveSignature();
        }
        // Filled only for a signed message whose signature is to be stored apart. It stays in the
        // private folder until the check has passed and the text is placed.
        std::optional<fs::path> signature;
        if (inPackets && command.separate && !command.more) {
            signature = SplitOffSignatures();
        } else if (command.leaveSignature || command.separate) {
            // Reached by encrypted and clear-signed messages, and by signed ones when the text is
            // to be shown with more. The options are dropped with a notice and the normal path
            // goes on.
            session_.console.Say(
                "pgp: gpg1 cannot keep the signature of this PGP 2.x message apart from its "
                "text; the message is decrypted and its signature checked instead.");
        }
        // The plain text goes to the private folder first, so nothing appears under its final name
        // before the signatures are judged. The "--" keeps an input name that starts with a dash
        // from being read as an option.
        const RunResult run =
            gpg1_.Read({"--status-fd", "3", "--decrypt", "--output", Out().string(), "--", input_},
                       WithStatus());
        StopIfInterrupted(run);
        const bool signaturesGood = ReportSignatures(session_.console, rings_, run.status);
        // Either sign of trouble is enough. The throw comes before Place, so text with a bad or
        // uncheckable signature is neither shown nor saved.
        if (!run.ok() || !signaturesGood) {
            throw PgpFailure(FailureCode(signaturesGood), FailureText(run.status));
        }
        if (encrypted) {
            SayNoIntegrity(session_.console);
        }
        // Place runs before the signature is written: if the text cannot be saved it throws, and
        // no signature file is left without its text.
        const ExitCode placed = Place(PlaintextName(run.status));
        if (signature) {
            const auto written = PlaceOutput(session_.console, *signature,
                                             PlainName(input_) + ".sig", ExistingName::Signature);
            // A signature that was not placed is passed over quietly, because the text is already
            // in place and its result stands.
            if (written) {
                session_.console.Say("Writing signature certificate to '" + written->string() +
                                     "'");
            }
        }
        return placed;
    }

    // Finds the signed text by taking the ending off the signature's name, or asks for it, then
    // has gpg1 verify the pair. A bad signature is returned as a code rather than thrown, since
    // ReportSignatures has already told the user.
    ExitCode CheckDetached() {
        std::string text = PlainName(input_);
        // When PlainName changes nothing, the name would point back at the signature itself, so
        // that counts as having no text, just like a file that does not exist.
        if (text == input_ || !Exists(text)) {
            session_.console.Say("File '" + input_ + "' has signature, but with no text.");
            text = AskLine(session_.console, texts::kSignedMaterial);
            if (text.empty()) {
                // An empty answer gives up the check. The message is empty because the line above
                // the question has already said what is wrong.
                throw PgpFailure(ExitCode::SignatureCheck, "");
            }
        }
        const RunResult run =
            gpg1_.Read({"--status-fd", "3", "--verify", "--", input_, text}, WithStatus());
        StopIfInterrupted(run);
        const bool good = ReportSignatures(session_.console, rings_, run.status);
        return run.ok() && good ? ExitCode::Ok : ExitCode::SignatureCheck;
    }

  private:
    // One fixed name shared by gpg1's output, the pager and PlaceOutput, so every step works on
    // the same file in the private folder.
    fs::path Out() const { return folder_.File("out"); }

    // The message's own packets, without armour; nothing in them is decrypted.
    fs::path SignedPackets(const fs::path& into) {
        // Armour is removed by GnuPG 2.2, not gpg1, as this needs no old key. A binary message is
        // simply copied. The target must not exist yet, because copy_file without options refuses
        // to overwrite.
        if (sort_.armored) {
            const RunResult run =
                session_.gpg.Run({"--dearmor", "--output", into.string(), "--", input_});
            StopIfInterrupted(run);
            if (!run.ok()) {
                throw PgpFailure(ExitCode::SignatureCheck, "pgp: gpg did not succeed.");
            }
            return into;
        }
        std::error_code ec;
        if (!fs::copy_file(input_, into, ec)) {
            throw PgpFailure(ExitCode::UnknownFileError,
                             "Cannot copy '" + input_ + "': " + ec.message());
        }
        return into;
    }

    // Saves the message with its signature still inside, as binary packets, under the plain name.
    // gpg1 is not run on this path, so the signature is not checked.
    ExitCode LeaveSignature() {
        session_.console.Say("This file has a signature, which will be left in place.");
        SignedPackets(Out());
        const auto placed = PlaceOutput(session_.console, Out(), PlainName(input_));
        if (!placed) {
            throw PgpFailure(ExitCode::UnknownFileError, "pgp: the plain text was not saved.");
        }
        session_.console.Say("Plaintext filename: " + placed->string());
        return ExitCode::Ok;
    }

    // The signature packets, split off with gpgsplit until no compressed packet is left.
    std::optional<fs::path> SplitOffSignatures() {
        if (FindProgram("gpgsplit").empty()) {
            session_.console.Say(
                "pgp: cannot store the signature separately (gpgsplit missing); it is "
                "checked instead.");
            // Nothing is returned rather than thrown, so Decrypt still opens the message and
            // checks its signature, but writes no .sig file.
            return std::nullopt;
        }
        // The qualifier is needed: an unqualified name would find this member function and not the
        // one in the namespace. "inner" is used so that "out" stays free for gpg1's plain text.
        return pgp::SplitOffSignatures(SignedPackets(folder_.File("inner")), folder_);
    }

    // The order matters. A bad signature wins over everything, so an encrypted message with a bad
    // signature inside gives SignatureCheck, not RsaDecryption. Signed and clear-signed messages
    // end at failure_, which the constructor set to SignatureCheck for them.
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
        // For a conventional message, a failure after gpg1 asked for the phrase is put down to a
        // wrong phrase even without a BAD_PASSPHRASE line. This test comes before NO_SECKEY, so a
        // status holding both lines is told as a wrong phrase.
        if (!StatusLines(status, "BAD_PASSPHRASE").empty() ||
            (conventional_ && !StatusLines(status, "NEED_PASSPHRASE_SYM").empty())) {
            return "Error:  Bad pass phrase.";
        }
        if (!StatusLines(status, "NO_SECKEY").empty()) {
            return "You do not have the secret key needed to decrypt this file.";
        }
        return "pgp: gpg1 did not succeed; no output was written.";
    }

    // Chooses between showing and saving from the name stored in the message. An empty optional
    // equals no name, so a message without one skips the first branch and is handled by the
    // options alone.
    ExitCode Place(const std::optional<std::string>& stored) {
        const PgpCommand& command = session_.command;
        Console& console = session_.console;
        if (stored == kConsoleName) {
            return Show(true, {});
        }
        if (command.more) {
            // The stored name is only a suggestion for the save prompt, and is offered only when
            // the original name was asked for.
            return Show(false, command.originalName && stored ? StoredNameTail(*stored) : "");
        }
        std::string wanted = PlainName(input_);
        // The name comes from whoever made the message, so just its tail is used, beside the
        // input. If the tail is empty, the name made from the input stands.
        if (command.originalName && stored && !StoredNameTail(*stored).empty()) {
            wanted = BesideInput(input_, StoredNameTail(*stored));
        }
        const auto placed = PlaceOutput(console, Out(), wanted);
        if (!placed) {
            throw PgpFailure(ExitCode::UnknownFileError, "pgp: the plain text was not saved.");
        }
        console.Say("Plaintext filename: " + placed->string());
        return ExitCode::Ok;
    }

    // Shows the text and then, unless it is for the user's eyes only, offers to keep it. Refusing
    // to look, refusing to save and giving no name all return Ok, because the message itself was
    // opened properly.
    ExitCode Show(bool eyesOnly, const std::string& storedName) {
        Console& console = session_.console;
        if (eyesOnly && !AskYesNo(console, texts::kEyesOnly, true)) {
            return ExitCode::Ok;
        }
        console.Say(texts::kPlaintextFollows);
        RunPager(Out());
        // The order of the test means that an eyes-only text is never followed by the question
        // whether to save it.
        if (eyesOnly || !AskYesNo(console, texts::kSavePermanently)) {
            return ExitCode::Ok;  // the private folder wipes the text
        }
        std::string prompt(texts::kSaveAs);
        if (!storedName.empty()) {
            prompt += "[" + storedName + "]: ";
        }
        std::string name = AskLine(console, prompt);
        // An empty answer accepts the name shown in brackets. With no such name either, nothing is
        // saved.
        if (name.empty()) {
            name = storedName;
        }
        if (name.empty()) {
            return ExitCode::Ok;
        }
        if (const auto placed = PlaceOutput(console, Out(), BesideInput(input_, name))) {
            console.Say("Plaintext filename: " + placed->string());
        }
        return ExitCode::Ok;
    }

    Session& session_;
    std::string input_;
    FileSort sort_;
    // Held by reference, so the rings must outlive this object. The callers keep them in a local
    // variable and use the object within a single statement.
    const OldRings& rings_;
    bool conventional_;
    // Used twice: gpg1_ is built with it, and FailureCode falls back on it.
    ExitCode failure_;
    Gpg1 gpg1_;
    PrivateFolder folder_;
};

// True when the lookup gives a key for at least one ID; an empty list gives false. The caller's
// lookup decides whether the public or the secret ring counts.
bool AnyIn(const std::vector<std::uint64_t>& ids,
           const std::function<const OldKey*(std::uint64_t)>& find) {
    return std::any_of(ids.begin(), ids.end(), [&](std::uint64_t id) { return find(id); });
}

// The signers a signed message names, from gpg 2.2's packet listing; the message is not
// encrypted, so nothing is decrypted to list it.
std::vector<std::uint64_t> ListedSigners(const Session& session, const std::string& input) {
    const RunResult listing = session.gpg.Read({"--list-packets", "--", input});
    std::vector<std::uint64_t> signers;
    constexpr std::string_view kKeyId = "keyid ";
    std::size_t at = 0;
    // Takes the 16 hex digits after each "keyid ". The same signer may be listed more than once,
    // which does no harm because the list is only searched for a match. If the listing gave no
    // output, the result is empty and no signer is found.
    while ((at = listing.output.find(kKeyId, at)) != std::string::npos) {
        at += kKeyId.size();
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
    // Only the last 65536 bytes are read: a file of 100000 bytes is read from offset 34464, a
    // shorter one from its start.
    in.seekg(static_cast<std::streamoff>(size > kTail ? size - kTail : 0));
    const std::string tail{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The search runs from the end, so a signature block quoted earlier in the text is not taken
    // for the real one.
    const auto begin = tail.rfind("-----BEGIN PGP SIGNATURE-----");
    if (begin == std::string::npos) {
        return {};
    }
    return SignersOfSignature(std::string_view(tail).substr(begin));
}

// Asked once for each key. gpg1, in its private home, cannot know whether a key encrypted to
// is certified, so PGP's warning about that comes with this question instead of gpg1 asking a
// second one.
bool AskToMakeOldData(Console& console, const OldKey& key, bool encryptingTo) {
    console.Say("Key for user ID \"" + ShownUserId(key) + "\" is a PGP 2.x key (" +
                std::to_string(key.bits) + "-bit RSA, version " + std::to_string(key.version) +
                ").");
    console.Say(std::string("What is ") + (encryptingTo ? "encrypted" : "signed") +
                " with it has no integrity protection, uses MD5 and IDEA, and a key this small "
                "can be broken today.");
    // A signing key comes from the user's own secret ring, so the warning about an uncertified key
    // is given only for keys that are encrypted to.
    if (encryptingTo) {
        for (const std::string& line : TrustWarning('-', ShownUserId(key))) {
            console.Say(line);
        }
    }
    return AskYesNo(console, "Are you sure you want to use this PGP 2.x key (y/N)? ");
}

// The PGP 2.x keys that gpg1 would encrypt to, each once, in the order named; none when every
// name is GnuPG's to handle.
std::vector<const OldKey*> OldRecipients(Session& session, const OldRings& rings) {
    const std::vector<std::string>& names = session.command.arguments;
    std::vector<const OldKey*> keys;
    bool anyOnlyOld = false;
    // Argument 0 is the file to encrypt, so the recipients start at 1.
    for (std::size_t i = 1; i < names.size(); ++i) {
        const OldKey* key = rings.Match(names[i]);
        if (!key) {
            continue;
        }
        // Two names for the same key give the same pointer into rings, so the user is asked about
        // it once. The pointers hold only as long as rings does.
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
            keys.push_back(key);
        }
        anyOnlyOld = anyOnlyOld || MatchingKeys(session.gpg, {}, names[i]).empty();
    }
    // One name that only the old rings know sends the whole message to gpg1. If A is in both
    // places and B only in the old ring, both keys are returned; with A alone the list is empty
    // and GnuPG encrypts.
    return anyOnlyOld ? keys : std::vector<const OldKey*>{};
}

// gpg1's words for the recipients: each name becomes the key ID of the key the user was asked
// about, so gpg1 takes that very key, without its own trust question. A name the old rings do
// not match as PGP did (gpg1 may still find it by its own rules) was not asked about, so then
// gpg1 keeps its question for every key.
std::vector<std::string> Gpg1RecipientWords(const std::vector<std::string>& names,
                                            const OldRings& rings) {
    std::vector<std::string> words;
    // The trust option covers the whole gpg1 run, not one recipient, so a single name without an
    // old key has to turn it off for the rest too.
    bool allAsked = true;
    for (std::size_t i = 1; i < names.size(); ++i) {
        const OldKey* key = rings.Match(names[i]);
        allAsked = allAsked && key != nullptr;
        // A matched name is replaced by "0x" and its long key ID; any other is passed on as typed.
        // That also happens when only the signer is an old key and none of the recipients is.
        words.insert(words.end(), {"--recipient", key ? "0x" + LongKeyId(key->keyId) : names[i]});
    }
    if (allAsked) {
        words.insert(words.begin(), {"--trust-model", "always"});
    }
    return words;
}

}  // namespace

// Sorts by the kind of file first, since each kind names its keys in a different place, and reads
// the rings only when they are needed. For messages and signatures, an empty result means that
// gpg1 has not been run and nothing has been asked.
std::optional<ExitCode> OpenOldData(Session& session, const std::string& input,
                                    const FileSort& sort) {
    if (sort.kind == FileKind::Keys) {
        const auto keys = OldKeysInFile(input);
        if (keys.empty()) {
            return std::nullopt;
        }
        return OfferOldKeyFile(session, input, keys);
    }
    const std::string head = ReadHead(input);
    if (sort.kind == FileKind::DetachedSignature) {
        const OldRings rings = DefaultOldRings();
        if (rings.Empty() ||
            !AnyIn(SignersOfSignature(head), [&](std::uint64_t id) { return rings.Find(id); })) {
            return std::nullopt;
        }
        return OldMessage(session, input, sort, rings, false).CheckDetached();
    }
    // The signature of a clear-signed text stands at its end, so the head read above is no help
    // and ClearSigners reads the tail of the file instead.
    if (sort.kind == FileKind::ClearSigned) {
        const OldRings rings = DefaultOldRings();
        if (rings.publicKeys.empty() ||
            !AnyIn(ClearSigners(input), [&](std::uint64_t id) { return rings.Find(id); })) {
            return std::nullopt;
        }
        return OldMessage(session, input, sort, rings, false).Decrypt();
    }
    if (sort.kind != FileKind::Encrypted && sort.kind != FileKind::Signed) {
        return std::nullopt;
    }
    const MessageKeys named = KeysNamedIn(BinaryPackets(head));
    // An old conventional message names no key, so there is nothing to look up: it goes to gpg1
    // even when the rings are empty.
    if (named.oldConventional) {
        const OldRings rings = DefaultOldRings();
        return OldMessage(session, input, sort, rings, true).Decrypt();
    }
    // The packets at the head name no key at all. For a signed message WithOldSignerRetry can
    // still find the signer later, from a full packet listing.
    if (named.recipients.empty() && named.signers.empty()) {
        return std::nullopt;
    }
    const OldRings rings = DefaultOldRings();
    // Opening an encrypted message takes the secret key, while checking a signature takes the
    // public one. A message to a key that is only in the old public ring is therefore not treated
    // as old.
    const bool old =
        sort.kind == FileKind::Encrypted
            ? AnyIn(named.recipients, [&](std::uint64_t id) { return rings.FindSecret(id); })
            : AnyIn(named.signers, [&](std::uint64_t id) { return rings.Find(id); });
    if (!old) {
        return std::nullopt;
    }
    return OldMessage(session, input, sort, rings, false).Decrypt();
}

// Catches only a PgpFailure that is thrown; a failing code returned by decrypt passes straight
// through. If gpg1 then fails too, its failure replaces the first.
ExitCode WithOldSignerRetry(Session& session, const std::string& input, const FileSort& sort,
                            const std::function<ExitCode()>& decrypt) {
    if (sort.kind != FileKind::Signed) {
        return decrypt();
    }
    try {
        return decrypt();
    } catch (const PgpFailure& failure) {
        // An interruption is the user's wish to stop, so it must not start a second program.
        if (failure.code() == ExitCode::Interrupted) {
            throw;
        }
        const OldRings rings = DefaultOldRings();
        if (rings.publicKeys.empty() || !AnyIn(ListedSigners(session, input),
                                               [&](std::uint64_t id) { return rings.Find(id); })) {
            throw;
        }
        // The first failure will not reach the caller any more, so its text is shown here before
        // gpg1 takes over.
        if (*failure.what() != '\0') {
            session.console.Say(failure.what());
        }
        session.console.Say("pgp: the signer's key is in the PGP 2.x key ring '" +
                            rings.publicRing.string() + "'; gpg1 checks the message.");
        return OldMessage(session, input, sort, rings, false).Decrypt();
    }
}

// Returns nothing while it is still unclear whether an old key is involved. Once a question has
// been asked it returns a code or throws, so a refusal does not let GnuPG try the same request.
std::optional<ExitCode> MakeOldData(Session& session) {
    const PgpCommand& command = session.command;
    const bool encrypting = command.operation == Operation::Encrypt;
    const bool signing = command.operation == Operation::Sign || command.sign;
    const std::string input = session.Argument(0);
    if (input.empty() || !Exists(input)) {
        return std::nullopt;
    }
    const OldRings rings = DefaultOldRings();
    if (rings.Empty()) {
        return std::nullopt;
    }
    std::vector<const OldKey*> asked;
    if (encrypting) {
        asked = OldRecipients(session, rings);
    }
    // Fixed before a signer can be added to the list, because it decides whether the questions
    // speak of encrypting or signing.
    const bool toOldKeys = !asked.empty();
    // The signer is considered only when no recipient has already led to gpg1, and only when named
    // explicitly, found in the old secret ring and not matched by GnuPG.
    if (!toOldKeys && signing && command.signer && rings.MatchSecret(*command.signer) &&
        MatchingKeys(session.gpg, {}, *command.signer, true).empty()) {
        asked.push_back(rings.MatchSecret(*command.signer));
    }
    if (asked.empty()) {
        return std::nullopt;
    }
    // The last case is conventional encryption that is also signed with an old key. The same code
    // serves for a refused question and for a failed gpg1.
    const ExitCode failure = command.operation == Operation::Sign ? ExitCode::Signature
                             : encrypting                         ? ExitCode::RsaEncryption
                                                                  : ExitCode::Encryption;
    // All questions come before gpg1 is started, so a no to the last key still leaves nothing
    // behind.
    for (const OldKey* key : asked) {
        if (!AskToMakeOldData(session.console, *key, toOldKeys)) {
            session.console.Say("pgp: nothing was made.");
            return failure;
        }
    }
    std::vector<std::string> words = {"--pgp2"};
    if (command.armor) {
        words.push_back("--armor");
    }
    if (command.signer && signing) {
        words.insert(words.end(), {"--local-user", *command.signer});
    }
    if (command.operation == Operation::Sign) {
        words.push_back(command.separate ? "--detach-sign" : "--sign");
    } else {
        words.push_back(encrypting ? "--encrypt" : "--symmetric");
        if (signing) {
            words.push_back("--sign");
        }
        if (encrypting) {
            const auto recipients = Gpg1RecipientWords(command.arguments, rings);
            words.insert(words.end(), recipients.begin(), recipients.end());
        }
    }
    const Gpg1 gpg1(rings, command.quiet, failure);
    PrivateFolder folder(FolderOf(input));
    const fs::path out = folder.File("out");
    // These must come last: "--" ends the options, and what follows is taken as a file name.
    words.insert(words.end(), {"--output", out.string(), "--", input});
    const RunResult run = gpg1.Write(words);
    StopIfInterrupted(run);
    if (!run.ok()) {
        throw PgpFailure(failure, "pgp: gpg1 did not succeed; no output was written.");
    }
    // Set up before the output is placed but used after it. If placing fails, the throw below
    // comes first and the original is not wiped.
    std::optional<OriginalForWipe> original;
    if (command.wipe) {
        original.emplace(input, folder);
    }
    // Armour decides before the kind of output does: an armoured detached signature gets .asc, and
    // only a binary one gets .sig.
    const std::string wanted = WithExtension(input, command.armor                     ? ".asc"
                                                    : command.separate && !encrypting ? ".sig"
                                                                                      : ".pgp");
    const auto placed = PlaceOutput(session.console, out, wanted);
    if (!placed) {
        throw PgpFailure(ExitCode::UnknownFileError, "pgp: no output was written.");
    }
    session.console.Say(
        (command.operation == Operation::Sign ? "Signature file: " : "Ciphertext file: ") +
        placed->string());
    // The new file is already in place and stays there when the wipe fails; the code tells the
    // caller that the original may remain.
    if (original && !original->Wipe(session.console, *placed)) {
        return ExitCode::UnknownFileError;
    }
    return ExitCode::Ok;
}

std::string OldDataHelp() {
    return "\nPGP 2.x data (version 3 RSA keys, IDEA, MD5) is read through gpg1 (Debian package\n"
           "gnupg1), with the rings $PGPPATH/pubring.pgp and secring.pgp, else ~/.pgp/, or a ring\n"
           "named as above: decrypting (-d, -p, -m, -b: decrypt and check), checking signatures,\n"
           "conventional IDEA messages, -kv, -kvv, -kc, -kx, and -ka into the old public ring.\n"
           "gpg1 asks for the pass phrase on the terminal. Reading never changes a ring. New PGP\n"
           "2.x data (-e to, -s with a version 3 key) is made with gpg1 --pgp2, only after a\n"
           "question for each key: it has no integrity protection, uses MD5, and its keys are\n"
           "small.\n";
}

}  // namespace tarn::pgp
