// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/pgp2/old_packets.h"

#include <algorithm>
#include <cstdio>

#include "tarn-pgp/gnupg/message_kinds.h"

namespace tarn::pgp {

namespace {

// Picks key IDs, signers and version 2 or 3 RSA keys out of OpenPGP packets without decrypting or
// decompressing anything. The readers walk the headers from ReadPacketHeaders in order, cut out
// each body with Body and take fields at fixed offsets, so a size check has to come before those
// reads. ReadOldKeys and SignersOfSignature first turn their input into binary with BinaryPackets,
// while KeysNamedIn expects it binary already. Key IDs travel as 64-bit numbers, and the functions
// at the end turn them into hex and back.
enum Tag {
    kPublicKeySession = 1,
    kSignature = 2,
    kSymmetricSession = 3,
    kOnePassSignature = 4,
    kSecretKey = 5,
    kPublicKey = 6,
    kSecretSubkey = 7,
    kOldEncryptedData = 9,
    kMarker = 10,
    kUserId = 13,
    kPublicSubkey = 14,
};

// The cast matters where char is signed: 0x99 would otherwise widen to a huge number. Nothing
// checks `at`, so callers compare sizes first.
unsigned Byte(std::string_view data, std::size_t at) {
    return static_cast<unsigned char>(data[at]);
}

std::uint64_t BigEndian(std::string_view data, std::size_t at, std::size_t bytes) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < bytes; ++i) {
        value = (value << 8) | Byte(data, at + i);
    }
    return value;
}

// The packet's body as far as the data holds it.
std::string_view Body(std::string_view data, const PacketHeader& header) {
    const std::size_t start = header.offset + header.headerLength;
    // substr throws when its start lies past the end, so a header at the edge of cut-off data gets
    // an empty body instead.
    if (start > data.size()) {
        return {};
    }
    const std::size_t available = data.size() - start;
    // Without a stated length the body runs to the end of the data, and a stated length beyond the
    // data is cut to it. A body can thus be shorter than its header says.
    return data.substr(start, std::min(available, header.bodyLength.value_or(available)));
}

bool IsKeyTag(int tag) {
    return tag == kSecretKey || tag == kPublicKey || tag == kSecretSubkey || tag == kPublicSubkey;
}

// A version 2 or 3 RSA key: version, creation time, validity days, algorithm, then the modulus
// as an MPI, whose last eight bytes are the key ID.
std::optional<OldKey> ReadOldKey(std::string_view body, bool secret) {
    // Ten bytes reach through the MPI's bit count: version 1, time 4, validity 2, algorithm 1,
    // count 2. Version 4 keys have no validity field, so these offsets would not fit them.
    if (body.size() < 10 || (body[0] != 2 && body[0] != 3)) {
        return std::nullopt;
    }
    OldKey key;
    key.version = static_cast<int>(Byte(body, 0));
    key.created = static_cast<std::uint32_t>(BigEndian(body, 1, 4));
    key.algorithm = static_cast<int>(Byte(body, 7));
    key.bits = static_cast<int>(BigEndian(body, 8, 2));
    // An MPI gives its length in bits, rounded up here to bytes: 1024 and 1023 bits both take 128.
    // The key ID of such a key is then read at 10 + 128 - 8 = 130.
    const std::size_t modulusBytes = (static_cast<std::size_t>(key.bits) + 7) / 8;
    if (modulusBytes < 8 || body.size() < 10 + modulusBytes) {
        return std::nullopt;
    }
    key.keyId = BigEndian(body, 10 + modulusBytes - 8, 8);
    key.secret = secret;
    return key;
}

// The issuer of a version 3 signature, or of a version 4 one from its issuer subpacket.
std::optional<std::uint64_t> SignatureIssuer(std::string_view body) {
    // The 5 is the length of the hashed part, type and time, which puts the key ID at 2 + 5 = 7.
    if (body.size() >= 15 && (body[0] == 2 || body[0] == 3) && body[1] == 5) {
        return BigEndian(body, 7, 8);
    }
    if (body.size() < 6 || body[0] != 4) {
        return std::nullopt;
    }
    // Version, type and two algorithm bytes come first. Two subpacket areas follow, hashed then
    // unhashed, each behind a two-byte length, and the issuer may stand in either.
    std::size_t at = 4;
    for (int area = 0; area < 2 && at + 2 <= body.size(); ++area) {
        const std::size_t end = std::min(body.size(), at + 2 + BigEndian(body, at, 2));
        at += 2;
        while (at < end) {
            std::size_t length = Byte(body, at);
            std::size_t lengthBytes = 1;
            if (length >= 192 && length < 255 && at + 1 < end) {
                // Two-byte form: 193 followed by 5 gives (1 << 8) + 5 + 192 = 453.
                length = ((length - 192) << 8) + Byte(body, at + 1) + 192;
                lengthBytes = 2;
            } else if (length == 255 && at + 4 < end) {
                length = BigEndian(body, at + 1, 4);
                lengthBytes = 5;
            }
            const std::size_t type = at + lengthBytes;
            // The length counts the type byte, so zero leaves no type to read. The rest of this
            // area is given up, but the next one is still tried.
            if (length == 0 || type >= end) {
                break;
            }
            // The mask drops the critical bit. Type 16 is the issuer, and its length of 9 is the
            // type byte plus eight bytes of key ID.
            if ((Byte(body, type) & 0x7fu) == 16 && length == 9 && type + 8 < end) {
                return BigEndian(body, type + 1, 8);
            }
            at = type + length;
        }
        // A subpacket may claim to run past its area or the loop may stop early, so the next area
        // is found from `end`.
        at = end;
    }
    return std::nullopt;
}

