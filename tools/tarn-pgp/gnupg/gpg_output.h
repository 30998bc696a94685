// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "keys/colon_keys.h"
#include "tarn-pgp/gnupg/status.h"

namespace tarn::pgp {

// One key of a `--with-colons` listing: its primary fingerprint, validity, ownertrust, user IDs.
struct ListedKey {
    std::string fingerprint;
    char validity = '-';
    char ownertrust = '-';
    std::vector<std::string> userIds;
    int algorithm = 0;  // of the primary key, as OpenPGP numbers it
};

// The keys of a `gpg --with-colons --list-keys` (or --list-secret-keys) output, in order.
std::vector<ListedKey> ParseKeyListing(std::string_view colons);

// A key or subkey of a `--with-colons --list-secret-keys` listing. Its secret part is at hand
// when it is on this machine or on a card (field 15 the card's serial number); gpg lists a part
// it has only a stub of ("#": moved away, or exported with --export-secret-subkeys) as well.
struct SecretKeyPart {
    std::string keyId;
    std::string fingerprint;
    bool primary = false;
    bool atHand = false;
};

// The sec and ssb lines of a secret-key listing, in order.
std::vector<SecretKeyPart> ReadSecretKeyParts(std::string_view colons);

// How many keys gpg's own listing (--list-keys, --list-sigs, --list-secret-keys) shows: its
// lines that begin with "pub" or "sec". gpg escapes the control characters of user IDs, so no
// user ID begins a line of its own.
std::size_t KeysInListing(std::string_view listing);

// The name stored in the message, from `[GNUPG:] PLAINTEXT`, percent-unescaped.
std::optional<std::string> PlaintextName(std::string_view status);

// The literal name PGP and gpg use for "for your eyes only".
inline constexpr std::string_view kConsoleName = "_CONSOLE";

// How many keys `IMPORT_RES` reports as newly imported.
int ImportedKeyCount(std::string_view status);

// The fields after `[GNUPG:] KEYWORD` of every status line with that keyword: the one reader
// of status lines.
std::vector<std::vector<std::string>> StatusLines(std::string_view status, Status keyword);

// Whether `status` has a line with that keyword.
bool HasStatus(std::string_view status, Status keyword);

// A number field of a status line; 0 when it is missing or not a number.
int NumberField(const std::vector<std::string>& fields, std::size_t index);

std::string PercentUnescape(std::string_view text);

}  // namespace tarn::pgp
