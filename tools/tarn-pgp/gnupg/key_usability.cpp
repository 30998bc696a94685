#include "tarn-pgp/gnupg/key_usability.h"

#include "keys/colon_keys.h"
#include "tarn-pgp/gnupg/recipients.h"

namespace tarn::pgp {

std::optional<std::string> WhyNotForEncryption(std::string_view colons) {
    const std::vector<ColonKey> keys = ReadColonKeys(colons);
    if (keys.empty()) {
        return std::nullopt;
    }
    const ColonKey& key = keys.front();
    if (key.validity == 'r') {
        return "it has been revoked";
    }
    if (key.validity == 'e') {
        return "it has expired";
    }
    if (key.validity == 'i') {
        return "it is not valid (its self-signature is missing or does not check)";
    }
    // The capitals hold what the whole key can still do.
    if (key.capabilities.find('D') != std::string::npos) {
        return "it has been disabled";
    }
    if (key.capabilities.find('E') == std::string::npos) {
        return "it has no key for encryption (it can only sign)";
    }
    return std::nullopt;
}

void ExplainUnusableRecipients(Console& console, const Gpg& gpg,
                               const std::vector<std::string>& names) {
    for (const std::string& userId : names) {
        const RunResult listed =
            gpg.Read({"--no-groups", "--with-colons", "--list-keys", "--", userId});
        if (const auto why = WhyNotForEncryption(listed.output)) {
            console.Say("pgp: the key for '" + userId + "' cannot be used: " + *why + ".");
        } else if (listed.started && ReadColonKeys(listed.output).empty()) {
            // Only the ring is searched, never the network (see Gpg).
            console.Say("Cannot find the public key matching userid '" + userId + "'");
            console.Say("pgp: add the recipient's key with Add Key in Key Management first.");
        }
    }
}

}  // namespace tarn::pgp
