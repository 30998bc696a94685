// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tarn-pgp/gnupg/failure_words.h"
#include "tarn-pgp/gnupg/unchecked_signatures.h"

namespace tarn::pgp {
namespace {

// Status lines as gpg 2.2 wrote them for letters from Sequoia and RNP.
constexpr const char* kDecrypted =
    "[GNUPG:] ENC_TO 0A9D8F8E8CD6F199 18 0\n"
    "[GNUPG:] BEGIN_DECRYPTION\n"
    "[GNUPG:] DECRYPTION_INFO 2 9 0\n"
    "[GNUPG:] PLAINTEXT 62 0 \n"
    "[GNUPG:] PLAINTEXT_LENGTH 12\n"
    "[GNUPG:] NEWSIG\n";
// The field after the timestamp is the reason for the failure: 9 here, matched by a NO_PUBKEY
// line, against 5 in kSha3. The two numbers after the key ID are the public-key and the hash
// algorithm, the pair that the second test passes by hand.
constexpr const char* kUnknownSigner =
    "[GNUPG:] ERRSIG 37CE2BA8D9902AD8 22 10 00 1797285421 9 "
    "FC85AC628F72DDBDC917082E37CE2BA8D9902AD8\n"
    "[GNUPG:] NO_PUBKEY 37CE2BA8D9902AD8\n";
constexpr const char* kSha3 =
    "[GNUPG:] ERRSIG 07845F568CC731F9 1 12 00 1797285465 5 "
    "96F7B32DE43E79303ED4097407845F568CC731F9\n";
// Kept apart from kDecrypted because the signature lines stand between the two, and so that a case
// can leave it out: without DECRYPTION_OKAY the same text has to count as a failure.
constexpr const char* kDecryptionOkay =
    "[GNUPG:] DECRYPTION_OKAY\n[GNUPG:] GOODMDC\n[GNUPG:] END_DECRYPTION\n";

struct Case {
    const char* name;
    std::string status;
    bool encrypted;
    std::vector<std::string> keyIds;  // empty: the run stays a failure
};

TEST(UncheckedSignatures, TextKeptOnlyWhenNothingButTheSignatureCheckFailed) {
    const std::string signedOnly = "[GNUPG:] PLAINTEXT 62 1797285421 letter.txt\n[GNUPG:] NEWSIG\n";
    // A GOODSIG beside the unknown signer is accepted and not listed, while a BADSIG beside it
    // spoils the whole result. The row with reason 58 in place of 5 shows that an ERRSIG line
    // alone is not enough. The last row, where the one signature is good, must give no value
    // rather than an empty list.
    const Case cases[] = {
        {"encrypted, signer unknown",
         std::string(kDecrypted) + kUnknownSigner + kDecryptionOkay,
         true,
         {"37CE2BA8D9902AD8"}},
        {"signed, hash unknown", signedOnly + kSha3, false, {"07845F568CC731F9"}},
        {"two signers, one unknown",
         signedOnly + "[GNUPG:] GOODSIG 1111222233334444 Alice\n[GNUPG:] NEWSIG\n" + kUnknownSigner,
         false,
         {"37CE2BA8D9902AD8"}},
        {"decryption not confirmed", std::string(kDecrypted) + kUnknownSigner, true, {}},
        {"decryption failed",
         std::string(kDecrypted) + kUnknownSigner + "[GNUPG:] DECRYPTION_FAILED\n",
         true,
         {}},
        {"a bad signature beside",
         signedOnly + kUnknownSigner + "[GNUPG:] BADSIG 1 Mallory\n",
         false,
         {}},
        {"no text", std::string("[GNUPG:] NEWSIG\n") + kUnknownSigner, false, {}},
        {"another error",
         signedOnly + "[GNUPG:] ERRSIG 07845F568CC731F9 1 8 00 1797285465 58 X\n",
         false,
         {}},
        {"nothing unchecked", signedOnly + "[GNUPG:] GOODSIG 1111222233334444 Alice\n", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto unchecked = TextWithUncheckedSignatures(c.status, c.encrypted);
        // A list that is present but empty fails here too. The continue keeps these cases away
        // from the ASSERT below, which would end the whole test and not just the case.
        if (c.keyIds.empty()) {
            EXPECT_FALSE(unchecked.has_value());
            continue;
        }
        ASSERT_TRUE(unchecked.has_value());
        std::vector<std::string> keyIds;
        for (const UncheckedSignature& signature : *unchecked) {
            keyIds.push_back(signature.keyId);
        }
        EXPECT_EQ(keyIds, c.keyIds);
    }
}

TEST(UncheckedSignatures, LinesSayWhyInPgpsWords) {
    const auto signer = TextWithUncheckedSignatures(
        std::string(kDecrypted) + kUnknownSigner + kDecryptionOkay, true);
    ASSERT_TRUE(signer.has_value());
    EXPECT_EQ(UncheckedSignatureLines(signer->front(), "/home/u/.gnupg/pubring.kbx"),
              (std::vector<std::string>{
                  "Key matching expected Key ID 37CE2BA8D9902AD8 not found in file "
                  "'/home/u/.gnupg/pubring.kbx'.",
                  "WARNING: Can't find the right public key-- can't check signature integrity.",
                  "pgp: to check it, add the signer's key with Add Key in Key Management, then "
                  "read the file again."}));
    // The reason chooses which number is named: 5 takes the hash, 4 the public-key algorithm. So
    // {99, 8, 4} speaks of SM2 and says nothing of hash 8, while hash 200 has no name and is given
    // by its number.
    const struct {
        int publicKey;
        int hash;
        int reason;
        const char* line;
    } algorithms[] = {
        {1, 12, 5, "hash algorithm SHA3-256"},
        {1, 105, 5, "hash algorithm SM3"},
        {99, 8, 4, "public-key algorithm SM2"},
        {1, 200, 5, "hash algorithm number 200"},
    };
    for (const auto& a : algorithms) {
        SCOPED_TRACE(a.line);
        // The key ring path can be empty because this line, unlike the missing-key lines above,
        // does not quote it.
        EXPECT_EQ(UncheckedSignatureLines({"07845F568CC731F9", a.publicKey, a.hash, a.reason}, ""),
                  std::vector<std::string>{
                      "pgp: the signature by key ID 07845F568CC731F9 was not checked: GnuPG "
                      "cannot handle its " +
                      std::string(a.line) + "."});
    }
}

TEST(UnknownCipher, NamedFromGpgsMessageWhenTheStatusSaysSo) {
    // libgpg-error keeps the error's source in the high bits and its code in the low 16: 33554444
    // is 2 * 16777216 + 12, so the code is 12. The last check carries code 17 and must give
    // nothing, although gpg's message is the same.
    const std::string failed =
        "[GNUPG:] ENC_TO 0A9D8F8E8CD6F199 18 0\n[GNUPG:] ERROR pkdecrypt_failed 33554444\n"
        "[GNUPG:] BEGIN_DECRYPTION\n[GNUPG:] DECRYPTION_FAILED\n";
    EXPECT_EQ(UnknownCipherLine(failed, "gpg: cipher algorithm 105 is unknown or disabled\n"),
              "pgp: this message is encrypted with the cipher SM4, which GnuPG cannot handle; it "
              "cannot be decrypted here.");
    // The status settles that the cipher is the cause; the message only supplies its name. In a
    // translated message the 105 is not picked up, so the line goes without a name.
    EXPECT_EQ(UnknownCipherLine(failed, "gpg: Chiffre 105 unbekannt\n"),
              "pgp: this message is encrypted with a cipher, which GnuPG cannot handle; it "
              "cannot be decrypted here.");
    // No secret key (GPG_ERR_NO_SECKEY, 17): not this.
    EXPECT_EQ(UnknownCipherLine("[GNUPG:] ERROR pkdecrypt_failed 33554449\n",
                                "gpg: cipher algorithm 105 is unknown or disabled\n"),
              std::nullopt);
}

}  // namespace
}  // namespace tarn::pgp
