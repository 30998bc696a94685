// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarn::pgp {

// A key of version 2 or 3, the kind PGP 2.x made and GnuPG 2.2 passes over.
struct OldKey {
    std::uint64_t keyId = 0;  // the low 64 bits of the RSA modulus
    int version = 3;
    int algorithm = 1;
    int bits = 0;
    std::uint32_t created = 0;
    bool secret = false;
    std::vector<std::string> userIds;
};

// The version 2 and 3 keys of a key ring or key file, binary or armoured, each with the user IDs
// that follow it. Keys of later versions are left out.
std::vector<OldKey> ReadOldKeys(std::string_view data);

// What the first packet headers of a message say about the keys it needs; nothing encrypted or
// compressed is opened.
struct MessageKeys {
    std::vector<std::uint64_t> recipients;  // key IDs of the public-key packets
    std::vector<std::uint64_t> signers;     // issuers of signatures seen in the clear
    bool oldConventional = false;           // encrypted data with no invocation-key packet
};

// `packets` is binary OpenPGP data (already dearmoured), as far as it was read.
MessageKeys KeysNamedIn(std::string_view packets);

// The signers of a detached signature, binary or armoured.
std::vector<std::uint64_t> SignersOfSignature(std::string_view data);

// The binary packets of data that may be armoured; the data itself when it is not.
std::string BinaryPackets(std::string_view data);

// The key ID as PGP 2.x showed it: the low 32 bits in eight capital hex digits.
std::string ShortKeyId(std::uint64_t keyId);
// All 64 bits in sixteen capital hex digits, as gpg's status lines give them.
std::string LongKeyId(std::uint64_t keyId);
std::optional<std::uint64_t> ParseLongKeyId(std::string_view hex);

}  // namespace tarn::pgp
