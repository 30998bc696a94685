// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tarn-pgp/pgp2/old_packets.h"

namespace tarn::pgp {

// The folder where PGP 2.x kept its rings on Unix: $PGPPATH, else ~/.pgp.
std::filesystem::path OldRingFolder();

// A PGP 2.x ring pair: the public ring and, where there is one, the secret ring beside it.
struct OldRings {
    std::filesystem::path publicRing;  // absolute
    std::filesystem::path secretRing;  // absolute; empty when there is none
    std::vector<OldKey> publicKeys;
    std::vector<OldKey> secretKeys;

    bool Empty() const { return publicKeys.empty() && secretKeys.empty(); }
    // The key with that ID, from the public ring first.
    const OldKey* Find(std::uint64_t keyId) const;
    const OldKey* FindSecret(std::uint64_t keyId) const;
    // The first public key whose user ID holds `userId` (any case) or whose key ID it names
    // ("0x" and 8 or 16 hex digits), as PGP matched; nothing for an empty ID.
    const OldKey* Match(const std::string& userId) const;
    const OldKey* MatchSecret(const std::string& userId) const;
};

// Every key of `keys` that `userId` names by Match's rule, in ring order.
std::vector<const OldKey*> AllMatching(const std::vector<OldKey>& keys, const std::string& userId);

// The rings in PGP's folder (those that exist); the public ring's name is set even when it is
// missing, since that is where PGP would make it.
OldRings DefaultOldRings();

// A ring named on the command line, with secring.pgp beside it when it is there.
OldRings NamedOldRings(const std::filesystem::path& ring);

// The version 2 and 3 keys in a file; none when it cannot be read.
std::vector<OldKey> OldKeysInFile(const std::filesystem::path& file);

// The user ID PGP showed for a key: its first, or its key ID.
std::string ShownUserId(const OldKey& key);

}  // namespace tarn::pgp
