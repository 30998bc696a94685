// SPDX-License-Identifier: GPL-3.0-or-later
// How tarn-pgp tells data of the newer OpenPGP format (RFC 9580) from its packets, the digests
// that name its keys, and how it reads sq's report on signatures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tarn-pgp/sq/digests.h"
#include "tarn-pgp/sq/newer_packets.h"
#include "tarn-pgp/sq/signature_report.h"

namespace tarn::pgp {
namespace {

// Each octet gives two lower-case digits, high half first, the form of the expected digests below.
// The cast to unsigned char is needed because char may be signed: the octet 0xAB would then be
// negative and its shift would index before the table. As 0xAB, it gives 10 and 11, "ab".
std::string Hex(const std::string& octets) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : octets) {
        hex += kDigits[static_cast<unsigned char>(c) >> 4];
        hex += kDigits[static_cast<unsigned char>(c) & 15u];
    }
    return hex;
}

// FIPS 180's examples, and a message of more than one block.
TEST(Digests, NameKeysAsOpenPgpDoes) {
    // The lengths probe the padding. A block holds 64 octets and must end with a marker octet and
    // an 8-octet length, so at most 55 octets of text fit the last one. The 56-octet message
    // therefore spills into a second block, and 1000 octets fill 15 blocks and leave 40 over.
    const struct {
        std::string data;
        const char* sha1;
        const char* sha256;
    } cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709",
         "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d",
         "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000, 'a'), "291e9a6c66994949b57ba5e650361e98fc36b1ba",
         "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"},
    };
    for (const auto& c : cases) {
        // The length alone tells the rows apart (0, 3, 56, 1000) and keeps a thousand letters out
        // of a failure's output.
        SCOPED_TRACE(c.data.size());
        EXPECT_EQ(Hex(Sha1(c.data)), c.sha1);
        EXPECT_EQ(Hex(Sha256(c.data)), c.sha256);
    }
}

// A packet in the new format: its tag, a one-octet length, its body.
std::string Packet(int tag, const std::string& body) {
    // 0xC0 sets the two top bits, which mark a packet header and the new format, and the tag takes
    // the six bits below: tag 18 gives 0xD2. A body must stay under 192 octets, since a first
    // length octet from 192 up begins a longer form of length.
    return std::string(1, static_cast<char>(0xC0 | tag)) + static_cast<char>(body.size()) + body;
}

// Values are int so that a caller can write 0xAB or 0xFF; a braced list of char would refuse these
// as narrowing where char is signed.
std::string Octets(std::initializer_list<int> values) {
    std::string octets;
    for (const int value : values) {
        octets += static_cast<char>(value);
    }
    return octets;
}

