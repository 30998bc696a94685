// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tarn-pgp/terminal/console.h"

namespace tarn::pgp {

// A signature gpg could not check: its signer is not on the ring, or GnuPG does not know its
// algorithms. PGP 2.x wrote the text of such a message and said so; gpg writes it too, but
// ends with a failure.
struct UncheckedSignature {
    std::string keyId;  // 16 hex digits
    int publicKeyAlgorithm = 0;
    int hashAlgorithm = 0;
    int reason = 0;  // libgpg-error's code from ERRSIG
};

// The unchecked signatures of a run whose text came out whole: the decryption (when the message
// was encrypted) succeeded, a text was written, no signature was bad and every signature that
// could not be checked failed only for a missing key or an unknown algorithm. Nothing when the
// run failed for any other reason (or had nothing unchecked).
std::optional<std::vector<UncheckedSignature>> TextWithUncheckedSignatures(std::string_view status,
                                                                           bool encrypted);

// What the user reads about one signature: PGP's words for a key not on `ringName`, with the
// way to add it, or one line naming the algorithm GnuPG cannot handle.
std::vector<std::string> UncheckedSignatureLines(const UncheckedSignature& signature,
                                                 const std::string& ringName);

// PGP's words for a signature whose key is not on `ringName`, with the way to add it.
std::vector<std::string> MissingSignerLines(const std::string& keyId, const std::string& ringName);

// GnuPG's names of the OpenPGP algorithm numbers, and the number itself for one it lacks.
std::string HashAlgorithmName(int algorithm);
std::string PublicKeyAlgorithmName(int algorithm);
std::string CipherAlgorithmName(int algorithm);

}  // namespace tarn::pgp
