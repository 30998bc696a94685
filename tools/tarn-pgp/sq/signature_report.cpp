// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/sq/signature_report.h"

#include <algorithm>
#include <cctype>

#include "messages/translatable.h"
#include "platform/message_catalogue.h"
#include "tarn-pgp/gnupg/recipients.h"
#include "tarn-pgp/gnupg/unchecked_signatures.h"

namespace tarn::pgp {

namespace {

// Turns what sq writes about a message's signatures into console lines and a verdict.
// ReadSqSignatures splits the captured text, collects one entry per signature and accepts the list
// only when it agrees with the count line that ReadCounts parses. SignersOf builds a map from
// fingerprints to user IDs and validity, and SaySignatures joins the two by fingerprint to word
// each result. A caller has to deal with an absent list before calling SaySignatures, because an
// empty list there means that there was no signature.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        auto end = text.find('\n', at);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// Reads up to the first character that is not a hex digit, so "12ab: reason" gives "12AB", and
// gives an empty string when none stands there. Capitals are needed because the signers map is
// keyed by capital hex.
std::string HexAt(std::string_view line, std::size_t at) {
    std::string hex;
    while (at < line.size() && std::isxdigit(static_cast<unsigned char>(line[at]))) {
        hex += static_cast<char>(std::toupper(static_cast<unsigned char>(line[at])));
        ++at;
    }
    return hex;
}

struct Counts {
    int good = 0;
    int bad = 0;
    int unchecked = 0;
};

// "1 authenticated signature, 2 bad signatures." (sq puts a no-break space after each number);
// nothing for a line of another form, or one naming a kind not known here.
std::optional<Counts> ReadCounts(std::string_view line) {
    if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0])) ||
        !line.ends_with('.')) {
        return std::nullopt;
    }
    line.remove_suffix(1);
    Counts counts;
    std::size_t at = 0;
    // After the last part `at` is size + 2, which ends the loop. With <= a line ending in ", "
    // still yields one empty part, which has no digits and so rejects the whole line.
    while (at <= line.size()) {
        auto end = line.find(", ", at);
        if (end == std::string_view::npos) {
            end = line.size();
        }
        std::string_view part = line.substr(at, end - at);
        at = end + 2;
        int number = 0;
        std::size_t digits = 0;
        while (digits < part.size() && std::isdigit(static_cast<unsigned char>(part[digits]))) {
            number = number * 10 + (part[digits] - '0');
            ++digits;
        }
        if (digits == 0) {
            return std::nullopt;
        }
        part.remove_prefix(digits);
        // The no-break space takes two bytes in UTF-8, an ordinary space one.
        if (part.starts_with("\xC2\xA0")) {
            part.remove_prefix(2);
        } else if (part.starts_with(' ')) {
            part.remove_prefix(1);
        } else {
            return std::nullopt;
        }
        // Dropping the plural lets "1 bad signature" and "2 bad signatures" meet the same
        // comparison below.
        if (part.ends_with('s')) {
            part.remove_suffix(1);
        }
        if (part == "authenticated signature") {
            counts.good += number;
        } else if (part == "bad signature") {
            counts.bad += number;
        } else if (part == "uncheckable signature" || part == "unauthenticated signature") {
            // Two of sq's kinds share this count, so it must add up: "1 uncheckable signature, 2
            // unauthenticated signatures." gives 3.
            counts.unchecked += number;
        } else {
            return std::nullopt;
        }
    }
    return counts;
}

std::string Quoted(const KnownSigner* signer) {
    return "\"" + (signer ? signer->userId : std::string()) + "\"";
}

}  // namespace

