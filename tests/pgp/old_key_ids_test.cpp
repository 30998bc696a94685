// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tarn-pgp/pgp2/old_packets.h"

namespace tarn::pgp {
namespace {

using namespace std::string_literals;

// Builds signature packets byte by byte and checks which signer SignersOfSignature finds in them,
// then gives ParseLongKeyId good and bad hex. The subpackets under test pass through Area and then
// SignaturePacket, and each puts its own length in front, high byte first. kIssuer and
// kIssuerBytes are one id in two forms and must change together.
constexpr std::uint64_t kIssuer = 0x7D0BC10E933404C9u;
const std::string kIssuerBytes = "\x7d\x0b\xc1\x0e\x93\x34\x04\xc9"s;

// An old-format signature packet (tag 2) with a two-octet length.
std::string SignaturePacket(const std::string& body) {
    // Two octets hold a body of up to 65535 bytes. The last length case needs both: its body is
    // 297 bytes, written 01 29.
    return "\x89"s + static_cast<char>(body.size() >> 8) + static_cast<char>(body.size() & 0xff) +
           body;
}

// The one-character std::string makes this sum a string; two chars added together would give an
// int.
std::string Area(const std::string& subpackets) {
    return static_cast<char>(subpackets.size() >> 8) +
           std::string(1, static_cast<char>(subpackets.size() & 0xff)) + subpackets;
}

// A version 4 signature whose hashed area holds `hashed` and then the issuer subpacket, so that
// the issuer is found only when each length before it is read right.
std::string V4SignatureAfter(const std::string& hashed) {
    return SignaturePacket("\x04\x00\x01\x08"s + Area(hashed + "\x09\x10"s + kIssuerBytes) +
                           Area("") + "\xab\xcd"s + std::string(10, 's'));
}

TEST(OldKeyIds, TheIssuerIsFoundAfterSubpacketsOfEachLengthForm) {
    // A subpacket length counts the type octet as well as the data. In the two-octet form c0 08
    // means ((0xc0 - 192) << 8) + 8 + 192 = 200, which is the type 0x14 and 199 bytes.
    const struct {
        const char* what;
        std::string hashed;
    } cases[] = {
        {"one octet", "\x05\x02\x5a\x00\x00\x00"s},
        {"one octet, the largest (191)", "\xbf\x14"s + std::string(190, 'n')},
        {"two octets, the smallest (192)", "\xc0\x00\x14"s + std::string(191, 'n')},
        {"two octets (200)", "\xc0\x08\x14"s + std::string(199, 'n')},
        {"five octets", "\xff\x00\x00\x00\x0a\x14"s + std::string(9, 'n')},
        {"five octets, then one octet",
         "\xff\x00\x00\x01\x00\x14"s + std::string(255, 'n') + "\x05\x02\x5a\x00\x00\x00"s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SignersOfSignature(V4SignatureAfter(c.hashed)),
                  std::vector<std::uint64_t>{kIssuer});
    }
}

TEST(OldKeyIds, SixteenHexDigitsInEitherCaseAreALongKeyId) {
    // Two of the refused rows have sixteen characters with a g in them and one has a space, so a
    // length check alone would let them through.
    const struct {
        const char* hex;
        std::optional<std::uint64_t> id;
    } cases[] = {
        {"7D0BC10E933404C9", kIssuer},
        {"7d0bc10e933404c9", kIssuer},
        {"0123456789abcdef", 0x0123456789ABCDEFu},
        {"AaBbCcDdEeFf0909", 0xAABBCCDDEEFF0909u},
        {"FEDCBA9876543210", 0xFEDCBA9876543210u},
        {"7D0BC10E933404C", std::nullopt},
        {"7D0BC10E933404C90", std::nullopt},
        {"7D0BC10E933404G9", std::nullopt},
        {"7D0BC10E933404g9", std::nullopt},
        {"7D0BC10E 33404C9", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(ParseLongKeyId(c.hex), c.id);
    }
}

}  // namespace
}  // namespace tarn::pgp
