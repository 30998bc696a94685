// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tarn-pgp/sq/newer_packets.h"
#include "tarn-pgp/terminal/console.h"

namespace tarn::pgp {

// One signature as sq reported it on standard error.
struct SqSignature {
    enum class Result { Good, Bad, Unchecked };
    Result result = Result::Unchecked;
    std::string fingerprint;  // the signer's primary key when good, else the signing key's
    std::string reason;       // why it could not be checked, in sq's words
};

// sq's lines about the signatures of one message: one per signature, then a count of each
// kind. Nothing when the lines do not add up to the count, so that a form of line not known
// here never passes for a good signature.
std::optional<std::vector<SqSignature>> ReadSqSignatures(std::string_view errors);

// Who a fingerprint (of a primary key or a subkey) belongs to, from the certificates the user
// has, with the validity GnuPG gives the key ('-' for sq's certificates, which tarn-pgp does
// not certify).
struct KnownSigner {
    std::string keyId;
    std::string userId;
    char validity = '-';
};
using KnownSigners = std::map<std::string, KnownSigner>;
KnownSigners SignersOf(std::string_view certificates, const std::map<std::string, char>& validity);

// How the signatures of a text came out, the worst first.
enum class SignatureVerdict { Bad, Unchecked, Good, None };

// Says each signature in PGP's words (a good one with PGP's warning when its key is not
// certified, a bad one, one whose key is not on `ringName`) and gives the verdict.
SignatureVerdict SaySignatures(Console& console, const std::vector<SqSignature>& signatures,
                               const KnownSigners& signers, const std::string& ringName);

}  // namespace tarn::pgp