// The two marks are separate answers. A version 6 session key sets only the first, even with
// algorithm 25, while a version 3 one for algorithm 25 sets only the second, as its packet can
// still be parsed in the older way.
TEST(NewerMarks, TheVersionOfEachPacketTells) {
    // A version 3 session key packet has eight octets of key ID after its version, so the
    // algorithm, 18 or 25 here, is the tenth octet of the body.
    const std::string keyId(8, '\x11');
    // Some rows guard against shortcuts. Padding comes second, after an old packet, so looking at
    // the first packet is not enough. Tag 20 must not count as newer. "plain text" starts with
    // 0x70, whose top bit is clear, so it is no packet header at all.
    const struct {
        const char* name;
        std::string packets;
        bool unreadable;
        bool newerRecipient;
    } cases[] = {
        {"session key v3 to ECDH, SEIPD v1",
         Packet(1, Octets({3}) + keyId + Octets({18, 1, 2})) + Packet(18, Octets({1, 0})), false,
         false},
        {"session key v3 to X25519", Packet(1, Octets({3}) + keyId + Octets({25, 1, 2})), false,
         true},
        {"session key v6", Packet(1, Octets({6, 0, 25, 1, 2})), true, false},
        {"pass phrase v4", Packet(3, Octets({4, 9, 3, 8})), false, false},
        {"pass phrase v6", Packet(3, Octets({6, 9, 3, 8})), true, false},
        {"one-pass signature v3", Packet(4, Octets({3, 0, 10, 22})), false, false},
        {"one-pass signature v6", Packet(4, Octets({6, 0, 10, 27})), true, false},
        {"signature v4", Packet(2, Octets({4, 0, 22, 10})), false, false},
        {"signature v6", Packet(2, Octets({6, 0, 27, 10})), true, false},
        {"SEIPD v2", Packet(18, Octets({2, 9, 2, 6})), true, false},
        {"OCB data of GnuPG's own", Packet(20, Octets({1, 9, 2, 6})), false, false},
        {"padding", Packet(4, Octets({3, 0, 10, 22})) + Packet(21, "pad"), true, false},
        {"public key v4", Packet(6, Octets({4, 0, 0, 0, 0, 22})), false, false},
        {"public key v6", Packet(6, Octets({6, 0, 0, 0, 0, 27})), true, false},
        {"no packets", "plain text", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const NewerMarks marks = NewerMarksIn(c.packets);
        EXPECT_EQ(marks.unreadable, c.unreadable);
        EXPECT_EQ(marks.newerRecipient, c.newerRecipient);
    }
}

// Who certified a user ID, as -kvv lists it: a version 3 certification names its issuer in its
// fixed fields, a version 4 one in an issuer subpacket, here in its unsigned area.
TEST(NewerKeys, CertificationsNameTheirIssuers) {
    // Version 4, four octets of time, algorithm 1 (RSA), then two numbers, each led by its length
    // in bits: 16 bits for the modulus 0xABCD, and 17 bits for the exponent 0x010001. The modulus
    // length is what the test expects as the key's size.
    const std::string rsaKey =
        Packet(6, Octets({4, 0, 0, 0, 0, 1, 0, 16, 0xAB, 0xCD, 0, 17, 1, 0, 1}));
    // The 5 is the count of hashed octets, the type 0x10 and four of time. The eight octets from
    // 0xA1 to 0xA8 that follow are the issuer.
    const std::string byOld =
        Packet(2, Octets({3,    5,    0x10, 0,    0, 0, 0, 0xA1, 0xA2, 0xA3, 0xA4,
                          0xA5, 0xA6, 0xA7, 0xA8, 1, 8, 0, 0,    0,    8,    0xFF}));
    // The hashed area is empty (0, 0) and the unhashed one has 10 octets: a subpacket length of 9,
    // the type 16 for issuer, and the eight octets of the key ID.
    const std::string byNew =
        Packet(2, Octets({4,    0x13, 1,    8,    0,    0,    0, 10, 9, 16, 0x11, 0x22,
                          0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0, 0,  0, 8,  0xFF}));
    // Order carries the meaning here: a certification belongs to the user ID packet before it, and
    // that to the key packet before it. Both signatures must therefore end up under the one user
    // ID.
    const std::vector<NewerKey> keys =
        ReadNewerKeys(rsaKey + Packet(13, "Ann <ann@example.org>") + byOld + byNew);
    // The size checks are ASSERTs because the lines after them index into the vectors.
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].bits, 16);
    ASSERT_EQ(keys[0].userIds.size(), 1u);
    EXPECT_EQ(keys[0].FirstUserId(), "Ann <ann@example.org>");
    const std::vector<Certification>& by = keys[0].userIds[0].certifications;
    ASSERT_EQ(by.size(), 2u);
    EXPECT_EQ(by[0].issuer, "A1A2A3A4A5A6A7A8");
    EXPECT_EQ(by[1].issuer, "1122334455667788");
    // Neither issuer is the ID of this key, which for version 4 is taken from a SHA-1 digest of
    // the key packet, so neither certification is the key's own.
    EXPECT_FALSE(by[0].self);
    EXPECT_FALSE(by[1].self);
}

