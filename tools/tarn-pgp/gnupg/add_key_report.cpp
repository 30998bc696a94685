#include "tarn-pgp/gnupg/add_key_report.h"

#include <cstdlib>
#include <map>
#include <set>

namespace tarn::pgp {

namespace {

// IMPORT_OK's reason bits.
constexpr unsigned kNewKey = 1;
constexpr unsigned kChanges = 2 | 4 | 8;

std::map<std::string, unsigned> ImportReasons(std::string_view status) {
    std::map<std::string, unsigned> reasons;
    for (const auto& fields : StatusLines(status, "IMPORT_OK")) {
        if (fields.size() < 2) {
            continue;
        }
        // A secret key file reports the public and the secret part of a key apart.
        reasons[fields[1]] |= static_cast<unsigned>(std::strtoul(fields[0].c_str(), nullptr, 10));
    }
    return reasons;
}

std::string KeyName(const ListedKey& key) {
    const std::string id = key.fingerprint.size() > 16
                               ? key.fingerprint.substr(key.fingerprint.size() - 16)
                               : key.fingerprint;
    return id + " \"" + (key.userIds.empty() ? std::string() : key.userIds.front()) + "\"";
}

}  // namespace

std::vector<std::string> AddKeyReport(std::string_view status, const std::vector<ListedKey>& inFile,
                                      const std::string& ringName) {
    const auto reasons = ImportReasons(status);
    std::vector<std::string> lines = {"Key ring: '" + ringName + "'"};
    int added = 0;
    int known = 0;
    for (const ListedKey& key : inFile) {
        const auto found = reasons.find(key.fingerprint);
        if (found == reasons.end()) {
            lines.push_back("Not added (GnuPG cannot use it): " + KeyName(key));
        } else if ((found->second & kNewKey) != 0) {
            ++added;
            lines.push_back("New key: " + KeyName(key));
        } else {
            ++known;
            lines.push_back(((found->second & kChanges) != 0
                                 ? "Already in the key ring, new user IDs or signatures added: "
                                 : "Already in the key ring, unchanged: ") +
                            KeyName(key));
        }
    }
    lines.push_back("Keyfile contains:");
    lines.push_back("   " + std::to_string(added) + " new key(s)");
    if (known > 0) {
        lines.push_back("   " + std::to_string(known) + " key(s) already in the key ring");
    }
    if (added > 0) {
        lines.push_back("pgp: to certify a new key use 'Sign a Key' in Key Management.");
    }
    return lines;
}

std::vector<ListedKey> KeysInFile(const Gpg& gpg, const std::string& file) {
    return ParseKeyListing(
        gpg.Read({"--with-colons", "--show-keys", "--", GpgFile(file).word()}).output);
}

int RevocationCount(std::string_view status) {
    const auto lines = StatusLines(status, "IMPORT_RES");
    return lines.empty() ? 0 : NumberField(lines.front(), 8);
}

void SayRevocations(Console& console, const Gpg& gpg, std::string_view status,
                    const std::vector<std::string>& ringOptions) {
    if (RevocationCount(status) == 0) {
        return;
    }
    std::set<std::string> considered;
    for (const auto& fields : StatusLines(status, "KEY_CONSIDERED")) {
        if (fields.empty() || !considered.insert(fields[0]).second) {
            continue;
        }
        std::vector<std::string> words = ringOptions;
        words.insert(words.end(), {"--with-colons", "--list-keys", "--", fields[0]});
        for (const ListedKey& key : ParseKeyListing(gpg.Read(words).output)) {
            if (key.validity != 'r') {
                continue;
            }
            const std::string userId = key.userIds.empty() ? std::string() : key.userIds.front();
            console.Say("Key revocation certificate from \"" + userId + "\".");
            console.Say("pgp: key " + KeyName(key) + " is now revoked.");
        }
    }
}

void SayAddKeyReport(Console& console, std::string_view status,
                     const std::vector<ListedKey>& inFile, const std::string& ringName) {
    for (const std::string& line : AddKeyReport(status, inFile, ringName)) {
        console.Say(line);
    }
}

}  // namespace tarn::pgp
