// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/gnupg/add_key_report.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <set>

#include "messages/form.h"
#include "messages/translatable.h"
#include "platform/message_catalogue.h"
#include "tarn-pgp/gnupg/unchecked_signatures.h"

namespace tarn::pgp {

namespace {

// IMPORT_OK's reason bits.
constexpr unsigned kNewKey = 1;
// The bits sum to 14: new user IDs, new signatures, new subkeys. A reason of 0, or 16 for a secret
// part alone, has none of them and so counts as unchanged.
constexpr unsigned kChanges = 2 | 4 | 8;

// Maps each fingerprint to the reason bits gpg gave for it. A key present with 0 is one gpg
// accepted without change; a key that is absent got no IMPORT_OK line at all. AddKeyReport depends
// on that difference, so look keys up with find: operator[] would turn an absent key into an
// unchanged one.
std::map<std::string, unsigned> ImportReasons(std::string_view status) {
    std::map<std::string, unsigned> reasons;
    for (const auto& fields : StatusLines(status, Status::ImportOk)) {
        if (fields.size() < 2) {
            continue;
        }
        // A secret key file reports the public and the secret part of a key apart.
        reasons[fields[1]] |= static_cast<unsigned>(std::strtoul(fields[0].c_str(), nullptr, 10));
    }
    return reasons;
}

// The public-key algorithms GnuPG 2.2 reads; gpg marks a key of any other (RNP's SM2) invalid.
bool GnupgHas(int algorithm) {
    constexpr std::array<int, 9> kKnown = {1, 2, 3, 16, 17, 18, 19, 20, 22};
    return std::find(kKnown.begin(), kKnown.end(), algorithm) != kKnown.end();
}

// The user IDs of each primary key in a `gpg --list-packets` listing of a key file, in order.
std::vector<std::vector<std::string>> UserIdsByPacket(std::string_view packets) {
    std::vector<std::vector<std::string>> keys;
    std::size_t at = 0;
    while (at < packets.size()) {
        auto end = packets.find('\n', at);
        if (end == std::string_view::npos) {
            // A last line without a newline still counts; `at` then becomes size + 1, which ends
            // the loop.
            end = packets.size();
        }
        const std::string_view line = packets.substr(at, end - at);
        at = end + 1;
        constexpr std::string_view kUserId = ":user ID packet: \"";
        if (line.starts_with(":public key packet:") || line.starts_with(":secret key packet:")) {
            // Each primary key gets its slot even if no user ID follows, because KeysInFile
            // matches slots to keys by position. Subkey packets have another prefix and open none.
            keys.emplace_back();
        } else if (line.starts_with(kUserId) && line.ends_with('"') && !keys.empty()) {
            // Cuts off the prefix, 18 characters with its opening quote, and the closing quote: of
            // `:user ID packet: "Ann"`, 22 characters long, 22 - 18 - 1 = 3 remain, "Ann".
            const std::string_view quoted =
                line.substr(kUserId.size(), line.size() - kUserId.size() - 1);
            keys.back().push_back(ColonUnescape(quoted));
        }
    }
    return keys;
}

// Names a key by the last 16 digits of its fingerprint and its first user ID. A fingerprint of 16
// characters or fewer is used whole, and a key without a user ID shows empty quotes.
std::string KeyName(const ListedKey& key) {
    const std::string id = key.fingerprint.size() > 16
                               ? key.fingerprint.substr(key.fingerprint.size() - 16)
                               : key.fingerprint;
    return id + " \"" + (key.userIds.empty() ? std::string() : key.userIds.front()) + "\"";
}

}  // namespace

// "--batch" must be given here: AskingOf answers PassPhrase for "--import", so Gpg::Argv does not
// add it. The "--" keeps a file name that begins with a dash from being read as an option.
std::vector<std::string> ImportWords(const std::string& fileWord) {
    return {"--batch", "--import", "--", fileWord};
}

// Algorithm 0 is taken as not known rather than as unsupported, so such a key gets the general
// "cannot use it" line in the report.
bool GnupgCannotHandle(const ListedKey& key) {
    return key.algorithm != 0 && !GnupgHas(key.algorithm);
}

std::string KeyCountLine(int added) {
    // TRANSLATORS: PGP's one form for any count; give the language's own forms.
    return FilledForm(
        TranslatedCount("   %1 new key(s)", "   %1 new key(s)", static_cast<unsigned long>(added)),
        {std::to_string(added)});
}

std::string KnownCountLine(int known) {
    return FilledForm(
        TranslatedCount("   %1 key(s) already in the key ring",
                        "   %1 key(s) already in the key ring", static_cast<unsigned long>(known)),
        {std::to_string(known)});
}

// Walks the file's listing, not gpg's status, so that a key gpg passed over still gets a line.
// Each entry ends in exactly one of the branches, and only those with an IMPORT_OK line are
// counted.
std::vector<std::string> AddKeyReport(std::string_view status, const std::vector<ListedKey>& inFile,
                                      const std::string& ringName) {
    const auto reasons = ImportReasons(status);
    std::vector<std::string> lines = {"Key ring: '" + ringName + "'"};
    int added = 0;
    int known = 0;
    for (const ListedKey& key : inFile) {
        const auto found = reasons.find(key.fingerprint);
        // The algorithm is looked at only when gpg reported nothing for the key: a gpg that does
        // add it is believed over the list in GnupgHas.
        if (found == reasons.end() && GnupgCannotHandle(key)) {
            lines.push_back(
                TranslatedForm("Not added (GnuPG cannot handle its public-key algorithm %1): %2",
                               {PublicKeyAlgorithmName(key.algorithm), KeyName(key)}));
        } else if (found == reasons.end()) {
            lines.push_back(TranslatedForm("Not added (GnuPG cannot use it): %1", {KeyName(key)}));
        } else if ((found->second & kNewKey) != 0) {
            ++added;
            lines.push_back(TranslatedForm("New key: %1", {KeyName(key)}));
        } else {
            // Without the new-key bit the key was there before. Reason 4 (signatures) gives the
            // "added" line, reason 0 or 16 "unchanged"; both count as known.
            ++known;
            lines.push_back(
                (found->second & kChanges) != 0
                    ? TranslatedForm(
                          "Already in the key ring, new user IDs or signatures added: %1",
                          {KeyName(key)})
                    : TranslatedForm("Already in the key ring, unchanged: %1", {KeyName(key)}));
        }
    }
    lines.push_back(Translatable("Keyfile contains:"));
    lines.push_back(KeyCountLine(added));
    // The count of new keys is given even when it is 0, that of known keys only when there are
    // some.
    if (known > 0) {
        lines.push_back(KnownCountLine(known));
    }
    if (added > 0) {
        lines.push_back(
            Translatable("pgp: to certify a new key use 'Sign a Key' in Key Management."));
    }
    return lines;
}

std::vector<ListedKey> KeysInFile(const Gpg& gpg, const std::string& file) {
    // The GpgFile temporary lives until the end of the whole expression, so a descriptor opened
    // for a name with a newline in it stays open while gpg reads it.
    std::vector<ListedKey> keys = ParseKeyListing(
        gpg.Read({"--with-colons", "--show-keys", "--", GpgFile(file).word()}).output);
    // gpg lists no user ID for a key whose algorithm it lacks (RNP's SM2); the file's packets,
    // which it lists in the same order, still name it.
    if (std::any_of(keys.begin(), keys.end(),
                    [](const ListedKey& key) { return key.userIds.empty(); })) {
        const auto named =
            UserIdsByPacket(gpg.Read({"--list-packets", "--", GpgFile(file).word()}).output);
        // The two listings are paired by position alone. If their counts differ, a name could land
        // on the wrong key, so the keys are left unnamed.
        if (named.size() == keys.size()) {
            for (std::size_t i = 0; i < keys.size(); ++i) {
                if (keys[i].userIds.empty()) {
                    keys[i].userIds = named[i];
                }
            }
        }
    }
    return keys;
}

// A file sorted as a detached signature is accepted at once. One sorted as keys needs a second
// look inside its armour, since a certificate GnuPG writes is labelled as a key block; an
// unarmoured key file cannot be mislabelled so.
bool IsRevocationCertificate(const FileSort& sort, std::string_view head) {
    if (sort.kind == FileKind::DetachedSignature) {
        return true;
    }
    if (sort.kind != FileKind::Keys || !sort.armored) {
        return false;
    }
    const auto body = DearmoredBody(head);
    // Sorts the decoded packets afresh, without the armour's label. A head that yields no body
    // gives false.
    return body && SortFile(*body, body->size()).kind == FileKind::DetachedSignature;
}

int RevocationCount(std::string_view status) {
    const auto lines = StatusLines(status, Status::ImportRes);
    // IMPORT_RES holds a row of counters, and the revocations are the ninth, index 8 from zero.
    // Without that line the answer is 0.
    return lines.empty() ? 0 : NumberField(lines.front(), 8);
}

namespace {

std::vector<ListedKey> ListedInRing(const Gpg& gpg, const std::vector<std::string>& ringOptions,
                                    const std::set<std::string>& fingerprints) {
    // With no names after "--list-keys" gpg would list the whole ring, and every revoked key in it
    // would seem to belong to this import.
    if (fingerprints.empty()) {
        return {};
    }
    // The ring options go first, since gpg takes nothing after "--" as an option.
    std::vector<std::string> words = ringOptions;
    words.insert(words.end(), {"--with-colons", "--list-keys", "--"});
    words.insert(words.end(), fingerprints.begin(), fingerprints.end());
    return ParseKeyListing(gpg.Read(words).output);
}

std::set<std::string> Revoked(const std::vector<ListedKey>& keys) {
    std::set<std::string> revoked;
    for (const ListedKey& key : keys) {
        // 'r' is the validity letter gpg's colon listing gives a revoked key.
        if (key.validity == 'r') {
            revoked.insert(key.fingerprint);
        }
    }
    return revoked;
}

}  // namespace

// Only the keys the file itself shows revoked can an import of it revoke, beside the key a lone
// revocation certificate names.
std::set<std::string> RevokedInRing(const Gpg& gpg, const std::vector<std::string>& ringOptions,
                                    const std::vector<ListedKey>& inFile) {
    // Narrows twice: first to the keys revoked in the file, then to those the ring shows revoked
    // too. It has to run before the import to serve as SayRevocations' `revokedBefore`; afterwards
    // it would hold the newly revoked keys as well, and they would go unsaid.
    return Revoked(ListedInRing(gpg, ringOptions, Revoked(inFile)));
}

int SayAlreadyRevoked(Console& console, const Gpg& gpg, std::string_view status,
                      const std::vector<std::string>& ringOptions,
                      const std::vector<ListedKey>& inFile) {
    // Gathers candidates from the file and from gpg's KEY_CONSIDERED lines, whose first field is
    // the fingerprint. The set keeps a key found in both from being named twice; the ring's own
    // listing then decides which are revoked.
    std::set<std::string> considered = Revoked(inFile);
    for (const auto& fields : StatusLines(status, Status::KeyConsidered)) {
        if (!fields.empty()) {
            considered.insert(fields[0]);
        }
    }
    int named = 0;
    for (const ListedKey& key : ListedInRing(gpg, ringOptions, considered)) {
        if (key.validity == 'r') {
            console.Say(TranslatedForm("pgp: key %1 is already revoked.", {KeyName(key)}));
            ++named;
        }
    }
    return named;
}

int SayRevocations(Console& console, const Gpg& gpg, std::string_view status,
                   const std::vector<std::string>& ringOptions,
                   const std::vector<ListedKey>& inFile,
                   const std::set<std::string>& revokedBefore) {
    // The ring must be read after the import: a key is announced when the ring now lists it
    // revoked and `revokedBefore` lacks it. With A and B revoked in the file and A in
    // `revokedBefore`, only B is named and the result is 1.
    std::set<std::string> considered = Revoked(inFile);
    // A lone revocation certificate names no key in the file; gpg names the key it considered.
    if (RevocationCount(status) > 0) {
        for (const auto& fields : StatusLines(status, Status::KeyConsidered)) {
            if (!fields.empty()) {
                considered.insert(fields[0]);
            }
        }
    }
    int revoked = 0;
    for (const ListedKey& key : ListedInRing(gpg, ringOptions, considered)) {
        if (key.validity != 'r' || revokedBefore.contains(key.fingerprint)) {
            continue;
        }
        const std::string userId = key.userIds.empty() ? std::string() : key.userIds.front();
        console.Say(TranslatedForm("Key revocation certificate from \"%1\".", {userId}));
        console.Say(TranslatedForm("pgp: key %1 is now revoked.", {KeyName(key)}));
        ++revoked;
    }
    return revoked;
}

// Asks the ring once for all the unnamed keys, then matches by fingerprint. Names the file gives
// are kept, and a key the ring does not hold stays unnamed.
void NameFromRing(std::vector<ListedKey>& inFile, const Gpg& gpg,
                  const std::vector<std::string>& ringOptions) {
    std::set<std::string> unnamed;
    for (const ListedKey& key : inFile) {
        if (key.userIds.empty()) {
            unnamed.insert(key.fingerprint);
        }
    }
    for (const ListedKey& listed : ListedInRing(gpg, ringOptions, unnamed)) {
        // Goes through the whole list without stopping at the first match, so a fingerprint the
        // file holds twice is named in both places.
        for (ListedKey& key : inFile) {
            if (key.fingerprint == listed.fingerprint && key.userIds.empty()) {
                key.userIds = listed.userIds;
            }
        }
    }
}

void SayAddKeyReport(Console& console, std::string_view status,
                     const std::vector<ListedKey>& inFile, const std::string& ringName) {
    for (const std::string& line : AddKeyReport(status, inFile, ringName)) {
        console.Say(line);
    }
}

}  // namespace tarn::pgp
