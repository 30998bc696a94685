// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/gnupg/message_readers.h"

#include <algorithm>

#include "tarn-pgp/gnupg/gpg_output.h"

namespace tarn::pgp {

// Asks gpg which key IDs a file is encrypted to, without decrypting it, and looks each one up
// among the user's secret keys. Any recipient line sets forKeys, even a hidden one, so false means
// that gpg reported no key at all. Key IDs without a secret key here add nothing to ownKeys.
MessageReaders ReadersOf(const Gpg& gpg, const std::string& encryptedFile) {
    MessageReaders readers;
    const RunResult listed =
        gpg.ReadWithStatus({"--list-only", "--decrypt", "--", GpgFile(encryptedFile).word()});
    std::vector<std::string> fingerprints;
    for (const auto& fields : StatusLines(listed.status, Status::EncTo)) {
        if (fields.empty()) {
            continue;
        }
        readers.forKeys = true;
        // A key ID of zeros is a recipient the sender hid (throw-keyids).
        if (fields.front().find_first_not_of('0') == std::string::npos) {
            continue;
        }
        const RunResult own =
            gpg.Read({"--with-colons", "--list-secret-keys", "--", "0x" + fields.front()});
        const std::vector<ListedKey> keys =
            own.ok() ? ParseKeyListing(own.output) : std::vector<ListedKey>{};
        // Two key IDs can belong to one key, such as two of its subkeys, so the fingerprint
        // decides whether the key is already listed.
        if (keys.empty() || std::find(fingerprints.begin(), fingerprints.end(),
                                      keys.front().fingerprint) != fingerprints.end()) {
            continue;
        }
        fingerprints.push_back(keys.front().fingerprint);
        readers.ownKeys.push_back(keys.front().userIds.empty() ? keys.front().fingerprint
                                                               : keys.front().userIds.front());
    }
    return readers;
}

}  // namespace tarn::pgp
