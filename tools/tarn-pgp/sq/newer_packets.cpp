// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/sq/newer_packets.h"

#include <algorithm>

#include "tarn-pgp/gnupg/message_kinds.h"
#include "tarn-pgp/sq/digests.h"

namespace tarn::pgp {

namespace {

using namespace std::string_view_literals;

// Parses OpenPGP packets in memory, without running gpg or sq, to find what GnuPG cannot read and
// to describe the keys in a file. NewerMarksIn, ReadNewerKeys and LiteralName each walk the packet
// headers, cut out a body with Body and look at its fields, mostly through Reader; armored input
// has to pass through PacketsOfFile first. Input may end in the middle of a packet, so bodies are
// clipped and Reader remembers a failed read instead of throwing. Key packets yield a fingerprint,
// the fingerprint a key ID, and that ID tells a key's own signatures from those of others.
enum Tag {
    kPublicKeySession = 1,
    kSignature = 2,
    kSymmetricSession = 3,
    kOnePassSignature = 4,
    kSecretKey = 5,
    kPublicKey = 6,
    kSecretSubkey = 7,
    kCompressed = 8,
    kLiteral = 11,
    kUserId = 13,
    kPublicSubkey = 14,
    kUserAttribute = 17,
    kProtectedData = 18,
    kPadding = 21,
};

// RFC 9580's public-key algorithms that GnuPG 2.2 and 2.4 lack.
constexpr int kX25519 = 25;
constexpr int kEd448 = 28;

// The range is closed at both ends: 25 to 28 are X25519, X448, Ed25519 and Ed448. An Ed25519 key
// under the older number 22 is not newer by this test, while the same curve under 27 is.
bool NewerAlgorithm(int algorithm) {
    return algorithm >= kX25519 && algorithm <= kEd448;
}

// Bounds-checked reading of a packet body; a read past the end gives nothing and marks it.
class Reader {
  public:
    explicit Reader(std::string_view data) : data_(data) {}

    bool ok() const { return ok_; }
    std::size_t at() const { return at_; }
    // Gives 0 after a failed read even if octets remain, so a loop that runs while something is
    // left comes to an end.
    std::size_t left() const { return ok_ ? data_.size() - at_ : 0; }

    // A zero can be a real octet or a failed read; callers for whom that matters have to ask ok().
    // The cast keeps octets from 0x80 up from turning negative.
    unsigned Byte() {
        if (!Need(1)) {
            return 0;
        }
        return static_cast<unsigned char>(data_[at_++]);
    }
    // The first octet is the highest: 0x01 0x02 gives 258. If the data ends midway, zeros are
    // shifted in and ok() turns false, so the number must not be used unchecked.
    std::uint64_t Number(std::size_t bytes) {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < bytes; ++i) {
            value = (value << 8) | Byte();
        }
        return value;
    }
    // Gives the whole count or nothing, never a shorter piece. The result is a view into the
    // caller's data and is valid only as long as that data is.
    std::string_view Take(std::size_t bytes) {
        if (!Need(bytes)) {
            return {};
        }
        const std::string_view part = data_.substr(at_, bytes);
        at_ += bytes;
        return part;
    }
    // An MPI: its bit count, then the octets; gives the bit count.
    std::size_t Mpi() {
        const auto bits = static_cast<std::size_t>(Number(2));
        // Rounds the bits up to whole octets: 255 bits take (255 + 7) / 8 = 32 octets, 521 bits
        // take 66.
        Take((bits + 7) / 8);
        return bits;
    }
    // A length-prefixed field (an OID, KDF parameters).
    std::string_view Field() { return Take(Byte()); }

  private:
    // at_ never passes the end, so the subtraction cannot wrap, whereas adding a huge length read
    // from the data to at_ could. Once ok_ is false every later read fails too, which lets callers
    // check once after several reads.
    bool Need(std::size_t bytes) {
        if (!ok_ || bytes > data_.size() - at_) {
            ok_ = false;
            return false;
        }
        return true;
    }

