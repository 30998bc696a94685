// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarn {

// The fields of one line of gpg's `--with-colons` listing, and a field's text with gpg's \xHH
// escapes undone.
std::vector<std::string> ColonFields(std::string_view line);
std::string ColonUnescape(std::string_view text);

// One user ID of a key with gpg's validity for it.
struct ColonUserId {
    std::string text;
    char validity = '-';
};

// One key of a `gpg --with-colons` listing of public keys (`--list-keys`) or secret keys
// (`--list-secret-keys`), as much as choosing it and encrypting to it need.
struct ColonKey {
    std::string fingerprint;
    char validity = '-';  // of the key as a whole: the best of its user IDs
    char ownertrust = '-';
    std::string bits;
    std::string created;       // seconds since 1970, as gpg gives it
    std::string capabilities;  // of the whole key, in capitals when usable
    std::vector<ColonUserId> userIds;
    // The user holds a secret part of it: a secret listing, or `--with-secret` on a public one
    // (a stub, whose secret is elsewhere, does not count).
    bool hasSecret = false;

    std::string KeyId() const;
};

std::vector<ColonKey> ReadColonKeys(std::string_view colons);

// Whether a key can take a message at all: not revoked, expired, invalid or disabled, and with
// a key for encryption.
bool CanEncryptTo(const ColonKey& key);

}  // namespace tarn
