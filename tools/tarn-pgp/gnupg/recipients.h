#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tarn-pgp/gnupg/gpg.h"
#include "tarn-pgp/terminal/console.h"

namespace tarn::pgp {

// One user ID of a key with gpg's validity for it.
struct ColonUserId {
    std::string text;
    char validity = '-';
};

// One key of a `gpg --with-colons --list-keys` listing, as much as encrypting to it needs.
struct ColonKey {
    std::string fingerprint;
    char validity = '-';  // of the key as a whole: the best of its user IDs
    std::string bits;
    std::string created;       // seconds since 1970, as gpg gives it
    std::string capabilities;  // of the whole key, in capitals when usable
    std::vector<ColonUserId> userIds;

    std::string KeyId() const;
};

std::vector<ColonKey> ReadColonKeys(std::string_view colons);

// Whether a key can take a message at all: not revoked, expired, invalid or disabled, and with
// a key for encryption.
bool CanEncryptTo(const ColonKey& key);

// The key a recipient's name stands for: among the usable keys gpg listed for the name, the
// one whose matching user ID is best certified, the first of those.
struct Recipient {
    ColonKey key;
    std::string userId;   // the user ID the name matched; the first one for a key ID
    char validity = '-';  // of that user ID, which is what gpg goes by for a name
};
std::optional<Recipient> ChooseRecipient(const std::vector<ColonKey>& listed,
                                         std::string_view name);

// Full or ultimate validity: PGP's "certified with a trusted signature".
bool Certified(char validity);

// PGP's warning for the three ways a key falls short of "certified with a trusted signature":
// validity 'n' (not trusted), 'm' (not enough trusted signatures), anything else (none).
std::vector<std::string> TrustWarning(char validity, const std::string& userId);

// PGP's lines about a key that is not certified well enough, up to its question.
std::vector<std::string> UncertifiedKeyLines(const Recipient& recipient);

// The recipients of -e as gpg words. Each name becomes its key's fingerprint, so that gpg
// takes the key the user was asked about; a key that is not certified is used only when the
// user says so, once per key, and then for this run alone (gpg's trust model "always" for this
// run, with every recipient named by fingerprint; nothing stored changes). A "no" ends the
// operation with PGP's exit code. When a name has no usable key, only such names are passed
// on, as they are, and nothing is asked, so that gpg says what is wrong with them.
std::vector<std::string> RecipientWords(Console& console, const Gpg& gpg,
                                        const std::vector<std::string>& names);

}  // namespace tarn::pgp