    std::string_view data_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

// Writes capitals throughout. Key IDs and fingerprints are compared as strings here, so a change
// of case would break the match between a signature's issuer and its key.
std::string Hex(std::string_view octets) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (const char c : octets) {
        const auto value = static_cast<unsigned char>(c);
        hex += kDigits[value >> 4];
        hex += kDigits[value & 15u];
    }
    return hex;
}

// Clips the body to the data at hand. With 50 octets of data, a header ending at 12 and a stated
// length of 100, it gives 38 octets. A packet without a known length takes everything that is
// left.
std::string_view Body(std::string_view data, const PacketHeader& header) {
    const std::size_t start = header.offset + header.headerLength;
    if (start > data.size()) {
        return {};
    }
    const std::size_t available = data.size() - start;
    return data.substr(start, std::min(available, header.bodyLength.value_or(available)));
}

// An empty body gives -1, which matches none of the versions compared with it.
int Version(std::string_view body) {
    return body.empty() ? -1 : static_cast<unsigned char>(body[0]);
}

// The size of a curve, as gpg counts it, from its OID's last octets.
int CurveBits(std::string_view oid) {
    // The tails are string views with a set length because some contain a zero octet, at which a
    // plain C string would end.
    struct Curve {
        std::string_view oidTail;
        int bits;
    };
    // ed25519, cv25519, Ed448, X448, NIST P-256, P-384, P-521, brainpool P256r1, P384r1, P512r1
    static constexpr Curve kCurves[] = {
        {"\x01\xDA\x47\x0F\x01"sv, 255},
        {"\x97\x55\x01\x05\x01"sv, 255},
        {"\x2B\x65\x71"sv, 448},
        {"\x2B\x65\x6F"sv, 448},
        {"\x3D\x03\x01\x07"sv, 256},
        {"\x81\x04\x00\x22"sv, 384},
        {"\x81\x04\x00\x23"sv, 521},
        {"\x03\x02\x08\x01\x01\x07"sv, 256},
        {"\x03\x02\x08\x01\x01\x0B"sv, 384},
        {"\x03\x02\x08\x01\x01\x0D"sv, 512},
    };
    for (const Curve& curve : kCurves) {
        if (oid.ends_with(curve.oidTail)) {
            return curve.bits;
        }
    }
    // An unknown curve is no failure: the key is still read and its size stays 0.
    return 0;
}

// The public key material of a version 4 key, read past; gives the key's size in bits, and
// nothing when the algorithm is one whose material cannot be told apart.
std::optional<int> ReadVersion4Material(Reader& reader, int algorithm) {
    // Every case has to consume exactly the public fields, since ReadKeyPacket takes the reader's
    // place afterwards as the end of the public part. One field too few or too many gives a wrong
    // fingerprint. The size comes from the first number or the curve.
    switch (algorithm) {
        case 1:
        case 2:
        // RSA has two numbers, the modulus and the exponent; the bit count of the modulus is the
        // key's size.
        case 3: {
            const auto bits = static_cast<int>(reader.Mpi());
            reader.Mpi();
            return bits;
        }
        case 16:
        case 20: {
            const auto bits = static_cast<int>(reader.Mpi());
            reader.Mpi();
            reader.Mpi();
            return bits;
        }
        case 17: {
            const auto bits = static_cast<int>(reader.Mpi());
            reader.Mpi();
            reader.Mpi();
            reader.Mpi();
            return bits;
        }
        // ECDH: the curve, the public point, then the KDF parameters, which the signing algorithms
        // below do not have.
        case 18: {
            const int bits = CurveBits(reader.Field());
            reader.Mpi();
            reader.Field();
            return bits;
        }
        case 19:
        case 22: {
            const int bits = CurveBits(reader.Field());
            reader.Mpi();
            return bits;
        }
        // The newer algorithms store the key as bare octets of fixed length, with no bit count in
        // front. The size returned is that of the curve, so Ed448 takes 57 octets but gives 448.
        case 25:
            reader.Take(32);
            return 255;
        case 26:
            reader.Take(56);
            return 448;
        case 27:
            reader.Take(32);
            return 255;
        case 28:
            reader.Take(57);
            return 448;
        default:
            return std::nullopt;
    }
}

// What ReadKeyPacket learns from one primary key or subkey. The version is 4 or 6 once read, and
// bits is 0 where the size could not be told.
struct KeyPacket {
    int version = 0;
    int algorithm = 0;
    int bits = 0;
    std::uint32_t created = 0;
    std::string fingerprint;
    std::string keyId;
    // A secret key protected in a way GnuPG does not read: AEAD (usage 253) or Argon2.
    bool newerProtection = false;
};

constexpr unsigned kAeadProtected = 253;
constexpr unsigned kArgon2 = 4;

// A key packet: what is public in it is what the fingerprint is made from.
std::optional<KeyPacket> ReadKeyPacket(std::string_view body, bool secret) {
    Reader reader(body);
    KeyPacket key;
    key.version = static_cast<int>(reader.Byte());
    key.created = static_cast<std::uint32_t>(reader.Number(4));
    key.algorithm = static_cast<int>(reader.Byte());
    if (!reader.ok() || (key.version != 4 && key.version != 6)) {
        return std::nullopt;
    }
    // A version 6 key states the length of its material, so the main reader steps over it whole
    // and a second reader looks inside. An unknown algorithm then costs nothing but the size.
    // Version 4 has no such length, and the end has to be found by parsing.
    if (key.version == 6) {
        const auto materialLength = static_cast<std::size_t>(reader.Number(4));
        Reader material(reader.Take(materialLength));
        key.bits = ReadVersion4Material(material, key.algorithm).value_or(0);
    } else if (const auto bits = ReadVersion4Material(reader, key.algorithm)) {
        key.bits = *bits;
    } else if (secret) {
        return std::nullopt;  // where the public part ends is unknown
    } else {
        // An unknown version 4 public key holds nothing after its material, so all the rest
        // belongs to the public part and the fingerprint can still be made.
        reader.Take(reader.left());
    }
    if (!reader.ok()) {
        return std::nullopt;
    }
    // Has to be taken before the secret fields are read below, as it ends where the reader stands
    // now.
    const std::string_view publicPart = body.substr(0, reader.at());
    std::string hashed;
    // A version 6 fingerprint is SHA-256 over 0x9B, a four-octet length and the public part, 64
    // hex digits. Version 4 uses SHA-1, 0x99 and a two-octet length, 40 digits; a part of 300
    // octets is preceded by 0x01 0x2C.
    if (key.version == 6) {
        hashed += static_cast<char>(0x9B);
        for (int shift = 24; shift >= 0; shift -= 8) {
            hashed += static_cast<char>((publicPart.size() >> shift) & 0xFFu);
        }
        hashed += publicPart;
        key.fingerprint = Hex(Sha256(hashed));
    } else {
        hashed += static_cast<char>(0x99);
        hashed += static_cast<char>((publicPart.size() >> 8) & 0xFFu);
        hashed += static_cast<char>(publicPart.size() & 0xFFu);
        hashed += publicPart;
        key.fingerprint = Hex(Sha1(hashed));
    }
    key.keyId = KeyIdOfFingerprint(key.fingerprint);
    if (secret) {
        // The octet that says how the secret part is protected. The three values tested below are
        // followed by a cipher and an S2K specifier; for others nothing more is read and
        // newerProtection stays false.
        const unsigned usage = reader.Byte();
        if (usage == 253 || usage == 254 || usage == 255) {
            if (key.version == 6) {
                reader.Byte();  // the count of the fields that follow
            }
            reader.Byte();  // the cipher
            if (usage == kAeadProtected) {
                reader.Byte();  // the AEAD mode
            }
            if (key.version == 6) {
                reader.Byte();  // the S2K specifier's length
            }
            const unsigned s2k = reader.Byte();
            // AEAD settles it without the S2K type. A packet that ends in these fields does not
            // make the key fail, because its public part and fingerprint are already complete.
            key.newerProtection = usage == kAeadProtected || (reader.ok() && s2k == kArgon2);
        }
    }
    return key;
}

// What a signature says of itself; nothing here is verified. The issuer stays empty when the
// signature names none, which ReadNewerKeys counts as the key's own.
struct SignatureFacts {
    int type = -1;
    std::string issuer;  // key ID
    std::string issuerFingerprint;
    bool seipdV2 = false;
    bool primaryUserId = false;
};

constexpr unsigned kIssuerKeyId = 16;
constexpr unsigned kPrimaryUserId = 25;
constexpr unsigned kFeatures = 30;
constexpr unsigned kIssuerFingerprint = 33;
constexpr unsigned kSeipdV2Feature = 0x08;

// Fills `facts` as it goes, so a later subpacket of the same type replaces an earlier one. Broken
// data ends the walk but keeps what was found before it.
void ReadSubpackets(std::string_view area, SignatureFacts& facts) {
    Reader reader(area);
    while (reader.ok() && reader.left() > 0) {
        const unsigned first = reader.Byte();
        std::size_t length = first;
        // A first octet below 192 is the length itself, 192 to 254 take a second octet, and 255 is
        // followed by four. For example 193 and 10 give (1 << 8) + 10 + 192 = 458.
        if (first >= 192 && first < 255) {
            length = ((first - 192) << 8) + reader.Byte() + 192;
        } else if (first == 255) {
            length = static_cast<std::size_t>(reader.Number(4));
        }
        Reader subpacket(reader.Take(length));
        // The length counts the type octet, so 0 leaves no type to read and the rest of the area
        // is given up.
        if (!reader.ok() || length == 0) {
            return;
        }
        // The top bit marks a subpacket as critical and is no part of the type; left in, it would
        // hide such a subpacket from the comparisons below.
        const unsigned type = subpacket.Byte() & 0x7Fu;
        const std::string_view data = subpacket.Take(subpacket.left());
        if (type == kIssuerKeyId && data.size() == 8) {
            facts.issuer = Hex(data);
        } else if (type == kIssuerFingerprint && data.size() > 1) {
            // The first octet is the key's version, not part of the fingerprint. The issuer's key
            // ID is derived as well, for signatures that name their signer by fingerprint alone.
            facts.issuerFingerprint = Hex(data.substr(1));
            facts.issuer = KeyIdOfFingerprint(facts.issuerFingerprint);
        } else if (type == kPrimaryUserId && !data.empty()) {
            facts.primaryUserId = data[0] != 0;
        } else if (type == kFeatures && !data.empty()) {
            facts.seipdV2 = (static_cast<unsigned char>(data[0]) & kSeipdV2Feature) != 0;
        }
    }
}

std::optional<SignatureFacts> ReadSignature(std::string_view body) {
    Reader reader(body);
    const unsigned version = reader.Byte();
    SignatureFacts facts;
    // Version 3 has no subpackets: a length octet, the type, four octets of time and the issuer's
    // key ID stand at fixed places.
    if (version == 3) {
        reader.Byte();
        facts.type = static_cast<int>(reader.Byte());
        reader.Take(4);
        facts.issuer = Hex(reader.Take(8));
        return reader.ok() ? std::optional(facts) : std::nullopt;
    }
    if (version != 4 && version != 6) {
        return std::nullopt;
    }
    facts.type = static_cast<int>(reader.Byte());
    reader.Take(2);  // the algorithms
    // Both area lengths take four octets in version 6 and two in version 4; the wrong width would
    // shift everything after it.
    const std::size_t lengthBytes = version == 6 ? 4 : 2;
    const std::string_view hashed =
        reader.Take(static_cast<std::size_t>(reader.Number(lengthBytes)));
    const std::string_view unhashed =
        reader.Take(static_cast<std::size_t>(reader.Number(lengthBytes)));
    if (!reader.ok()) {
        return std::nullopt;
    }
    ReadSubpackets(hashed, facts);
    const SignatureFacts signedFacts = facts;
    // The issuer often stands in the unhashed area, which is read when the hashed one names none.
    // That reading can also change the two flags, so they are put back below from the copy made
    // before it.
    if (facts.issuer.empty()) {
        ReadSubpackets(unhashed, facts);
    }
    // Only the signed area says what the key holder asks for.
    facts.seipdV2 = signedFacts.seipdV2;
    facts.primaryUserId = signedFacts.primaryUserId;
    return facts;
}

// The four types that certify a user ID; a revocation of one, 0x30, is not among them.
bool IsCertification(int type) {
    return type >= 0x10 && type <= 0x13;
}

constexpr int kDirectKey = 0x1F;

}  // namespace

