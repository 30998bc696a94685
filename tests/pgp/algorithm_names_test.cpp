// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "tarn-pgp/gnupg/add_key_report.h"
#include "tarn-pgp/gnupg/unchecked_signatures.h"

namespace tarn::pgp {
namespace {

// The numbers are OpenPGP's (RFC 4880 and 9580, and GnuPG's SM algorithms); the names are
// those gpg prints for them.
TEST(AlgorithmNames, GnupgsNameOfEachOpenPgpNumber) {
    // Each row carries the function to call, because the three kinds number their algorithms
    // separately: 1 is IDEA, RSA or MD5 depending on the function. A number without a name must
    // come back as "number N", as 5, 21 and 13 show for the three kinds in turn.
    const struct {
        std::string (*name)(int);
        int number;
        const char* expected;
    } cases[] = {
        {CipherAlgorithmName, 1, "IDEA"},
        {CipherAlgorithmName, 2, "3DES"},
        {CipherAlgorithmName, 3, "CAST5"},
        {CipherAlgorithmName, 4, "BLOWFISH"},
        {CipherAlgorithmName, 5, "number 5"},
        {CipherAlgorithmName, 7, "AES128"},
        {CipherAlgorithmName, 8, "AES192"},
        {CipherAlgorithmName, 9, "AES256"},
        {CipherAlgorithmName, 10, "TWOFISH"},
        {CipherAlgorithmName, 11, "CAMELLIA128"},
        {CipherAlgorithmName, 12, "CAMELLIA192"},
        {CipherAlgorithmName, 13, "CAMELLIA256"},
        {CipherAlgorithmName, 105, "SM4"},
        {PublicKeyAlgorithmName, 1, "RSA"},
        {PublicKeyAlgorithmName, 16, "ElGamal"},
        {PublicKeyAlgorithmName, 17, "DSA"},
        {PublicKeyAlgorithmName, 18, "ECDH"},
        {PublicKeyAlgorithmName, 19, "ECDSA"},
        {PublicKeyAlgorithmName, 21, "number 21"},
        {PublicKeyAlgorithmName, 22, "EdDSA"},
        {PublicKeyAlgorithmName, 25, "X25519"},
        {PublicKeyAlgorithmName, 26, "X448"},
        {PublicKeyAlgorithmName, 27, "Ed25519"},
        {PublicKeyAlgorithmName, 28, "Ed448"},
        {PublicKeyAlgorithmName, 99, "SM2"},
        {HashAlgorithmName, 1, "MD5"},
        {HashAlgorithmName, 2, "SHA1"},
        {HashAlgorithmName, 8, "SHA256"},
        {HashAlgorithmName, 10, "SHA512"},
        {HashAlgorithmName, 12, "SHA3-256"},
        {HashAlgorithmName, 13, "number 13"},
        {HashAlgorithmName, 14, "SHA3-512"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // The function returns a std::string, so this compares the text and not pointers.
        EXPECT_EQ(c.name(c.number), c.expected);
    }
}

// A key file's primary key of an algorithm GnuPG 2.2 lacks is reported as one it cannot use; a
// key whose algorithm the listing did not give (0) is not.
TEST(AlgorithmNames, GnupgCannotHandleOnlyTheAlgorithmsItLacks) {
    // The unusable numbers are not one unbroken range: 21 and 23 are refused while 22, EdDSA,
    // between them is accepted. A plain limit such as "above 20" would therefore fail here.
    const struct {
        int algorithm;
        bool cannot;
    } cases[] = {
        {0, false},  {1, false},  {2, false},  {3, false}, {16, false}, {17, false},
        {18, false}, {19, false}, {20, false}, {21, true}, {22, false}, {23, true},
        {25, true},  {27, true},  {28, true},  {99, true},
    };
    for (const auto& c : cases) {
        // Names the failing row by its number, since the key is otherwise the same in every round.
        SCOPED_TRACE(c.algorithm);
        // The braces fill only the fingerprint, the two marks and the user IDs; the algorithm is
        // set separately, so it alone can change the answer.
        ListedKey key{"AAAA0000000000000000000000000000000000A1", '-', '-', {"Ann"}};
        key.algorithm = c.algorithm;
        EXPECT_EQ(GnupgCannotHandle(key), c.cannot);
    }
}

}  // namespace
}  // namespace tarn::pgp
