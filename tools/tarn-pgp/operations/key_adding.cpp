// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/operations/key_adding.h"

#include <algorithm>
#include <optional>
#include <set>

#include "messages/translatable.h"
#include "tarn-pgp/gnupg/add_key_report.h"
#include "tarn-pgp/gnupg/gpg_output.h"
#include "tarn-pgp/gnupg/message_kinds.h"
#include "tarn-pgp/gnupg/signatures.h"
#include "tarn-pgp/operations/key_ring.h"
#include "tarn-pgp/output/output_names.h"
#include "tarn-pgp/output/private_folder.h"
#include "tarn-pgp/pgp2/pgp2.h"
#include "tarn-pgp/sq/sq.h"

namespace tarn::pgp {

namespace fs = std::filesystem;

namespace {

constexpr const char* kNotRevoked =
    Translatable("pgp: the revocation certificate was not applied; no key was revoked.");

// The keys of `keyFile` (the given file or the part of it GnuPG reads) added to the ring by gpg;
// gives how many were new.
int ImportIntoGnupg(Invocation& invocation, const std::string& keyFile, const KeyRing& ring) {
    std::vector<std::string> words = RingOptions(ring);
    if (ring.IsFile()) {
        // Importing into another ring must not reset the user's trust in these keys.
        words.insert(words.end(), {"--import-options", "keep-ownertrust"});
    }
    // A revocation certificate is a lone signature; gpg imports it only without the armour
    // of a signature ("BEGIN PGP SIGNATURE", as other programs write it).
    const std::string head = ReadHead(keyFile);
    const FileSort sort = SortFile(head, fs::file_size(keyFile));
    const bool revocation = IsRevocationCertificate(sort, head);
    std::optional<PrivateFolder> dearmored;
    std::string imported = keyFile;
    if (revocation && sort.armored) {
        dearmored.emplace(invocation.console, fs::temp_directory_path());
        imported = PacketsOf(invocation.gpg, keyFile, true, dearmored->File("revocation"),
                             ExitCode::KeyRingAdd)
                       .string();
    }
    const GpgFile file(imported);
    const std::vector<std::string> import = ImportWords(file.word());
    words.insert(words.end(), import.begin(), import.end());
    std::vector<ListedKey> inFile = KeysInFile(invocation.gpg, keyFile);
    // A revocation certificate written as a key block (as sq 1.x does): keys revoked, with no
    // user ID.
    const bool revocationBlock =
        !inFile.empty() && std::all_of(inFile.begin(), inFile.end(), [](const ListedKey& key) {
            return key.validity == 'r' && key.userIds.empty();
        });
    const std::set<std::string> revokedBefore =
        RevokedInRing(invocation.gpg, RingOptions(ring), inFile);
    const RunResult run = invocation.gpg.RunWithStatus(words);
    StopIfInterrupted(run);
    if (revocation && run.started && RevocationCount(run.status) == 0 &&
        !(run.ok() && SayAlreadyRevoked(invocation.console, invocation.gpg, run.status,
                                        RingOptions(ring), inFile) > 0)) {
        // gpg has said why: no such key, or nothing new.
        throw PgpFailure(ExitCode::KeyRingAdd, kNotRevoked);
    }
    if (!run.ok() && run.started && std::any_of(inFile.begin(), inFile.end(), GnupgCannotHandle)) {
        // The user hears which key stopped gpg, and which keys before it went in.
        SayAddKeyReport(invocation.console, run.status, inFile, RingFullName(ring));
    }
    RequireSuccess(run, ExitCode::KeyRingAdd);
    const int revoked = SayRevocations(invocation.console, invocation.gpg, run.status,
                                       RingOptions(ring), inFile, revokedBefore);
    if (revocationBlock && revoked == 0 &&
        SayAlreadyRevoked(invocation.console, invocation.gpg, run.status, RingOptions(ring),
                          inFile) == 0) {
        throw PgpFailure(ExitCode::KeyRingAdd, kNotRevoked);
    }
    NameFromRing(inFile, invocation.gpg, RingOptions(ring));
    SayAddKeyReport(invocation.console, run.status, inFile, RingFullName(ring));
    return ImportedKeyCount(run.status);
}

}  // namespace

ExitCode AddKeys(Invocation& invocation) {
    if (const auto old = OldKeyOperation(invocation)) {
        return *old;
    }
    const std::string given = invocation.Argument(0);
    if (given.empty()) {
        throw PgpFailure(ExitCode::BadArguments, "Invalid arguments.");
    }
    const std::string keyFile = !Exists(given) && Exists(given + ".pgp") ? given + ".pgp" : given;
    if (!Exists(keyFile)) {
        throw PgpFailure(ExitCode::FileNotFound, "Key file '" + keyFile + "' does not exist.");
    }
    const int oldKeys = WarnAboutVersion3Keys(invocation.console, invocation.gpg, keyFile, keyFile);
    const KeyRing ring = OpenRing(invocation, invocation.Argument(1),
                                  RingRule::DefaultExtensionCreate, ExitCode::KeyRingAdd);
    // Keys of the newer format go to sq's store, the rest to GnuPG's ring.
    const KeyFileParts parts = PartKeyFile(invocation.console, keyFile);
    const bool toOwnRing = !ring.IsFile();
    const NewerKeysAdded newer = AddNewerKeys(invocation, keyFile, parts, toOwnRing);
    const int imported =
        parts.forGnupg.empty() ? 0 : ImportIntoGnupg(invocation, parts.forGnupg, ring);
    SayWhatLettersToOwnKeysNeed(invocation.console, AddedKeys(parts, toOwnRing));
    // PGP's code when keys of the file were passed over and none was added.
    const bool passedOver = oldKeys > 0 || newer.refused > 0;
    return passedOver && imported + newer.added == 0 ? ExitCode::KeyRingAdd : ExitCode::Ok;
}

}  // namespace tarn::pgp
