// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarn::pgp {

// What RFC 9580 brought that GnuPG 2.2 and 2.4 do not read, as the top-level packets of a
// message, a signature or a key file show it; nothing is decrypted or inflated to tell.
struct NewerMarks {
    // Packets of the newer format, which gpg stops at: version 6 session keys, one-pass
    // signatures, signatures and keys, SEIPD version 2, padding.
    bool unreadable = false;
    // A session key for a key of the newer algorithms (X25519, X448), which gpg passes over
    // when the message is also for one of its own keys.
    bool newerRecipient = false;

    bool Any() const { return unreadable || newerRecipient; }
};
NewerMarks NewerMarksIn(std::string_view packets);

// The binary packets of a file that may be armoured: every armoured block of it (the signature
// of a clear-signed text), or the data itself when it holds no armour.
std::string PacketsOfFile(std::string_view data);

// A certification on a user ID: who made it.
struct Certification {
    std::string issuer;  // key ID, 16 capital hex digits; empty when none is named
    bool self = false;
};

struct KeyUserId {
    std::string text;
    std::vector<Certification> certifications;
    bool primary = false;  // its self-signature says so
};

// One transferable key of a key file: its primary key, user IDs and subkeys.
struct NewerKey {
    int version = 0;
    int algorithm = 0;
    int bits = 0;
    std::uint32_t created = 0;
    std::string fingerprint;  // capital hex
    std::string keyId;        // 16 capital hex digits
    bool secret = false;
    // What GnuPG cannot take: a version 6 key, a secret key protected with AEAD or Argon2, a
    // key of the newer algorithms.
    bool gnupgCannotRead = false;
    // A self-signature asks senders for SEIPD version 2 (its features), which gpg never writes
    // and never reads.
    bool asksForSeipdV2 = false;
    std::vector<KeyUserId> userIds;
    std::vector<std::string> subkeyFingerprints;
    // The key's own packets, to be handed over apart from the rest of the file.
    std::string packets;

    std::string FirstUserId() const { return userIds.empty() ? std::string() : userIds[0].text; }
};

// The keys of binary key data, in order; packets that belong to no key are left out.
std::vector<NewerKey> ReadNewerKeys(std::string_view packets);

// The key ID a fingerprint stands for: the first 8 octets of a version 6 one (64 digits), the
// last 8 of a version 4 one.
std::string KeyIdOfFingerprint(std::string_view fingerprint);

// The name the literal data packet stores, when the packets show it uncompressed.
std::optional<std::string> LiteralName(std::string_view packets);

}  // namespace tarn::pgp