std::string KeyIdOfFingerprint(std::string_view fingerprint) {
    // 64 hex digits mean a version 6 fingerprint, whose key ID is its first 16 digits. A version 4
    // one has 40, and the last 16 are the ID. Anything of 16 digits or fewer comes back unchanged.
    if (fingerprint.size() == 64) {
        return std::string(fingerprint.substr(0, 16));
    }
    return std::string(fingerprint.size() > 16 ? fingerprint.substr(fingerprint.size() - 16)
                                               : fingerprint);
}

// Keeps two findings apart: unreadable means that GnuPG cannot handle the packet at all,
// newerRecipient that one of a letter's recipients has a newer algorithm while others may not.
// Marks are never taken back by later packets.
NewerMarks NewerMarksIn(std::string_view packets) {
    NewerMarks marks;
    for (const PacketHeader& header : ReadPacketHeaders(packets)) {
        const std::string_view body = Body(packets, header);
        const int version = Version(body);
        switch (header.tag) {
            case kPublicKeySession:
                if (version == 6) {
                    marks.unreadable = true;
                } else if (version == 3 && body.size() > 9 &&
                           NewerAlgorithm(static_cast<unsigned char>(body[9]))) {
                    marks.newerRecipient = true;
                }
                break;
            case kSymmetricSession:
            case kOnePassSignature:
            case kSignature:
            case kSecretKey:
            case kPublicKey:
            case kSecretSubkey:
            case kPublicSubkey:
                // Combined with the earlier value, so an older packet after a newer one does not
                // clear the mark.
                marks.unreadable = marks.unreadable || version == 6;
                break;
            case kProtectedData:
                marks.unreadable = marks.unreadable || version == 2;
                break;
            case kPadding:
                // Padding counts whatever its content, since the packet type itself belongs to the
                // newer format.
                marks.unreadable = true;
                break;
            default:
                break;
        }
    }
    return marks;
}

