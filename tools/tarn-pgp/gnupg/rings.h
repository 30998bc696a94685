// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tarn-pgp/exit_codes.h"
#include "tarn-pgp/gnupg/gpg.h"
#include "tarn-pgp/gnupg/gpg_output.h"
#include "tarn-pgp/terminal/console.h"

namespace tarn::pgp {

// What a key ring argument names for gpg: GnuPG's own store, the secret keys (which live in
// gpg-agent whatever the ring), or a ring file.
struct KeyRing {
    enum class Kind { Default, Secret, File };
    Kind kind = Kind::Default;
    std::filesystem::path file;  // absolute, for a ring file
    std::string shownName;       // as PGP would name it in a message
    int version3Keys = 0;        // PGP 2.x keys in the ring file, which gpg passes over

    bool IsFile() const { return kind == Kind::File; }
};

// How PGP found the ring file for an operation.
enum class RingRule {
    TryPgpExtension,         // the name, else the name with .pgp; must exist
    DefaultExtension,        // ext0(name, .pgp); must exist
    DefaultExtensionCreate,  // ext0(name, .pgp); made empty when missing
};

// Resolves a ring word; an empty word means GnuPG's own ring. A missing ring is refused with
// PGP's message and `failure`, so that gpg never makes a keybox of its own.
KeyRing ResolveRing(const std::string& word, RingRule rule, ExitCode failure);

// RINGOPT: only the ring file, without a trust check. Empty for GnuPG's own ring.
std::vector<std::string> RingOptions(const KeyRing& ring);

// RINGOPT2: the ring file first, then GnuPG's own ring so that the user's key is found.
std::vector<std::string> RingOptionsWithOwn(const KeyRing& ring);

// Where the ring is on the disk, for telling the user which ring was used.
std::string RingFullName(const KeyRing& ring);

// The name PGP would show for GnuPG's own public ring.
std::string OwnRingName();

// Says PGP 2.x's (version 3) keys in a ring or key file cannot be used; gives their count.
int WarnAboutVersion3Keys(Console& console, const Gpg& gpg, const std::filesystem::path& file,
                          const std::string& shownName);

// The keys a user ID matches in the ring (all keys for an empty ID), in gpg's order.
std::vector<ListedKey> MatchingKeys(const Gpg& gpg, const std::vector<std::string>& ringOptions,
                                    const std::string& userId, bool secret = false);

// True when the user holds the secret part of the key.
bool HasSecretKey(const Gpg& gpg, const std::string& fingerprint);

// True when the secret part of the key's primary key is at hand (on this machine or a card):
// a key the user can act on as its owner, which a stub of it is not.
bool HasPrimarySecretKey(const Gpg& gpg, const std::string& fingerprint);

}  // namespace tarn::pgp