// Lines sq 1.3.1 writes on standard error, as tarn-pgp met them; a no-break space follows each
// number of the count.
TEST(SqReport, EachSignatureAsSqReportsIt) {
    // The fingerprints come in both lengths a report can have: 64 hex digits for a version 6 key
    // and 40 for a version 4 one.
    constexpr const char* kVic = "50EDC28712E59C3EB59213711ACFFFD4FF01570C10849540E8FA1C3C7B48E14E";
    constexpr const char* kDan = "2ADDE77562F6760D5C67CD4654AB20E5C1A60317";
    constexpr const char* kSubkey =
        "39829BE3920F9417F57D210D5A544B744AA6E3184481B678C193BC7F02976EE6";
    using R = SqSignature::Result;
    // An empty list and nullopt differ: the first is a report that counts no signature, the second
    // one whose count is absent, cannot be parsed, or disagrees with the lines above it. The
    // literals are broken after \xA0 because a hex escape takes every hex digit that follows, and
    // the "a" of "authenticated" is one.
    const struct {
        const char* name;
        std::string errors;
        std::optional<std::vector<SqSignature>> read;
    } cases[] = {
        {"two good",
         std::string("Authenticated signature made by ") + kDan + " (Dan)\n\n" +
             "Authenticated signature made by " + kVic + " (Carol)\n\n2\xC2\xA0" +
             "authenticated signatures.\n",
         std::vector<SqSignature>{{R::Good, kDan, ""}, {R::Good, kVic, ""}}},
        {"bad",
         std::string("Error verifying signature made by ") + kSubkey +
             ":\n\n  Error: Message has been manipulated\n0\xC2\xA0" +
             "authenticated signatures, 1\xC2\xA0" + "bad signature.\n",
         std::vector<SqSignature>{{R::Bad, kSubkey, "Message has been manipulated"}}},
        {"unknown signer",
         std::string("Can't authenticate signature allegedly made by ") + kSubkey +
             ": missing certificate.\n\nHint: Consider searching for the certificate using:\n\n"
             "  $ sq network search " +
             kSubkey + "\n0\xC2\xA0" + "authenticated signatures, 1\xC2\xA0" +
             "uncheckable signature.\n",
         std::vector<SqSignature>{{R::Unchecked, kSubkey, "missing certificate."}}},
        {"no signature",
         "Encrypted and protected using AES-256/OCB\n0\xC2\xA0" +
             std::string("authenticated signatures.\n"),
         std::vector<SqSignature>{}},
        {"counts with plain spaces",
         std::string("Authenticated signature made by ") + kDan +
             " (Dan)\n1 authenticated signature.\n",
         std::vector<SqSignature>{{R::Good, kDan, ""}}},
        {"a good one the count does not know",
         std::string("Authenticated signature made by ") + kDan +
             " (Dan)\n0 authenticated signatures.\n",
         std::nullopt},
        {"a count not parted from its kind", "1_authenticated signature.\n", std::nullopt},
        {"a kind not known here", "0 authenticated signatures, 1 dubious signature.\n",
         std::nullopt},
        {"no count", std::string("Authenticated signature made by ") + kDan + " (Dan)\n",
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = ReadSqSignatures(c.errors);
        // Once both sides are known to agree on having a value, a row that expects nullopt is
        // finished; going on would dereference an empty optional.
        ASSERT_EQ(read.has_value(), c.read.has_value());
        if (!read) {
            continue;
        }
        // Equal sizes let one index serve both lists, which must also agree in order.
        ASSERT_EQ(read->size(), c.read->size());
        for (std::size_t i = 0; i < read->size(); ++i) {
            EXPECT_EQ((*read)[i].result, (*c.read)[i].result);
            EXPECT_EQ((*read)[i].fingerprint, (*c.read)[i].fingerprint);
            EXPECT_EQ((*read)[i].reason, (*c.read)[i].reason);
        }
    }
}

}  // namespace
}  // namespace tarn::pgp
