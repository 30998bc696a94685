// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "tarn-pgp/gnupg/gpg.h"

namespace tarn::pgp {

// Who can open an encrypted file here, as gpg lists it without decrypting: whether it is made
// for keys at all (else for a pass phrase alone), and the first user ID of each of the user's own
// keys it is made for.
struct MessageReaders {
    bool forKeys = false;
    std::vector<std::string> ownKeys;
};
MessageReaders ReadersOf(const Gpg& gpg, const std::string& encryptedFile);

}  // namespace tarn::pgp