void AddOnce(std::vector<std::uint64_t>& ids, std::uint64_t id) {
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
        ids.push_back(id);
    }
}

}  // namespace

std::string BinaryPackets(std::string_view data) {
    // A packet header has its top bit set and ASCII armour does not, so one byte settles the
    // binary case. Other data comes back unchanged when DearmoredBody finds no armour.
    if (!data.empty() && (Byte(data, 0) & 0x80u) != 0) {
        return std::string(data);
    }
    return DearmoredBody(data).value_or(std::string(data));
}

std::vector<OldKey> ReadOldKeys(std::string_view data) {
    const std::string packets = BinaryPackets(data);
    std::vector<OldKey> keys;
    // Tells whether the latest primary key was kept. It stops the user IDs of a version 4 key from
    // joining the old key before it, and keys.back() from being called on an empty list.
    bool inOldKey = false;
    for (const PacketHeader& header : ReadPacketHeaders(packets)) {
        const std::string_view body = Body(packets, header);
        if (header.tag == kSecretKey || header.tag == kPublicKey) {
            auto key = ReadOldKey(body, header.tag == kSecretKey);
            inOldKey = key.has_value();
            if (key) {
                keys.push_back(std::move(*key));
            }
        } else if (IsKeyTag(header.tag)) {
            continue;  // a subkey belongs to the key before it
        } else if (header.tag == kUserId && inOldKey) {
            keys.back().userIds.emplace_back(body);
        }
    }
    return keys;
}

MessageKeys KeysNamedIn(std::string_view packets) {
    MessageKeys keys;
    bool sessionKey = false;
    for (const PacketHeader& header : ReadPacketHeaders(packets)) {
        const std::string_view body = Body(packets, header);
        switch (header.tag) {
            case kPublicKeySession:
                sessionKey = true;
                // Byte 0 is the version and the key ID follows. A body too short for it still
                // counts as a session key above.
                if (body.size() >= 9) {
                    AddOnce(keys.recipients, BigEndian(body, 1, 8));
                }
                break;
            case kSymmetricSession:
                sessionKey = true;
                break;
            case kOldEncryptedData:
                // Session key packets come before the data they open, so having met none by now
                // means the pass phrase alone makes the key.
                keys.oldConventional = !sessionKey;
                return keys;
            case kOnePassSignature:
                // Version, type and two algorithm bytes precede the key ID, which fills bytes 4 to
                // 11.
                if (body.size() >= 12) {
                    AddOnce(keys.signers, BigEndian(body, 4, 8));
                }
                break;
            case kSignature:
                if (const auto issuer = SignatureIssuer(body)) {
                    AddOnce(keys.signers, *issuer);
                }
                break;
            case kMarker:
                break;
            default:
                return keys;  // encrypted, compressed or literal data: nothing more in the clear
        }
    }
    return keys;
}

std::vector<std::uint64_t> SignersOfSignature(std::string_view data) {
    const std::string packets = BinaryPackets(data);
    std::vector<std::uint64_t> signers;
    for (const PacketHeader& header : ReadPacketHeaders(packets)) {
        if (header.tag != kSignature) {
            break;
        }
        if (const auto issuer = SignatureIssuer(Body(packets, header))) {
            AddOnce(signers, *issuer);
        }
    }
    return signers;
}

std::string ShortKeyId(std::uint64_t keyId) {
    // Eight digits and the terminating null.
    char text[9];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(keyId & 0xffffffffu));
    return text;
}

std::string LongKeyId(std::uint64_t keyId) {
    // ShortKeyId masks off the upper half itself: 0x0123456789ABCDEF gives "01234567" and
    // "89ABCDEF".
    return ShortKeyId(keyId >> 32) + ShortKeyId(keyId);
}

std::optional<std::uint64_t> ParseLongKeyId(std::string_view hex) {
    // Exactly sixteen digits fill the 64 bits, so the shifts below lose nothing. A "0x" prefix is
    // refused.
    if (hex.size() != 16) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : hex) {
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        }
        if (digit < 0) {
            return std::nullopt;
        }
        value = (value << 4) | static_cast<unsigned>(digit);
    }
    return value;
}

}  // namespace tarn::pgp
