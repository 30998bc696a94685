// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/pgp2/old_rings.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>

#include "invocation/ascii_case.h"
#include "tarn-pgp/output/output_names.h"

namespace tarn::pgp {

namespace fs = std::filesystem;

namespace {

// Rings larger than this are not PGP 2.x's: its rings held a few thousand keys at most.
constexpr std::uintmax_t kLargestRing = 64u << 20;

// A name starting with "0x" is compared with key IDs only, never with user ID text. Eight digits
// match the low half of the ID and sixteen the whole; the length check also keeps a bare "0x" from
// matching every key, since any string ends with an empty one.
bool NamesKey(const OldKey& key, const std::string& userId) {
    const std::string wanted = LowerAscii(userId);
    if (wanted.starts_with("0x")) {
        const std::string hex = wanted.substr(2);
        const std::string id = LowerAscii(LongKeyId(key.keyId));
        return (hex.size() == 8 || hex.size() == 16) && id.ends_with(hex);
    }
    return std::any_of(key.userIds.begin(), key.userIds.end(), [&](const std::string& uid) {
        return LowerAscii(uid).find(wanted) != std::string::npos;
    });
}

// The pointer refers into `keys` and holds only as long as that vector lives and is not changed.
const OldKey* FindIn(const std::vector<OldKey>& keys, std::uint64_t keyId) {
    const auto found = std::find_if(keys.begin(), keys.end(),
                                    [&](const OldKey& key) { return key.keyId == keyId; });
    return found == keys.end() ? nullptr : &*found;
}

const OldKey* MatchIn(const std::vector<OldKey>& keys, const std::string& userId) {
    // An empty string is found in any text, so without this the first key with a user ID would
    // match.
    if (userId.empty()) {
        return nullptr;
    }
    const auto found = std::find_if(keys.begin(), keys.end(),
                                    [&](const OldKey& key) { return NamesKey(key, userId); });
    return found == keys.end() ? nullptr : &*found;
}

bool IsFile(const fs::path& path) {
    std::error_code ec;
    // The error_code form gives false for a path that cannot be examined, where the other form
    // would throw.
    return fs::is_regular_file(path, ec);
}

}  // namespace

fs::path OldRingFolder() {
    // An empty PGPPATH counts as unset.
    if (const char* pgpPath = std::getenv("PGPPATH"); pgpPath && *pgpPath) {
        return fs::absolute(pgpPath);
    }
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : "/") / ".pgp";
}

const OldKey* OldRings::Find(std::uint64_t keyId) const {
    const OldKey* key = FindIn(publicKeys, keyId);
    return key ? key : FindIn(secretKeys, keyId);
}

const OldKey* OldRings::FindSecret(std::uint64_t keyId) const {
    return FindIn(secretKeys, keyId);
}

const OldKey* OldRings::Match(const std::string& userId) const {
    return MatchIn(publicKeys, userId);
}

const OldKey* OldRings::MatchSecret(const std::string& userId) const {
    return MatchIn(secretKeys, userId);
}

// The results point into `keys`, so the caller must keep that vector unchanged while using them.
std::vector<const OldKey*> AllMatching(const std::vector<OldKey>& keys, const std::string& userId) {
    std::vector<const OldKey*> matching;
    for (const OldKey& key : keys) {
        if (!userId.empty() && NamesKey(key, userId)) {
            matching.push_back(&key);
        }
    }
    return matching;
}

std::vector<OldKey> OldKeysInFile(const fs::path& file) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    // Checked before reading because the whole file is loaded into memory. A missing file also
    // ends here, through `ec`, and gives no keys.
    if (ec || size > kLargestRing) {
        return {};
    }
    std::ifstream in(file, std::ios::binary);
    const std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return ReadOldKeys(data);
}

OldRings NamedOldRings(const fs::path& ring) {
    OldRings rings;
    // Named as the kernel opens it, so that the ring named in messages is the ring read.
    rings.publicRing = FullName(ring);
    rings.publicKeys = OldKeysInFile(rings.publicRing);
    const fs::path secret = rings.publicRing.parent_path() / "secring.pgp";
    // When the named ring is itself secring.pgp, it is read once, as publicRing, and secretRing
    // stays empty.
    if (IsFile(secret) && secret != rings.publicRing) {
        rings.secretRing = secret;
        rings.secretKeys = OldKeysInFile(secret);
    }
    return rings;
}

OldRings DefaultOldRings() {
    return NamedOldRings(OldRingFolder() / "pubring.pgp");
}

std::string ShownUserId(const OldKey& key) {
    // A key without user IDs is shown as "0x" and eight digits, a form that NamesKey accepts as
    // well.
    return key.userIds.empty() ? "0x" + ShortKeyId(key.keyId) : key.userIds.front();
}

}  // namespace tarn::pgp
