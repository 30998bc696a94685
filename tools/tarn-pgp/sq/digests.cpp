// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/sq/digests.h"

#include <array>
#include <cstdint>

namespace tarn::pgp {

namespace {

// Computes SHA-1 and SHA-256 over a message held whole in memory and returns the raw octets, 20
// and 32 of them. Both digests take the same path: Padded extends the message to whole 64-octet
// blocks, WordAt reads a block as sixteen words, these are expanded into a longer schedule, the
// rounds mix the schedule into working variables, and BigEndian writes out the final state.
// Nothing is kept between calls. The rotations need a count from 1 to 31, since shifting a 32-bit
// value by 32 is undefined.
std::uint32_t RotateLeft(std::uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

std::uint32_t RotateRight(std::uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

// The message padded as both digests pad it: a 1 bit, zeros, the length in bits big-endian.
std::string Padded(std::string_view data) {
    std::string padded(data);
    // Taken from the original length, before the padding grows the string; "abc" gives 24.
    const std::uint64_t bits = static_cast<std::uint64_t>(data.size()) * 8;
    padded += static_cast<char>(0x80);
    // Stops 8 octets short of a block's end to leave room for the length. A message of 55 octets
    // still fits in one block, while one of 56 is 57 with the marker, is filled up to 120 and so
    // takes two.
    while (padded.size() % 64 != 56) {
        padded += '\0';
    }
    for (int shift = 56; shift >= 0; shift -= 8) {
        padded += static_cast<char>((bits >> shift) & 0xFFu);
    }
    return padded;
}

std::uint32_t WordAt(const std::string& data, std::size_t at) {
    std::uint32_t word = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        // The cast keeps a negative char from being sign-extended: octet 0x80 would otherwise
        // become 0xFFFFFF80 and overwrite the octets already gathered. "abcd" gives 0x61626364.
        word = (word << 8) | static_cast<unsigned char>(data[at + i]);
    }
    return word;
}

template <std::size_t N>
std::string BigEndian(const std::array<std::uint32_t, N>& words) {
    std::string out;
    for (const std::uint32_t word : words) {
        // Shifts rather than a memory copy, so the octet order does not depend on the machine:
        // 0x67452301 comes out as 67 45 23 01.
        for (int shift = 24; shift >= 0; shift -= 8) {
            out += static_cast<char>((word >> shift) & 0xFFu);
        }
    }
    return out;
}

}  // namespace

std::string Sha1(std::string_view data) {
    std::array<std::uint32_t, 5> h = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    const std::string padded = Padded(data);
    std::array<std::uint32_t, 80> w{};
    // The state in h carries over from one block to the next, so the blocks must be taken in
    // order. Padding makes at least one block, even for an empty message.
    for (std::size_t block = 0; block < padded.size(); block += 64) {
        for (std::size_t i = 0; i < 16; ++i) {
            w[i] = WordAt(padded, block + i * 4);
        }
        for (std::size_t i = 16; i < 80; ++i) {
            w[i] = RotateLeft(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
        }
        // The rounds work on copies, because the old state is still needed for the additions after
        // them.
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
        for (std::size_t i = 0; i < 80; ++i) {
            std::uint32_t f = 0;
            std::uint32_t k = 0;
            if (i < 20) {
                f = (b & c) | (~b & d);
                k = 0x5A827999;
            } else if (i < 40) {
                f = b ^ c ^ d;
                k = 0x6ED9EBA1;
            } else if (i < 60) {
                f = (b & c) | (b & d) | (c & d);
                k = 0x8F1BBCDC;
            } else {
                f = b ^ c ^ d;
                k = 0xCA62C1D6;
            }
            // Computed before the variables move along, as it needs the old a and e. Unsigned
            // addition wraps modulo 2^32, which the digest relies on.
            const std::uint32_t next = RotateLeft(a, 5) + f + e + k + w[i];
            e = d;
            d = c;
            c = RotateLeft(b, 30);
            b = a;
            a = next;
        }
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
        h[4] += e;
    }
    return BigEndian(h);
}

std::string Sha256(std::string_view data) {
    static constexpr std::array<std::uint32_t, 64> kRound = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4,
        0xab1c5ed5, 0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe,
        0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f,
        0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7,
        0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc,
        0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85, 0xa2bfe8a1, 0xa81a664b,
        0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116,
        0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7,
        0xc67178f2};
    std::array<std::uint32_t, 8> h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                      0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    const std::string padded = Padded(data);
    std::array<std::uint32_t, 64> w{};
    for (std::size_t block = 0; block < padded.size(); block += 64) {
        for (std::size_t i = 0; i < 16; ++i) {
            w[i] = WordAt(padded, block + i * 4);
        }
        // The schedule looks back as far as 16 words, so it starts once the block's own sixteen
        // are in place.
        for (std::size_t i = 16; i < 64; ++i) {
            const std::uint32_t s0 =
                RotateRight(w[i - 15], 7) ^ RotateRight(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const std::uint32_t s1 =
                RotateRight(w[i - 2], 17) ^ RotateRight(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        // v[0] to v[7] are the eight working variables that the standard calls a to h.
        std::array<std::uint32_t, 8> v = h;
        for (std::size_t i = 0; i < 64; ++i) {
            const std::uint32_t s1 =
                RotateRight(v[4], 6) ^ RotateRight(v[4], 11) ^ RotateRight(v[4], 25);
            const std::uint32_t choice = (v[4] & v[5]) ^ (~v[4] & v[6]);
            const std::uint32_t t1 = v[7] + s1 + choice + kRound[i] + w[i];
            const std::uint32_t s0 =
                RotateRight(v[0], 2) ^ RotateRight(v[0], 13) ^ RotateRight(v[0], 22);
            const std::uint32_t majority = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
            const std::uint32_t t2 = s0 + majority;
            // Runs from the top down so that each value is read before it is overwritten; upwards,
            // v[0] would be copied into all of them.
            for (std::size_t j = 7; j > 0; --j) {
                v[j] = v[j - 1];
            }
            // After the move v[4] holds the old v[3], so this makes the new fifth variable the old
            // fourth plus t1.
            v[4] += t1;
            v[0] = t1 + t2;
        }
        for (std::size_t i = 0; i < 8; ++i) {
            h[i] += v[i];
        }
    }
    return BigEndian(h);
}

}  // namespace tarn::pgp
