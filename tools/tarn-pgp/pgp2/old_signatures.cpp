// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/pgp2/old_signatures.h"

#include <vector>

#include "messages/translatable.h"
#include "platform/message_catalogue.h"
#include "tarn-pgp/gnupg/gpg_output.h"

namespace tarn::pgp {

namespace {

// Retells gpg's status lines about signatures in PGP's words. ReportSignatures makes one pass each
// for good, bad and uncheckable signatures, so messages come grouped by outcome and not in the
// order of the status text. Key IDs from those lines are looked up in the old rings to add key
// size and version where the key is known. A status text with none of these lines prints nothing
// and counts as good.
std::string DigestName(int algorithm) {
    switch (algorithm) {
        case 1:
            return "MD5";
        case 2:
            return "SHA-1";
        case 3:
            return "RIPEMD-160";
        case 8:
            return "SHA-256";
        default:
            return "digest " + std::to_string(algorithm);
    }
}

// The user ID after the key ID of a GOODSIG or BADSIG line.
std::string SignerOf(const std::vector<std::string>& fields) {
    // Field 0 is the key ID. The rest is the user ID split into words, joined again with single
    // blanks: "Bob" and "Smith" give "Bob Smith".
    std::string user;
    for (std::size_t i = 1; i < fields.size(); ++i) {
        user += (i > 1 ? " " : "") + fields[i];
    }
    return user;
}

}  // namespace

bool ReportSignatures(Console& console, const OldRings& rings, const std::string& status) {
    bool allGood = true;
    for (const auto& fields : StatusLines(status, Status::GoodSig)) {
        const auto keyId = ParseLongKeyId(fields.empty() ? "" : fields[0]);
        // A missing or malformed key ID, like one in neither ring, leaves this null, and the
        // message below then omits key size and version.
        const OldKey* key = keyId ? rings.Find(*keyId) : nullptr;
        console.Say(TranslatedForm("Good signature from user \"%1\".", {SignerOf(fields)}));
        // Stays 0 when there is no VALIDSIG line, which DigestName shows as "digest 0".
        int digest = 0;
        for (const auto& valid : StatusLines(status, Status::ValidSig)) {
            digest = NumberField(valid, 7);
        }
        console.Say(
            key ? TranslatedForm(
                      "pgp: the signature is good but weak: %1 and a %2-bit RSA key of "
                      "version %3, as PGP 2.x made them; neither is safe against "
                      "forgery today.",
                      {DigestName(digest), std::to_string(key->bits), std::to_string(key->version)})
                : TranslatedForm("pgp: the signature is good but weak: %1, as PGP 2.x made them; "
                                 "neither is safe against forgery today.",
                                 {DigestName(digest)}));
    }
    for (const auto& fields : StatusLines(status, Status::BadSig)) {
        console.Say(Translatable("WARNING: Bad signature, doesn't match file contents!"));
        console.Say(TranslatedForm("Bad signature from user \"%1\".", {SignerOf(fields)}));
        allGood = false;
    }
    for (const auto& fields : StatusLines(status, Status::ErrSig)) {
        const auto keyId = ParseLongKeyId(fields.empty() ? "" : fields[0]);
        // PGP's short form of the key ID is shown, or "?" when the field is not sixteen hex
        // digits.
        console.Say(TranslatedForm("Key matching expected Key ID %1 not found in file '%2'.",
                                   {keyId ? ShortKeyId(*keyId) : "?", rings.publicRing.string()}));
        console.Say(Translatable(
            "WARNING: Can't find the right public key-- can't check signature integrity."));
        allGood = false;
    }
    return allGood;
}

void SayNoIntegrity(Console& console) {
    console.Say(Translatable(
        "pgp: this PGP 2.x message had no integrity protection: a change made to it would not "
        "have been noticed."));
}

}  // namespace tarn::pgp
