// SPDX-License-Identifier: GPL-3.0-or-later
// Telling PGP 2.x data apart from packet headers: real PGP 2.x rings and key files, and message
// heads written the way PGP 2.x and later programs wrote them.
#include "tarn-pgp/pgp2/old_packets.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace tarn::pgp {
namespace {

using namespace std::string_literals;

// Reads key files from the pgp2 test data and checks the keys ReadOldKeys gives, then checks which
// keys KeysNamedIn and SignersOfSignature name for packets built here. OldPacket and PartialPacket
// put headers on the bodies, the small builders after them make one packet each, and the message
// cases join those into heads. The builders share kKeyIdBytes, which must stay the big-endian
// bytes of kKeyId.
std::string Sample(const std::string& name) {
    return testing::ReadFile(std::filesystem::path(TARN_TEST_DATA) / "pgp2" / name);
}

struct KeyFileCase {
    const char* file;
    std::uint64_t keyId;
    int version;
    int bits;
    bool secret;
    const char* userId;
};

class OldKeyFiles : public ::testing::TestWithParam<KeyFileCase> {};

TEST_P(OldKeyFiles, GiveKeyIdSizeAndUserId) {
    const KeyFileCase& c = GetParam();
    // The file goes in as read, binary or armoured, so ReadOldKeys has to take the armour off
    // itself.
    const auto keys = ReadOldKeys(Sample(c.file));
    // This stops the test before keys[0] is touched when no key was read.
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(LongKeyId(keys[0].keyId), LongKeyId(c.keyId));
    EXPECT_EQ(keys[0].version, c.version);
    EXPECT_EQ(keys[0].bits, c.bits);
    EXPECT_EQ(keys[0].secret, c.secret);
    ASSERT_EQ(keys[0].userIds.size(), 1u);
    EXPECT_EQ(keys[0].userIds[0], c.userId);
}

// The public and secret files of a pair differ only in the secret flag, so that flag must come
// from the packets and not from the id or size.
INSTANTIATE_TEST_SUITE_P(
    RealPgp2Data, OldKeyFiles,
    ::testing::Values(
        KeyFileCase{"pubring.pgp", 0x7D0BC10E933404C9, 3, 1024, false, "rsav3@ribose.com"},
        KeyFileCase{"secring.pgp", 0x7D0BC10E933404C9, 3, 1024, true, "rsav3@ribose.com"},
        KeyFileCase{"rsav3-p.asc", 0x7D0BC10E933404C9, 3, 1024, false, "rsav3@ribose.com"},
        KeyFileCase{"rsav3-s.asc", 0x7D0BC10E933404C9, 3, 1024, true, "rsav3@ribose.com"},
        // a listing of PGP's before the armour
        KeyFileCase{"pgp263-test.sec.asc", 0xDC70C124A50283F1, 3, 888, true, "pgp2.6.3-test-key"},
        KeyFileCase{"pgp263-test.pub.asc", 0xDC70C124A50283F1, 3, 888, false, "pgp2.6.3-test-key"},
        KeyFileCase{"warda-v2key.asc", 0xDE0F188A5DA5E3C9, 2, 1024, false,
                    "Armin M. Warda <warda@nephilim.ruhr.de>"}));

// An old-format packet with a one-byte length, as PGP 2.x wrote short packets.
std::string OldPacket(int tag, const std::string& body) {
    // The low two bits stay zero, which means a one-octet length: tag 1 gives 0x84. The body must
    // stay under 256 bytes, or the cast cuts its length.
    return static_cast<char>(0x80 | (tag << 2)) + std::string(1, static_cast<char>(body.size())) +
           body;
}

// A new-format header whose length is partial, as later programs stream data.
std::string PartialPacket(int tag) {
    // 0xe9 stands for a chunk of 1 << (0xe9 & 0x1f) = 512 bytes, so the filler must match it. No
    // further length follows, so the stream is left open.
    return static_cast<char>(0xc0 | tag) + "\xe9"s + std::string(512, 'x');
}

const std::string kKeyIdBytes = "\x7d\x0b\xc1\x0e\x93\x34\x04\xc9"s;
constexpr std::uint64_t kKeyId = 0x7D0BC10E933404C9;

std::string PublicKeySession() {
    // The body is 20 bytes: version, key id, algorithm and filler. CutShort keeps six bytes of the
    // packet, which end after three bytes of the key id.
    return OldPacket(1, "\x03"s + kKeyIdBytes + "\x01" + std::string(10, 'm'));
}

std::string V3Signature() {
    // The s suffix keeps the zero bytes; without it the literal would end at the first one.
    return OldPacket(
        2, "\x03\x05\x00"s + "\x5a\x00\x00\x00"s + kKeyIdBytes + "\x01\x01" + std::string(10, 's'));
}

std::string OnePass() {
    return OldPacket(4, "\x03\x00\x01\x01"s + kKeyIdBytes + "\x01"s);
}

// A version 4 signature naming its issuer in the unhashed area.
std::string V4Signature() {
    const std::string issuer = "\x09\x10"s + kKeyIdBytes;
    // The hashed area is empty, and 00 0a counts the issuer subpacket whole: its length octet, its
    // type and eight id bytes.
    return OldPacket(2, "\x04\x00\x01\x08"s + "\x00\x00"s + "\x00\x0a"s + issuer + "\xab\xcd"s +
                            std::string(10, 's'));
}

struct MessageCase {
    const char* name;
    std::string packets;
    std::vector<std::uint64_t> recipients;
    std::vector<std::uint64_t> signers;
    // True when old encrypted data (tag 9) comes with no session key packet of either kind before
    // it.
    bool oldConventional;
};

class MessageHeads : public ::testing::TestWithParam<MessageCase> {};

TEST_P(MessageHeads, NameTheKeysTheyNeed) {
    const MessageCase& c = GetParam();
    const MessageKeys keys = KeysNamedIn(c.packets);
    EXPECT_EQ(keys.recipients, c.recipients);
    EXPECT_EQ(keys.signers, c.signers);
    EXPECT_EQ(keys.oldConventional, c.oldConventional);
}

// 0xa6 is tag 9 with a four-octet length, so the first four filler bytes are read as 0x63636363,
// far more than what follows. The head must still be recognised, since a caller may hold only the
// start of a message. A session key packet cut inside its key id names nobody.
INSTANTIATE_TEST_SUITE_P(
    Heads, MessageHeads,
    ::testing::Values(
        MessageCase{"Pgp2Conventional", "\xa6"s + std::string(40, 'c'), {}, {}, true},
        MessageCase{
            "Pgp2ToAKey", PublicKeySession() + "\xa6"s + std::string(40, 'c'), {kKeyId}, {}, false},
        MessageCase{
            "PartialLengthData", PublicKeySession() + PartialPacket(9), {kKeyId}, {}, false},
        MessageCase{"PartialConventional", PartialPacket(9), {}, {}, true},
        MessageCase{"NewConventional",
                    OldPacket(3, "\x04\x07\x03\x02"s) + PartialPacket(18),
                    {},
                    {},
                    false},
        MessageCase{"SessionKeyThenOldData",
                    OldPacket(3, "\x04\x01\x00"s) + PartialPacket(9),
                    {},
                    {},
                    false},
        MessageCase{"Pgp2SignedInTheClear",
                    V3Signature() + OldPacket(11, "b\x00\0\0\0\0hi"s),
                    {},
                    {kKeyId},
                    false},
        MessageCase{"OnePassSigned", OnePass() + PartialPacket(11), {}, {kKeyId}, false},
        MessageCase{"Version4Signed", V4Signature() + PartialPacket(11), {}, {kKeyId}, false},
        MessageCase{"Compressed", "\xa3\x01"s + std::string(30, 'z'), {}, {}, false},
        MessageCase{"CutShort", PublicKeySession().substr(0, 6), {}, {}, false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(OldPackets, ReadTheConventionalSampleThroughItsArmour) {
    EXPECT_TRUE(KeysNamedIn(BinaryPackets(Sample("plain.txt.asc"))).oldConventional);
}

TEST(OldPackets, PassOverNewerKeysAndTheirUserIds) {
    const std::string userId = "New <new@example.org>";
    // The version 4 key comes first, so its user ID would show up in the result if it were kept
    // for the next key.
    const std::string ring =
        OldPacket(6, "\x04\x5a\x00\x00\x00\x01\x00\x08\xff"s) + OldPacket(13, userId) +
        testing::ReadFile(std::filesystem::path(TARN_TEST_DATA) / "pgp2" / "pubring.pgp");
    const auto keys = ReadOldKeys(ring);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].userIds, std::vector<std::string>{"rsav3@ribose.com"});
}

TEST(OldPackets, FindDetachedSignersBinaryAndArmoured) {
    EXPECT_EQ(SignersOfSignature(V3Signature()), std::vector<std::uint64_t>{kKeyId});
    // The base64 decodes to the same 29 bytes V3Signature() builds, starting 88 1b 03, so a change
    // there needs a new text here.
    const std::string armoured =
        "-----BEGIN PGP SIGNATURE-----\nVersion: 2.6.3i\n\n"
        "iBsDBQBaAAAAfQvBDpM0BMkBAXNzc3Nzc3Nzc3M=\n=abcd\n"
        "-----END PGP SIGNATURE-----\n";
    EXPECT_EQ(SignersOfSignature(armoured), std::vector<std::uint64_t>{kKeyId});
}

}  // namespace
}  // namespace tarn::pgp
