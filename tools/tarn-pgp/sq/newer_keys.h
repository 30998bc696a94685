// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tarn-pgp/invocation.h"
#include "tarn-pgp/output/private_folder.h"
#include "tarn-pgp/sq/newer_packets.h"

namespace tarn::pgp {

// A key file parted by who reads its keys: GnuPG the keys it reads, sq those of the newer
// format (version 6 keys, secret keys protected with AEAD or Argon2, keys of the newer
// algorithms).
struct KeyFileParts {
    // The file itself when sq is not needed, else a file of the other keys; empty when no key
    // is left for GnuPG.
    std::string forGnupg;
    std::vector<NewerKey> newer;
    std::vector<NewerKey> all;
    std::unique_ptr<PrivateFolder> folder;  // where the parts are
};
KeyFileParts PartKeyFile(Console& console, const std::string& keyFile);

// Adds the keys only sq reads to sq's store (secret keys to its key store, certificates to its
// certificate store) and says key by key what changed, in PGP's words; into a key ring file,
// or where sq cannot, says why they were not added.
struct NewerKeysAdded {
    int added = 0;    // new in sq's store
    int refused = 0;  // not there after all
};
NewerKeysAdded AddNewerKeys(Invocation& invocation, const std::string& keyFile,
                            const KeyFileParts& parts, bool toOwnRing);

// The keys of the file that went where they belong: all of them, or, where sq could not take
// its part, GnuPG's alone.
std::vector<NewerKey> AddedKeys(const KeyFileParts& parts, bool toOwnRing);

// After adding: for each of the user's own keys (a secret key) that asks senders for SEIPD
// version 2, that letters to it come in a format GnuPG cannot read, and who reads them.
void SayWhatLettersToOwnKeysNeed(Console& console, const std::vector<NewerKey>& keys);

// Decrypting a key file with keys only sq reads: PGP's listing of them, then its question
// whether to add the file's keys, GnuPG's through `addToGnupg` and the rest through sq.
// Nothing for a key file GnuPG reads whole.
using AddToGnupg = std::function<void(const std::string& file)>;
std::optional<ExitCode> OfferNewerKeyFile(Invocation& invocation, const std::string& input,
                                          const AddToGnupg& addToGnupg);

// The keys of sq's store that GnuPG's ring lacks and that a user ID matches, as PGP matched one
// (a part of a user ID in any case, or "0x" and the end of a key ID or fingerprint).
std::vector<NewerKey> NewerKeysMatching(const Gpg& gpg, const std::string& userId);

// PGP's lines for a key no one the user trusts has certified, up to its question; sq's keys are
// never certified here.
std::vector<std::string> UncertifiedNewerKeyLines(const NewerKey& key);

// -kv, -kvv and -kc: the keys of sq's store that GnuPG's ring lacks, after GnuPG's, in PGP's
// listing; gives how many the user ID matched (all for an empty one or "*").
std::size_t ListNewerKeys(Invocation& invocation, const std::string& userId, bool secretOnly);

// -kx of a key only sq's store holds: extracted by sq and handed over as GnuPG's key files are.
// Nothing when no such key matches.
std::optional<ExitCode> ExtractNewerKey(Invocation& invocation, const std::string& userId,
                                        bool secret);

// -kr of a key only sq's store holds, after PGP's questions. Nothing when no such key matches.
std::optional<ExitCode> RemoveNewerKey(Invocation& invocation, const std::string& userId);

}  // namespace tarn::pgp
