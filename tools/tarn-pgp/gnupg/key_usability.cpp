// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/gnupg/key_usability.h"

#include "keys/colon_keys.h"
#include "messages/translatable.h"
#include "platform/message_catalogue.h"
#include "tarn-pgp/gnupg/recipients.h"

namespace tarn::pgp {

// Finds out, after encrypting has failed, which recipients' keys are to blame and says so on the
// console. Each name is listed again with gpg and the first key of that listing is judged by its
// validity letter and then by its capabilities. A name with no key at all gets a different
// message, and one whose key looks usable gets none.
std::optional<std::string> WhyNotForEncryption(std::string_view colons) {
    const std::vector<ColonKey> keys = ReadColonKeys(colons);
    if (keys.empty()) {
        return std::nullopt;
    }
    const ColonKey& key = keys.front();
    if (key.validity == 'r') {
        return Translated("it has been revoked");
    }
    if (key.validity == 'e') {
        return Translated("it has expired");
    }
    if (key.validity == 'i') {
        return Translated("it is not valid (its self-signature is missing or does not check)");
    }
    // The capitals hold what the whole key can still do.
    if (key.capabilities.find('D') != std::string::npos) {
        // Looked at before the encryption letter, so a disabled key is called disabled whatever
        // else it lacks.
        return Translated("it has been disabled");
    }
    // Small letters speak of the primary key alone: "scESC" can encrypt through a subkey, while
    // "scSC" can only sign.
    if (key.capabilities.find('E') == std::string::npos) {
        return Translated("it has no key for encryption (it can only sign)");
    }
    return std::nullopt;
}

void ExplainUnusableRecipients(Console& console, const Gpg& gpg,
                               const std::vector<std::string>& names) {
    for (const std::string& userId : names) {
        const RunResult listed =
            gpg.Read({"--no-groups", "--with-colons", "--list-keys", "--", userId});
        // No reason can mean a usable key or no key, so the branch below reads the listing again
        // to tell them apart. It also wants gpg to have started, as otherwise an empty listing
        // says nothing about the ring.
        if (const auto why = WhyNotForEncryption(listed.output)) {
            console.Say(
                TranslatedForm("pgp: the key for '%1' cannot be used: %2.", {userId, *why}));
        } else if (listed.started && ReadColonKeys(listed.output).empty()) {
            // Only the ring is searched, never the network (see Gpg).
            console.Say(
                TranslatedForm("Cannot find the public key matching userid '%1'", {userId}));
            console.Say(
                Translatable("pgp: add the recipient's key with Add Key in Key Management first."));
        }
    }
}

}  // namespace tarn::pgp
