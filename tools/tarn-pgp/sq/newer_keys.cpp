// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/sq/newer_keys.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <iterator>
#include <set>

#include "invocation/ascii_case.h"
#include "messages/translatable.h"
#include "platform/message_catalogue.h"
#include "tarn-pgp/gnupg/add_key_report.h"
#include "tarn-pgp/gnupg/gpg_output.h"
#include "tarn-pgp/gnupg/recipients.h"
#include "tarn-pgp/gnupg/rings.h"
#include "tarn-pgp/output/made_file.h"
#include "tarn-pgp/output/output_names.h"
#include "tarn-pgp/sq/sq_program.h"
#include "tarn-pgp/terminal/questions.h"

namespace tarn::pgp {

namespace fs = std::filesystem;

namespace {

// Keeps the keys GnuPG cannot read in sq's store and gives them PGP's key ring operations: adding,
// listing, extracting and removing. Certificates are found by reading the store's files directly,
// leaving out those GnuPG also has, while imports, exports and secret keys go through sq. A key
// file passes through PartKeyFile first, which splits it into sq's share and GnuPG's; AddNewerKeys
// needs that result, as it writes its import files into the folder made there. Functions that
// return an optional give nothing when no newer key is concerned, so the caller can go on with
// GnuPG.
std::string ReadWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool SqCanRead() {
    return SqHere().kind == SqOnMachine::Kind::Capable;
}

std::string StoreName() {
    return TranslatedForm("Key ring: '%1' (newer OpenPGP format, kept by sq)",
                          {FullName(Sq::CertStore())});
}

std::string KeyName(const NewerKey& key) {
    return key.keyId + " \"" + key.FirstUserId() + "\"";
}

// Dates are in UTC, so a key shows the same day in every time zone; 0 gives 1970/01/01. The text
// takes 10 characters and a terminator, which fits the buffer.
std::string PgpDate(std::uint32_t seconds) {
    const std::time_t time = seconds;
    std::tm parts{};
    gmtime_r(&time, &parts);
    char text[16];
    std::strftime(text, sizeof text, "%Y/%m/%d", &parts);
    return text;
}

// PGP's listing line: "pub   255/50EDC28712E59C3E 2027/01/04 Carol <carol@example.org>", a
// key ID of 16 digits, as the newer keys have no short one.
std::vector<std::string> KeyLines(const NewerKey& key, bool secret) {
    std::string bits = std::to_string(key.bits);
    // Pads to a width of five, so 255 becomes "  255"; the test keeps the unsigned subtraction
    // from wrapping when there are more than five digits.
    bits.insert(0, bits.size() < 5 ? 5 - bits.size() : 0, ' ');
    const std::string start = std::string(secret ? "sec" : "pub") + " " + bits + "/" + key.keyId +
                              " " + PgpDate(key.created) + " ";
    std::vector<std::string> lines = {start + key.FirstUserId()};
    // Further user IDs stand under the first, indented by the width of what precedes it: 38
    // columns with a 16-digit key ID.
    for (std::size_t i = 1; i < key.userIds.size(); ++i) {
        lines.push_back(std::string(start.size(), ' ') + key.userIds[i].text);
    }
    return lines;
}

constexpr const char* kListingHeader = "Type  Bits/KeyID            Date       User ID";

std::string Grouped(const std::string& fingerprint) {
    std::string grouped;
    // The last group may be shorter, as substr stops at the end: "ABCDEF" gives "ABCD EF".
    for (std::size_t i = 0; i < fingerprint.size(); i += 4) {
        grouped += (i > 0 ? " " : "") + fingerprint.substr(i, 4);
    }
    return grouped;
}

// gpg's reading of a name, as PGP's: a key ID or fingerprint ("0x" and hex digits, its end),
// else a part of a user ID in any case.
bool Matches(const NewerKey& key, const std::string& userId) {
    // An empty name or "*" matches every key, so callers that act on a single key must rule these
    // out themselves if they are not meant.
    if (userId.empty() || userId == "*") {
        return true;
    }
    const std::string lower = LowerAscii(userId);
    // A bare "0x" has no digits to compare and falls through to the search in the user IDs.
    if (lower.starts_with("0x") && lower.size() > 2) {
        const std::string hex = LowerAscii(lower.substr(2));
        // Both are tested because a version 6 key ID is the beginning of the fingerprint, not its
        // end. 0x12E59C3E finds key ID 50EDC28712E59C3E by its last eight digits.
        return LowerAscii(key.fingerprint).ends_with(hex) || LowerAscii(key.keyId).ends_with(hex) ||
               LowerAscii(key.keyId) == hex;
    }
    // A key without user IDs is not found here, only by its hex digits or by a name that matches
    // everything.
    return std::any_of(key.userIds.begin(), key.userIds.end(), [&](const KeyUserId& id) {
        return LowerAscii(id.text).find(lower) != std::string::npos;
    });
}

// The fingerprints GnuPG's own ring holds.
std::set<std::string> GnupgFingerprints(const Gpg& gpg) {
    std::set<std::string> fingerprints;
    for (const ListedKey& key : MatchingKeys(gpg, {}, "")) {
        fingerprints.insert(key.fingerprint);
    }
    return fingerprints;
}

// The certificates of sq's store that GnuPG's ring lacks, in fingerprint order.
std::vector<NewerKey> StoreKeys(const Gpg& gpg) {
    std::vector<NewerKey> keys;
    std::error_code ec;
    const fs::path store = Sq::CertStore();
    // A user who has never used sq has no such folder; that counts as an empty store, not as an
    // error.
    if (!fs::is_directory(store, ec)) {
        return keys;
    }
    std::vector<fs::path> files;
    for (const auto& folder : fs::directory_iterator(store, ec)) {
        const std::string name = folder.path().filename().string();
        // Certificates lie in subfolders with names of two characters; everything else at the top
        // level is passed over.
        if (name.size() != 2 || !folder.is_directory(ec)) {
            continue;  // the lock, the trust root and sq's caches
        }
        for (const auto& file : fs::directory_iterator(folder.path(), ec)) {
            if (file.is_regular_file(ec)) {
                files.push_back(file.path());
            }
        }
    }
    // Directory order is unspecified. Sorting makes the first match the same on each run, which
    // matters to extracting and removing, as they take the first.
    std::sort(files.begin(), files.end());
    // Asked once for the whole store, so gpg is not run again for each certificate.
    const std::set<std::string> gnupg = GnupgFingerprints(gpg);
    for (const fs::path& file : files) {
        // One file may yield several keys or none, and each is tested against GnuPG's ring by
        // itself.
        for (NewerKey& key : ReadNewerKeys(ReadWhole(file))) {
            if (!gnupg.contains(key.fingerprint)) {
                keys.push_back(std::move(key));
            }
        }
    }
    return keys;
}

// Gives the first user ID of the known key with this key ID, or PGP's words for a signer it has no
// key for.
std::string Signer(const std::vector<NewerKey>& known, const std::string& keyId) {
    for (const NewerKey& key : known) {
        if (key.keyId == keyId) {
            return key.FirstUserId();
        }
    }
    return "(Unknown signator, can't be checked)";
}

// The keys a user ID matches in sq's store, GnuPG's ring left out.
std::vector<NewerKey> MatchingStoreKeys(const Invocation& invocation, const std::string& userId) {
    return NewerKeysMatching(invocation.gpg, userId);
}

}  // namespace

// Reads the store and GnuPG's ring afresh on each call, so the result reflects imports and
// removals made just before, at the cost of a gpg run.
std::vector<NewerKey> NewerKeysMatching(const Gpg& gpg, const std::string& userId) {
    std::vector<NewerKey> matching;
    for (NewerKey& key : StoreKeys(gpg)) {
        if (Matches(key, userId)) {
            matching.push_back(std::move(key));
        }
    }
    return matching;
}

// Returns the lines instead of printing them, so the caller can follow them with its question; the
// empty strings are blank lines around the two paragraphs.
std::vector<std::string> UncertifiedNewerKeyLines(const NewerKey& key) {
    std::vector<std::string> lines = {"", "Key for user ID: " + key.FirstUserId(),
                                      std::to_string(key.bits) + "-bit key, Key ID " + key.keyId +
                                          ", created " + PgpDate(key.created),
                                      ""};
    for (std::string& line : TrustWarning('-', key.FirstUserId())) {
        lines.push_back(std::move(line));
    }
    lines.push_back("");
    return lines;
}

// There are three outcomes. Without newer keys, forGnupg stays the original file and no folder is
// made. In a mixed file, forGnupg names a new file with only the keys GnuPG can read. If all keys
// are newer, forGnupg is empty, which callers take to mean that gpg has nothing to do.
KeyFileParts PartKeyFile(Console& console, const std::string& keyFile) {
    KeyFileParts parts;
    parts.forGnupg = keyFile;
    parts.all = ReadNewerKeys(PacketsOfFile(ReadWhole(keyFile)));
    if (std::none_of(parts.all.begin(), parts.all.end(),
                     [](const NewerKey& key) { return key.gnupgCannotRead; })) {
        return parts;
    }
    // Owned by the returned parts, since forGnupg may point into it and AddNewerKeys puts its
    // import files there.
    parts.folder = std::make_unique<PrivateFolder>(console, fs::temp_directory_path());
    std::string rest;
    for (const NewerKey& key : parts.all) {
        if (key.gnupgCannotRead) {
            parts.newer.push_back(key);
        } else {
            rest += key.packets;
        }
    }
    parts.forGnupg.clear();
    if (!rest.empty()) {
        const fs::path file = parts.folder->File("for-gnupg.pgp");
        // The unnamed stream is closed at the end of this statement, so the content is on file
        // before gpg is given the name.
        std::ofstream(file, std::ios::binary) << rest;
        parts.forGnupg = file.string();
    }
    return parts;
}

// Returns how many keys were new and how many were refused; keys already in the store count as
// neither. With one new, one known and one refused key the result is {1, 1}. If the keys are meant
// for a named ring file, or sq cannot be used, they are listed and all count as refused.
NewerKeysAdded AddNewerKeys(Invocation& invocation, const std::string& keyFile,
                            const KeyFileParts& parts, bool toOwnRing) {
    Console& console = invocation.console;
    const int all = static_cast<int>(parts.newer.size());
    if (parts.newer.empty()) {
        return {};
    }
    const std::string count = std::to_string(parts.newer.size()) + " key(s)";
    if (!toOwnRing) {
        console.Say(
            TranslatedForm("pgp: '%1' holds %2 key(s) of the newer OpenPGP format (RFC "
                           "9580), which go into sq's store, never into a key ring file; "
                           "they were not added:",
                           {keyFile, std::to_string(all)}));
        for (const NewerKey& key : parts.newer) {
            console.Say("  " + KeyName(key));
        }
        return {0, all};
    }
    if (!SqCanRead()) {
        console.Say(CannotReadLine("'" + keyFile + "' holds " + count +
                                       " in the newer OpenPGP format (RFC 9580: version 6 keys, "
                                       "secret keys protected with AEAD or Argon2), which were "
                                       "not added",
                                   true));
        for (const NewerKey& key : parts.newer) {
            console.Say("  " + KeyName(key));
        }
        return {0, all};
    }
    // What the store held for each key before the import, at the same index as parts.newer. It
    // must be read before sq runs, since afterwards a new key cannot be told from a known one.
    std::vector<std::optional<std::string>> before;
    std::string publicKeys;
    std::string secretKeys;
    for (const NewerKey& key : parts.newer) {
        const fs::path stored = Sq::CertStoreFile(key.fingerprint);
        before.push_back(Exists(stored) ? std::optional(ReadWhole(stored)) : std::nullopt);
        (key.secret ? secretKeys : publicKeys) += key.packets;
    }
    const Sq sq(invocation.console, invocation.gpg);
    console.Say(
        TranslatedForm("pgp: keys of the newer OpenPGP format (RFC 9580), which GnuPG "
                       "cannot read, go into sq's store; sq %1 adds them.",
                       {SqHere().version}));
    // Certificates and secret keys go in through different sq commands, so each kind is gathered
    // into its own file, certs.pgp or keys.pgp, and a kind with no keys is skipped.
    for (const auto& [packets, kind] :
         {std::pair{publicKeys, "cert"}, std::pair{secretKeys, "key"}}) {
        if (packets.empty()) {
            continue;
        }
        const fs::path file = parts.folder->File(std::string(kind) + "s.pgp");
        std::ofstream(file, std::ios::binary) << packets;
        const RunResult run = sq.Run({kind, "import", "--", file.string()});
        // A failed import is reported but does not end the operation, as some of the keys may have
        // gone in; the store is looked at below to find out.
        if (!run.ok()) {
            for (const std::string& reason : SqReasons(run.errors)) {
                console.Say(reason);
            }
        }
    }
    console.Say(StoreName());
    int added = 0;
    int known = 0;
    int refused = 0;
    for (std::size_t i = 0; i < parts.newer.size(); ++i) {
        const NewerKey& key = parts.newer[i];
        const fs::path stored = Sq::CertStoreFile(key.fingerprint);
        // The outcome is judged by the store, not by sq's exit status: a key whose file is absent
        // after the import was not taken.
        if (!Exists(stored)) {
            ++refused;
            console.Say(TranslatedForm("Not added (sq cannot use it): %1", {KeyName(key)}));
        } else if (const std::optional<std::string>& was = before[i]; !was) {
            ++added;
            console.Say(TranslatedForm("New key: %1", {KeyName(key)}));
        } else {
            ++known;
            // The key had a file before, so a difference in its octets means that the import
            // merged something into it.
            console.Say(
                ReadWhole(stored) != *was
                    ? TranslatedForm(
                          "Already in the key ring, new user IDs or signatures added: %1",
                          {KeyName(key)})
                    : TranslatedForm("Already in the key ring, unchanged: %1", {KeyName(key)}));
        }
    }
    console.Say(Translatable("Keyfile contains:"));
    console.Say(KeyCountLine(added));
    if (known > 0) {
        console.Say(KnownCountLine(known));
    }
    return {added, refused};
}

// The keys of the file that had a place to go: all of them if sq can take the newer ones and the
// user's own ring is meant, otherwise just those GnuPG can read.
std::vector<NewerKey> AddedKeys(const KeyFileParts& parts, bool toOwnRing) {
    if (SqCanRead() && toOwnRing) {
        return parts.all;
    }
    std::vector<NewerKey> added;
    std::copy_if(parts.all.begin(), parts.all.end(), std::back_inserter(added),
                 [](const NewerKey& key) { return !key.gnupgCannotRead; });
    return added;
}

void SayWhatLettersToOwnKeysNeed(Console& console, const std::vector<NewerKey>& keys) {
    for (const NewerKey& key : keys) {
        // Only the user's own keys matter here, and only those that ask senders for SEIPD version
        // 2; others are passed over silently.
        if (!key.secret || !key.asksForSeipdV2) {
            continue;
        }
        const std::string letters = "letters to your key " + KeyName(key) +
                                    " will come in the newer OpenPGP format (SEIPD version 2)";
        console.Say(SqCanRead() ? "pgp: " + letters +
                                      ", which GnuPG cannot read; tarn-pgp reads them through sq."
                                : CannotReadLine(letters, true));
    }
}

// Returns nothing if the file has no newer keys, before anything is printed. Otherwise it shows
// the contents, asks once for the whole file, and adds sq's share before handing GnuPG's share to
// addToGnupg.
std::optional<ExitCode> OfferNewerKeyFile(Invocation& invocation, const std::string& input,
                                          const AddToGnupg& addToGnupg) {
    const KeyFileParts parts = PartKeyFile(invocation.console, input);
    if (parts.newer.empty()) {
        return std::nullopt;
    }
    Console& console = invocation.console;
    console.Say(Translatable("File contains key(s).  Contents follow..."));
    // gpg lists its own share first, and only if there is one; the newer keys follow under PGP's
    // header.
    if (!parts.forGnupg.empty()) {
        invocation.gpg.Run({"--show-keys", "--", GpgFile(parts.forGnupg).word()});
    }
    console.Say(kListingHeader);
    for (const NewerKey& key : parts.newer) {
        for (const std::string& line : KeyLines(key, key.secret)) {
            console.Say(line);
        }
    }
    // Declining is a normal end, not a failure, so the exit code is Ok.
    if (!AskYesNo(console, texts::AddKeyFile(OwnRingName()))) {
        return ExitCode::Ok;
    }
    const NewerKeysAdded added = AddNewerKeys(invocation, input, parts, true);
    if (!parts.forGnupg.empty()) {
        addToGnupg(parts.forGnupg);
    }
    SayWhatLettersToOwnKeysNeed(console, AddedKeys(parts, true));
    // Fails only if every newer key was refused and GnuPG had no share. Of two newer keys, one
    // refused still gives Ok; both refused gives KeyRingAdd unless the file also held keys for
    // GnuPG.
    return added.refused < static_cast<int>(parts.newer.size()) || !parts.forGnupg.empty()
               ? ExitCode::Ok
               : ExitCode::KeyRingAdd;
}

// Returns the number of keys listed. With 0 nothing is printed, not even the header, so the caller
// can tell whether anything was found.
std::size_t ListNewerKeys(Invocation& invocation, const std::string& userId, bool secretOnly) {
    const PgpCommand& command = invocation.command;
    std::vector<NewerKey> keys = MatchingStoreKeys(invocation, userId);
    if (keys.empty()) {
        return 0;
    }
    const Sq sq(invocation.console, invocation.gpg);
    // The store's files are certificates, so sq has to be asked whether a secret key exists. A
    // secret listing without a usable sq therefore ends up empty, while a public one shows the
    // keys as they were read.
    if (secretOnly || SqCanRead()) {
        std::vector<NewerKey> listed;
        for (NewerKey& key : keys) {
            key.secret = SqCanRead() && sq.HoldsSecretKey(key.fingerprint);
            if (!secretOnly || key.secret) {
                listed.push_back(std::move(key));
            }
        }
        keys = std::move(listed);
    }
    if (keys.empty()) {
        return 0;
    }
    Console& console = invocation.console;
    console.Say(StoreName());
    console.Say(kListingHeader);
    const bool checking = command.operation == Operation::KeyCheck;
    // The whole store rather than the keys listed, because a signer need not match the user ID
    // asked for.
    const std::vector<NewerKey> known = StoreKeys(invocation.gpg);
    for (const NewerKey& key : keys) {
        const std::vector<std::string> lines = KeyLines(key, secretOnly);
        // Line i belongs to user ID i, so the signatures printed after it are those on that user
        // ID.
        for (std::size_t i = 0; i < lines.size(); ++i) {
            console.Say(lines[i]);
            if (!command.listSignatures && !checking) {
                continue;
            }
            for (const Certification& certification : key.userIds[i].certifications) {
                // Sixteen question marks take the place of a missing key ID and keep the columns
                // aligned.
                const std::string issuer =
                    certification.issuer.empty() ? std::string(16, '?') : certification.issuer;
                // Both markers are four characters wide. "sig?" says that the signature was not
                // checked here; a self-signature is shown under the key's own user ID without a
                // search.
                console.Say(
                    std::string(checking ? "sig?" : "sig ") + "      " + issuer + "  " +
                    (certification.self ? key.FirstUserId() : Signer(known, certification.issuer)));
            }
        }
        if (command.showFingerprint) {
            console.Say("          Key fingerprint = " + Grouped(key.fingerprint));
        }
    }
    if (checking) {
        console.Say(Translatable(
            "pgp: sq checks the signatures on these keys each time it uses them; tarn-pgp does not "
            "check them here (sig?)."));
    }
    return keys.size();
}

// Exports the first matching key to a file, armored or binary as the command asks. Returns nothing
// if the name is empty or "*", as that would pick an arbitrary key, or if sq's store has no match.
std::optional<ExitCode> ExtractNewerKey(Invocation& invocation, const std::string& userId,
                                        bool secret) {
    if (userId.empty() || userId == "*") {
        return std::nullopt;
    }
    const std::vector<NewerKey> keys = MatchingStoreKeys(invocation, userId);
    if (keys.empty()) {
        return std::nullopt;
    }
    const NewerKey& key = keys.front();
    if (!SqCanRead()) {
        throw PgpFailure(ExitCode::KeyRingExtract,
                         CannotReadLine("the key " + KeyName(key) +
                                        " is in sq's store, in the newer OpenPGP format"));
    }
    invocation.console.Say(TranslatedForm("Extracting from key ring: '%1', userid \"%2\".",
                                          {FullName(Sq::CertStore()), userId}));
    // The target name is settled before sq is run, so a user who gives none has caused no export.
    const std::string wanted = ExtractedKeyName(
        ArgumentOrAnswer(invocation, 1, texts::kExtractInto, ExitCode::KeyRingExtract),
        invocation.command.armor);
    const Sq sq(invocation.console, invocation.gpg);
    const auto make = [&](const fs::path& out) {
        // The export first goes into sq's folder in armored form; from there it is either copied
        // as it is or turned into binary.
        const fs::path armored = sq.folder().File("extracted.asc");
        RunResult run = sq.Run({secret ? "key" : "cert", "export", "--cert", key.fingerprint,
                                "--output", armored.string()});
        if (run.ok()) {
            if (invocation.command.armor) {
                fs::copy_file(armored, out);
            } else {
                // Overwrites the result of the export, so the one test below covers whichever
                // command ran last.
                run =
                    sq.Run({"packet", "dearmor", "--output", out.string(), "--", armored.string()});
            }
        }
        if (!run.ok()) {
            for (const std::string& reason : SqReasons(run.errors)) {
                invocation.console.Say(reason);
            }
            throw PgpFailure(ExitCode::KeyRingExtract, Translatable("pgp: sq did not succeed."));
        }
    };
    return DeliverKeyFile(invocation.console, wanted, make);
}

// Removes the first matching key, the secret part through sq if the user agrees, then the
// certificate by deleting its file. Returns nothing if sq's store has no match.
std::optional<ExitCode> RemoveNewerKey(Invocation& invocation, const std::string& userId) {
    const std::vector<NewerKey> keys = MatchingStoreKeys(invocation, userId);
    if (keys.empty()) {
        return std::nullopt;
    }
    const NewerKey& key = keys.front();
    Console& console = invocation.console;
    if (!SqCanRead()) {
        throw PgpFailure(ExitCode::KeyRingRemove,
                         CannotReadLine("the key " + KeyName(key) +
                                        " is in sq's store, in the newer OpenPGP format"));
    }
    const fs::path store = Sq::CertStore();
    console.Say(
        TranslatedForm("Removing from key ring: '%1', userid \"%2\".", {FullName(store), userId}));
    for (const std::string& line : KeyLines(key, false)) {
        console.Say(line);
    }
    // sq cannot drop one user ID, so with several the question is about the whole key, and a
    // refusal ends with an explanation. With a single user ID the simpler question below is asked
    // and a refusal ends without one.
    if (key.userIds.size() > 1 && !AskYesNo(console, texts::kRemoveWholeKey)) {
        throw PgpFailure(
            ExitCode::KeyRingRemove,
            Translatable("pgp: sq cannot remove a single user ID; nothing was removed."));
    }
    if (key.userIds.size() <= 1 && !AskYesNo(console, texts::kRemoveKey)) {
        return ExitCode::KeyRingRemove;
    }
    const Sq sq(invocation.console, invocation.gpg);
    // Asked while the key is still whole, before either part is deleted.
    const bool secret = sq.HoldsSecretKey(key.fingerprint);
    if (secret) {
        console.Say(texts::kAlsoInSecretRing);
    }
    // The secret key goes first: if sq fails here, the certificate is still in place and the
    // message that nothing was removed holds. Declining keeps the secret key but still goes on to
    // remove the certificate.
    if (secret && AskYesNo(console, texts::kAlsoSecretKey)) {
        const RunResult run = sq.Run({"key", "delete", "--cert", key.fingerprint});
        if (!run.ok()) {
            for (const std::string& reason : SqReasons(run.errors)) {
                console.Say(reason);
            }
            throw PgpFailure(ExitCode::KeyRingRemove,
                             Translatable("pgp: sq did not succeed; nothing was removed."));
        }
    }
    // sq has no command that removes a certificate: its file goes, under the store's lock, as
    // sq itself takes it.
    const int lock = ::open((store / "writelock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Waits until no other process holds the lock. flock is tried only on a file that was opened,
    // and the descriptor is closed only in that case.
    if (lock < 0 || ::flock(lock, LOCK_EX) != 0) {
        if (lock >= 0) {
            ::close(lock);
        }
        throw PgpFailure(
            ExitCode::KeyRingRemove,
            Translatable("pgp: sq's store cannot be locked; the key was not removed."));
    }
    // The form with an error code does not throw, so the close after it is reached and the lock is
    // released whether or not the removal succeeded.
    std::error_code ec;
    const bool removed = fs::remove(Sq::CertStoreFile(key.fingerprint), ec);
    ::close(lock);
    if (!removed) {
        throw PgpFailure(ExitCode::KeyRingRemove,
                         TranslatedForm("pgp: the key could not be removed: %1.", {ec.message()}));
    }
    console.Say(Translatable("Key removed from key ring."));
    return ExitCode::Ok;
}

}  // namespace tarn::pgp
