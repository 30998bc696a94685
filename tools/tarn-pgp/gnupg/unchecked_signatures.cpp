// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/gnupg/unchecked_signatures.h"

#include <algorithm>
#include <array>
#include <utility>

#include "messages/translatable.h"
#include "platform/message_catalogue.h"
#include "tarn-pgp/gnupg/gpg_output.h"

namespace tarn::pgp {

namespace {

// libgpg-error's codes in ERRSIG's sixth field.
constexpr int kUnknownPublicKeyAlgorithm = 4;  // GPG_ERR_PUBKEY_ALGO
constexpr int kUnknownHashAlgorithm = 5;       // GPG_ERR_DIGEST_ALGO
// TextWithUncheckedSignatures lets these three codes through, and UncheckedSignatureLines words a
// message for each; a code added to one needs its place in the other.
constexpr int kNoPublicKey = 9;                // GPG_ERR_NO_PUBKEY

using Names = std::array<std::pair<int, const char*>, 14>;

// The numbers of RFC 4880 and its successors, and the ones RNP gives the Chinese algorithms.
constexpr Names kHashes = {{{1, "MD5"},
                            {2, "SHA1"},
                            {3, "RIPEMD160"},
                            {8, "SHA256"},
                            {9, "SHA384"},
                            {10, "SHA512"},
                            {11, "SHA224"},
                            {12, "SHA3-256"},
                            {14, "SHA3-512"},
                            {105, "SM3"}}};
// This table fills all 14 places of Names, so one more algorithm needs a larger array size.
// Several numbers may share a name, as 16 and 20 do.
constexpr Names kPublicKeys = {{{1, "RSA"},
                                {2, "RSA"},
                                {3, "RSA"},
                                {16, "ElGamal"},
                                {17, "DSA"},
                                {18, "ECDH"},
                                {19, "ECDSA"},
                                {20, "ElGamal"},
                                {22, "EdDSA"},
                                {25, "X25519"},
                                {26, "X448"},
                                {27, "Ed25519"},
                                {28, "Ed448"},
                                {99, "SM2"}}};
// Twelve entries for 14 places: the remaining two are value-initialised to {0, nullptr}, as the
// last four of kHashes are.
constexpr Names kCiphers = {{{1, "IDEA"},
                             {2, "3DES"},
                             {3, "CAST5"},
                             {4, "BLOWFISH"},
                             {7, "AES128"},
                             {8, "AES192"},
                             {9, "AES256"},
                             {10, "TWOFISH"},
                             {11, "CAMELLIA128"},
                             {12, "CAMELLIA192"},
                             {13, "CAMELLIA256"},
                             {105, "SM4"}}};

std::string NameOf(const Names& names, int algorithm) {
    for (const auto& [number, name] : names) {
        // The null test skips the unused places at the end of a table. Without it, algorithm 0
        // would match such a place and build a std::string from a null pointer, which is
        // undefined; with it, 0 comes out as "number 0".
        if (name && number == algorithm) {
            return name;
        }
    }
    return "number " + std::to_string(algorithm);
}

}  // namespace

// Hashes, public keys and ciphers are numbered apart, so the caller must know which kind it holds:
// 105 is SM3 here but SM4 in CipherAlgorithmName, and 1 is MD5, RSA or IDEA.
std::string HashAlgorithmName(int algorithm) {
    return NameOf(kHashes, algorithm);
}

std::string PublicKeyAlgorithmName(int algorithm) {
    return NameOf(kPublicKeys, algorithm);
}

std::string CipherAlgorithmName(int algorithm) {
    return NameOf(kCiphers, algorithm);
}

std::optional<std::vector<UncheckedSignature>> TextWithUncheckedSignatures(std::string_view status,
                                                                           bool encrypted) {
    // These tests look at the whole run, not at one signature: a single BADSIG among several
    // signatures is enough to return nothing, even when the others merely lack a key.
    if (!HasStatus(status, Status::Plaintext) || HasStatus(status, Status::BadSig) ||
        HasStatus(status, Status::DecryptionFailed)) {
        return std::nullopt;
    }
    // A PLAINTEXT line alone does not show that decryption reached its end, so an encrypted
    // message must have DECRYPTION_OKAY as well.
    if (encrypted && !HasStatus(status, Status::DecryptionOkay)) {
        return std::nullopt;
    }
    std::vector<UncheckedSignature> unchecked;
    for (const auto& fields : StatusLines(status, Status::ErrSig)) {
        // The fields are counted after the keyword: key ID, public-key algorithm, hash algorithm,
        // class, time, reason. So "ERRSIG 0123456789ABCDEF 1 8 00 1700000000 9" gives an RSA
        // signature over SHA256 whose key is missing; class and time, at 3 and 4, are not used.
        UncheckedSignature signature{fields.empty() ? std::string() : fields[0],
                                     NumberField(fields, 1), NumberField(fields, 2),
                                     NumberField(fields, 5)};
        // One signature that failed for some other reason discards those already gathered, so the
        // caller never gets a partial list.
        if (signature.reason != kNoPublicKey && signature.reason != kUnknownPublicKeyAlgorithm &&
            signature.reason != kUnknownHashAlgorithm) {
            return std::nullopt;
        }
        unchecked.push_back(std::move(signature));
    }
    // A result that is present therefore holds at least one signature, and callers need not test
    // for an empty list.
    if (unchecked.empty()) {
        return std::nullopt;
    }
    return unchecked;
}

std::vector<std::string> MissingSignerLines(const std::string& keyId, const std::string& ringName) {
    return {
        TranslatedForm("Key matching expected Key ID %1 not found in file '%2'.",
                       {keyId, ringName}),
        Translatable("WARNING: Can't find the right public key-- can't check signature integrity."),
        Translatable("pgp: to check it, add the signer's key with Add Key in Key Management, "
                     "then read the file again.")};
}

std::vector<std::string> UncheckedSignatureLines(const UncheckedSignature& signature,
                                                 const std::string& ringName) {
    switch (signature.reason) {
        case kNoPublicKey:
            return MissingSignerLines(signature.keyId, ringName);
        case kUnknownPublicKeyAlgorithm:
            return {TranslatedForm(
                "pgp: the signature by key ID %1 was not checked: GnuPG cannot "
                "handle its public-key algorithm %2.",
                {signature.keyId, PublicKeyAlgorithmName(signature.publicKeyAlgorithm)})};
        // This stands for kUnknownHashAlgorithm, the last reason TextWithUncheckedSignatures lets
        // through. A further reason admitted there would be reported as a hash problem until it
        // has a case of its own here.
        default:
            return {
                TranslatedForm("pgp: the signature by key ID %1 was not checked: GnuPG cannot "
                               "handle its hash algorithm %2.",
                               {signature.keyId, HashAlgorithmName(signature.hashAlgorithm)})};
    }
}

}  // namespace tarn::pgp