std::optional<std::vector<SqSignature>> ReadSqSignatures(std::string_view errors) {
    constexpr std::string_view kGood = "Authenticated signature made by ";
    constexpr std::string_view kBad = "Error verifying signature made by ";
    constexpr std::string_view kAlleged = "Can't authenticate signature allegedly made by ";
    constexpr std::string_view kUnauthenticated = "Can't authenticate signature made by ";
    std::vector<SqSignature> signatures;
    std::optional<Counts> counts;
    // True from a bad signature's line until its reason or any other non-empty line has gone by;
    // blank lines between the two keep it set. While it is true the list has a last entry, which
    // is the one the reason belongs to.
    bool reasonWanted = false;
    for (const std::string_view line : Lines(errors)) {
        if (line.starts_with(kGood)) {
            signatures.push_back({SqSignature::Result::Good, HexAt(line, kGood.size()), {}});
        } else if (line.starts_with(kBad)) {
            signatures.push_back({SqSignature::Result::Bad, HexAt(line, kBad.size()), {}});
            reasonWanted = true;
            // Skips the update at the end of the loop, which would clear the flag at once since
            // this line is not empty.
            continue;
        } else if (line.starts_with(kAlleged) || line.starts_with(kUnauthenticated)) {
            const std::size_t start =
                line.starts_with(kAlleged) ? kAlleged.size() : kUnauthenticated.size();
            // What follows the fingerprint and ": " is sq's reason. The search starts after the
            // prefix, and without a colon the reason stays empty.
            const auto colon = line.find(": ", start);
            signatures.push_back({SqSignature::Result::Unchecked, HexAt(line, start),
                                  colon == std::string_view::npos
                                      ? std::string()
                                      : std::string(line.substr(colon + 2))});
        } else if (reasonWanted && line.starts_with("  Error: ")) {
            signatures.back().reason = line.substr(9);
        } else if (const auto read = ReadCounts(line)) {
            // A later count line replaces an earlier one, so the last one decides.
            counts = read;
        }
        reasonWanted = reasonWanted && line.empty();
    }
    if (!counts) {
        return std::nullopt;
    }
    const auto count = [&](SqSignature::Result result) {
        return static_cast<int>(
            std::count_if(signatures.begin(), signatures.end(),
                          [&](const SqSignature& s) { return s.result == result; }));
    };
    // Each kind is compared by itself, not just the total: one good and one bad line against "2
    // authenticated signatures." give no list, although both sides come to two.
    if (count(SqSignature::Result::Good) != counts->good ||
        count(SqSignature::Result::Bad) != counts->bad ||
        count(SqSignature::Result::Unchecked) != counts->unchecked) {
        return std::nullopt;
    }
    return signatures;
}

// Subkeys map to the same signer as their primary key, so a signature by either is reported under
// the primary's key ID and first user ID. Validity is looked up by the primary fingerprint alone,
// and a key absent from `validity` gets '-'. When a fingerprint occurs twice, emplace keeps the
// first entry.
KnownSigners SignersOf(std::string_view certificates, const std::map<std::string, char>& validity) {
    KnownSigners signers;
    for (const NewerKey& key : ReadNewerKeys(certificates)) {
        const auto known = validity.find(key.fingerprint);
        const KnownSigner signer{key.keyId, key.FirstUserId(),
                                 known == validity.end() ? '-' : known->second};
        signers.emplace(key.fingerprint, signer);
        for (const std::string& subkey : key.subkeyFingerprints) {
            signers.emplace(subkey, signer);
        }
    }
    return signers;
}

// The verdict can only get worse along the list: a good signature never changes it, an unchecked
// one replaces Good, and a bad one replaces anything. Good, Bad, Unchecked thus ends as Bad, in
// whatever order they come.
SignatureVerdict SaySignatures(Console& console, const std::vector<SqSignature>& signatures,
                               const KnownSigners& signers, const std::string& ringName) {
    SignatureVerdict verdict = signatures.empty() ? SignatureVerdict::None : SignatureVerdict::Good;
    for (const SqSignature& signature : signatures) {
        const auto found = signers.find(signature.fingerprint);
        const KnownSigner* signer = found == signers.end() ? nullptr : &found->second;
        switch (signature.result) {
            case SqSignature::Result::Good:
                console.Say(
                    signer ? TranslatedForm("Good signature from user \"%1\".", {signer->userId})
                           : "Good signature from key ID " +
                                 KeyIdOfFingerprint(signature.fingerprint) + ".");
                // The warning is only said; the verdict stays Good for a key that is not
                // certified, so a caller that cares about validity cannot tell it from the
                // verdict.
                if (signer && !Certified(signer->validity)) {
                    for (const std::string& line : TrustWarning(signer->validity, signer->userId)) {
                        console.Say(line);
                    }
                }
                break;
            case SqSignature::Result::Bad:
                console.Say(Translatable("WARNING: Bad signature, doesn't match file contents!"));
                console.Say(
                    signer ? TranslatedForm("Bad signature from user \"%1\".", {signer->userId})
                           : "Bad signature from key ID " +
                                 KeyIdOfFingerprint(signature.fingerprint) + ".");
                verdict = SignatureVerdict::Bad;
                break;
            case SqSignature::Result::Unchecked: {
                const std::string keyId =
                    signer ? signer->keyId : KeyIdOfFingerprint(signature.fingerprint);
                if (!signer) {
                    for (const std::string& line : MissingSignerLines(keyId, ringName)) {
                        console.Say(line);
                    }
                } else {
                    console.Say("pgp: the signature by key ID " + keyId + " " + Quoted(signer) +
                                " was not checked: " + signature.reason);
                }
                // Without this test an unchecked signature listed after a bad one would hide it.
                if (verdict != SignatureVerdict::Bad) {
                    verdict = SignatureVerdict::Unchecked;
                }
                break;
            }
        }
    }
    return verdict;
}

}  // namespace tarn::pgp
