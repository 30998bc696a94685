// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tarn-pgp/gnupg/message_kinds.h"

namespace tarn::pgp {
namespace {

using namespace std::string_literals;

// Headers in each of OpenPGP's length forms, each packet followed by a literal packet
// (tag 11) of one byte so that the next header is found where the length says.
TEST(PacketHeaders, EachLengthFormSaysWhereTheNextPacketStarts) {
    // 0xcb is the new-format mark 0xc0 plus tag 11, 0x01 the body length and x the body. That is
    // why a second entry in a row below ends in 2, 1: two header octets, one body octet.
    const std::string next = "\xcb\x01x"s;
    struct Case {
        const char* what;
        std::string data;
        // Expected tag, offset, header length and body length, in the order the packets stand.
        // std::nullopt means that the header gives no end, so no later packet can be found.
        std::vector<PacketHeader> headers;
    };
    // A new two-octet length is (first - 0xc0) * 256 + second + 192: df ff gives 31 * 256 + 255 +
    // 192 = 8383, and the next packet starts at 3 + 8383 = 8386. In an old header the low two bits
    // give the length form and the four above them the tag: 0xa6 is tag 9 with four length octets.
    // The s suffix keeps zero octets, at which a plain literal would be cut when made into a
    // string.
    const Case cases[] = {
        {"new, one octet", "\xc1\x03" + std::string(3, 'a') + next, {{1, 0, 2, 3}, {11, 5, 2, 1}}},
        {"new, two octets (192)",
         "\xd2\xc0\x00"s + std::string(192, 'a') + next,
         {{18, 0, 3, 192}, {11, 195, 2, 1}}},
        {"new, two octets (8383)",
         "\xd2\xdf\xff" + std::string(8383, 'a') + next,
         {{18, 0, 3, 8383}, {11, 8386, 2, 1}}},
        {"new, five octets",
         "\xd2\xff\x00\x00\x01\x02"s + std::string(258, 'a') + next,
         {{18, 0, 6, 258}, {11, 264, 2, 1}}},
        {"new, partial: the end is not known",
         "\xd2\xe1" + std::string(2, 'a') + next,
         {{18, 0, 2, std::nullopt}}},
        {"new, partial of the largest part",
         "\xd2\xfe" + std::string(8, 'a') + next,
         {{18, 0, 2, std::nullopt}}},
        {"old, one octet", "\x84\x03" + std::string(3, 'a') + next, {{1, 0, 2, 3}, {11, 5, 2, 1}}},
        {"old, two octets",
         "\x85\x01\x02" + std::string(258, 'a') + next,
         {{1, 0, 3, 258}, {11, 261, 2, 1}}},
        {"old, four octets",
         "\xa6\x00\x00\x01\x03"s + std::string(259, 'a') + next,
         {{9, 0, 5, 259}, {11, 264, 2, 1}}},
        {"old, to the end of the file", "\xa3\x01" + next, {{8, 0, 1, std::nullopt}}},
        {"five octets cut short", "\xd2\xff\x00\x00\x01"s, {}},
        {"two octets cut short", "\xd2\xc0"s, {}},
        {"old four octets cut short", "\xa6\x00\x00\x01"s, {}},
        {"not a packet after the first",
         "\xc1\x01"
         "a"
         "plain"s,
         {{1, 0, 2, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<PacketHeader> headers = ReadPacketHeaders(c.data);
        // Has to be fatal: the loop below indexes both lists by the same i and would read past the
        // end of a shorter one.
        ASSERT_EQ(headers.size(), c.headers.size());
        for (std::size_t i = 0; i < headers.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(headers[i].tag, c.headers[i].tag);
            EXPECT_EQ(headers[i].offset, c.headers[i].offset);
            EXPECT_EQ(headers[i].headerLength, c.headers[i].headerLength);
            EXPECT_EQ(headers[i].bodyLength, c.headers[i].bodyLength);
        }
    }
}

// Every byte value comes through the armour as it went in.
TEST(PacketHeaders, ArmourGivesBackEveryByte) {
    // The bytes fill five lines of 48 and one of 16. As 256 is 85 groups of three and one byte
    // over, the data ends in ==. Neither the Comment line nor the checksum line may show up in the
    // body.
    const std::string armored =
        "-----BEGIN PGP MESSAGE-----\n"
        "Comment: made by hand\n"
        "\n"
        "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4v\n"
        "MDEyMzQ1Njc4OTo7PD0+P0BBQkNERUZHSElKS0xNTk9QUVJTVFVWV1hZWltcXV5f\n"
        "YGFiY2RlZmdoaWprbG1ub3BxcnN0dXZ3eHl6e3x9fn+AgYKDhIWGh4iJiouMjY6P\n"
        "kJGSk5SVlpeYmZqbnJ2en6ChoqOkpaanqKmqq6ytrq+wsbKztLW2t7i5uru8vb6/\n"
        "wMHCw8TFxsfIycrLzM3Oz9DR0tPU1dbX2Nna29zd3t/g4eLj5OXm5+jp6uvs7e7v\n"
        "8PHy8/T19vf4+fr7/P3+/w==\n"
        "=AAAA\n"
        "-----END PGP MESSAGE-----\n";
    std::string every;
    // Counted in an int, since an eight-bit char cannot reach 256 and the loop would not end.
    for (int i = 0; i < 256; ++i) {
        every += static_cast<char>(i);
    }
    EXPECT_EQ(DearmoredBody(armored), every);
}

// Only the first data packet says whether the text is protected: what follows it is never read
// as the message.
TEST(PacketHeaders, TheFirstDataPacketSaysWhetherTheTextIsProtected) {
    // Stands first in each row, so the sort has to step over it to reach the data packet.
    const std::string key = "\x84\x03\x03\x00\x00"s;  // a public-key encrypted session key
    const std::string old = "\xa4\x02\x00\x00"s;      // tag 9, no integrity check
    const struct {
        const char* what;
        std::string data;
        bool oldStyle;
    } cases[] = {
        {"tag 9", key + old, true},
        {"tag 18", key + "\xd2\x02\x01\x00"s, false},
        {"tag 18, then tag 9", key + "\xd2\x02\x01\x00"s + old, false},
        {"tag 20, then tag 9", key + "\xd4\x02\x01\x00"s + old, false},
        {"tag 9, then tag 18", key + old + "\xd2\x02\x01\x00"s, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const FileSort sort = SortFile(c.data, c.data.size());
        EXPECT_EQ(sort.kind, FileKind::Encrypted);
        EXPECT_EQ(sort.oldStyleEncryption, c.oldStyle);
    }
}

}  // namespace
}  // namespace tarn::pgp