std::string PacketsOfFile(std::string_view data) {
    constexpr std::string_view kBegin = "-----BEGIN PGP ";
    // Without an armor header the data is taken for binary packets and returned as it is.
    if (data.find(kBegin) == std::string_view::npos) {
        return std::string(data);
    }
    std::string packets;
    std::size_t at = 0;
    while ((at = data.find(kBegin, at)) != std::string_view::npos) {
        const std::string_view rest = data.substr(at);
        // Moves past this header before anything else, so that the `continue` below cannot find
        // the same one again.
        at += kBegin.size();
        if (rest.starts_with("-----BEGIN PGP SIGNED MESSAGE-----")) {
            continue;  // the text; its signature is the next block
        }
        // The packets of several blocks are joined into one run. A block that cannot be dearmored
        // adds nothing and does not stop the others.
        packets += DearmoredBody(rest).value_or(std::string());
    }
    return packets;
}

// A primary key opens a new entry, and the packets after it belong to that entry until the next
// primary key. Two flags carry the state: `skipping` after a primary key that could not be read,
// and `inUserId` while signatures refer to the last user ID.
std::vector<NewerKey> ReadNewerKeys(std::string_view packets) {
    std::vector<NewerKey> keys;
    bool inUserId = false;
    bool skipping = false;
    for (const PacketHeader& header : ReadPacketHeaders(packets)) {
        const std::string_view body = Body(packets, header);
        const std::string_view whole =
            packets.substr(header.offset, header.headerLength + body.size());
        if (header.tag == kPublicKey || header.tag == kSecretKey) {
            const auto read = ReadKeyPacket(body, header.tag == kSecretKey);
            // The packets of an unreadable key must be dropped with it; otherwise its user IDs and
            // subkeys would be added to the key before it.
            skipping = !read;
            inUserId = false;
            if (skipping) {
                continue;
            }
            NewerKey key;
            key.version = read->version;
            key.algorithm = read->algorithm;
            key.bits = read->bits;
            key.created = read->created;
            key.fingerprint = read->fingerprint;
            key.keyId = read->keyId;
            key.secret = header.tag == kSecretKey;
            // Version, protection or algorithm is each enough. The subkey case below adds to this
            // mark, so one newer subkey makes the whole key one that GnuPG cannot read.
            key.gnupgCannotRead =
                read->version == 6 || read->newerProtection || NewerAlgorithm(read->algorithm);
            keys.push_back(std::move(key));
        }
        if (skipping || keys.empty()) {
            continue;
        }
        NewerKey& key = keys.back();
        // The raw packets, headers included, are gathered for every type, even those the switch
        // ignores, so the key can be passed on as it stood in the file.
        key.packets += whole;
        switch (header.tag) {
            case kPublicSubkey:
            case kSecretSubkey: {
                // Signatures after a subkey bind that subkey and must not be counted as
                // certifications of the last user ID.
                inUserId = false;
                if (const auto sub = ReadKeyPacket(body, header.tag == kSecretSubkey)) {
                    key.subkeyFingerprints.push_back(sub->fingerprint);
                    key.gnupgCannotRead = key.gnupgCannotRead || sub->version == 6 ||
                                          sub->newerProtection || NewerAlgorithm(sub->algorithm);
                }
                break;
            }
            case kUserId:
                key.userIds.push_back({std::string(body), {}});
                inUserId = true;
                break;
            case kUserAttribute:
                // Signatures that follow certify the attribute, not the user ID before it.
                inUserId = false;
                break;
            case kSignature: {
                const auto facts = ReadSignature(body);
                if (!facts) {
                    break;
                }
                // Own signatures are told by key ID, and one without an issuer counts as own. A
                // stranger's signature therefore cannot set asksForSeipdV2 or make a user ID
                // primary while it names its issuer.
                const bool self = facts->issuer.empty() || facts->issuer == key.keyId;
                if ((IsCertification(facts->type) || facts->type == kDirectKey) && self &&
                    facts->seipdV2) {
                    key.asksForSeipdV2 = true;
                }
                if (inUserId && IsCertification(facts->type)) {
                    key.userIds.back().certifications.push_back({facts->issuer, self});
                    key.userIds.back().primary =
                        key.userIds.back().primary || (self && facts->primaryUserId);
                }
                break;
            }
            default:
                break;
        }
    }
    // The primary user ID first, as GnuPG and sq name a key by it.
    for (NewerKey& key : keys) {
        // The partition is stable, so the other user IDs keep the order of the file, and a key
        // with none marked primary is left as it was.
        std::stable_partition(key.userIds.begin(), key.userIds.end(),
                              [](const KeyUserId& id) { return id.primary; });
    }
    return keys;
}

// Nothing means that no name could be reached; a literal packet with an empty name gives an empty
// string instead. Callers can tell the two apart.
std::optional<std::string> LiteralName(std::string_view packets) {
    for (const PacketHeader& header : ReadPacketHeaders(packets)) {
        // The literal packet, if there is one, lies inside this packet and cannot be read from
        // here. StoredName goes on to the split parts in that case.
        if (header.tag == kCompressed || header.tag == kProtectedData) {
            return std::nullopt;
        }
        if (header.tag != kLiteral) {
            continue;
        }
        Reader reader(Body(packets, header));
        // Steps over the format octet that stands before the name's length.
        reader.Byte();
        const std::string_view name = reader.Field();
        // A name cut off by the end of the data is not given in part.
        if (!reader.ok()) {
            return std::nullopt;
        }
        return std::string(name);
    }
    return std::nullopt;
}

}  // namespace tarn::pgp
