// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/gnupg/rings.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "invocation/ascii_case.h"
#include "platform/message_catalogue.h"
#include "tarn-pgp/output/output_names.h"

namespace tarn::pgp {

namespace fs = std::filesystem;

namespace {

// PGP's secring.pgp: secret keys now live with gpg-agent, whatever the ring.
bool NamesSecretRing(const std::string& word) {
    return LowerAscii(PlainName(fs::path(word).filename().string())) == "secring";
}

// For TryPgpExtension the bare name wins: "keys" is taken if it exists, and only then "keys.pgp".
// Nothing is created unless the rule is DefaultExtensionCreate.
std::optional<std::string> FindRingFile(const std::string& word, RingRule rule) {
    if (rule == RingRule::TryPgpExtension) {
        if (Exists(word)) {
            return word;
        }
        if (Exists(word + ".pgp")) {
            return word + ".pgp";
        }
        return std::nullopt;
    }
    std::string name = DefaultExtension(word, ".pgp");
    if (Exists(name)) {
        return name;
    }
    if (rule == RingRule::DefaultExtensionCreate) {
        // O_EXCL makes sure that a file which appeared since the check is not taken for a new one,
        // and 0600 keeps the ring to its owner. If this fails, ResolveRing reports the ring as one
        // that can't be opened.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
    }
    return std::nullopt;
}

fs::path GnupgHome() {
    // A GNUPGHOME that is set but empty counts as not set.
    if (const char* home = std::getenv("GNUPGHOME"); home && *home) {
        return home;
    }
    const char* user = std::getenv("HOME");
    return fs::path(user ? user : "") / ".gnupg";
}

}  // namespace

KeyRing ResolveRing(const std::string& word, RingRule rule, ExitCode failure) {
    if (word.empty()) {
        return {KeyRing::Kind::Default, {}, OwnRingName()};
    }
    // Tested before the file lookup, so a secring word is neither searched for on the disk nor
    // created.
    if (NamesSecretRing(word)) {
        return {KeyRing::Kind::Secret, {}, word};
    }
    const auto found = FindRingFile(word, rule);
    if (!found) {
        throw PgpFailure(failure, "Can't open key ring file '" + word + "'");
    }
    // gpg looks for a keyring name without a slash in its own home directory, so the path is made
    // absolute; messages keep the shorter name.
    return {KeyRing::Kind::File, fs::absolute(*found), *found};
}

std::vector<std::string> RingOptions(const KeyRing& ring) {
    // The default and secret kinds have no file, and with no options gpg uses its own store.
    if (!ring.IsFile()) {
        return {};
    }
    return {"--no-default-keyring", "--keyring", ring.file.string(), "--no-auto-check-trustdb"};
}

std::vector<std::string> RingOptionsWithOwn(const KeyRing& ring) {
    if (!ring.IsFile()) {
        return {};
    }
    std::vector<std::string> options = {"--no-default-keyring", "--keyring", ring.file.string()};
    // Only a ring that is already there: gpg would make a missing one.
    for (const char* name : {"pubring.kbx", "pubring.gpg"}) {
        if (Exists(GnupgHome() / name)) {
            options.push_back("--keyring");
            options.push_back((GnupgHome() / name).string());
            // Stops at the first ring found, so pubring.kbx wins over pubring.gpg, the same
            // preference as in OwnRingName.
            break;
        }
    }
    options.push_back("--no-auto-check-trustdb");
    return options;
}

// The old pubring.gpg is named only when it exists alone; with both files or neither, the answer
// is pubring.kbx.
std::string OwnRingName() {
    return Exists(GnupgHome() / "pubring.gpg") && !Exists(GnupgHome() / "pubring.kbx")
               ? "pubring.gpg"
               : "pubring.kbx";
}

int WarnAboutVersion3Keys(Console& console, const Gpg& gpg, const fs::path& file,
                          const std::string& shownName) {
    // Listing packets is safe on keys: nothing there is decrypted.
    const RunResult listing = gpg.Read({"--list-packets", "--", GpgFile(file.string()).word()});
    int count = 0;
    std::size_t at = 0;
    constexpr std::string_view kOldKey = "key packet: [obsolete version 3]";
    // The search text leaves out what stands before "key packet", so the kind of key does not
    // matter. Moving at past each match keeps the loop from finding the same one again.
    while ((at = listing.output.find(kOldKey, at)) != std::string::npos) {
        ++count;
        at += kOldKey.size();
    }
    if (count > 0) {
        console.Say(TranslatedForm(
            "pgp: '%1' holds %2 PGP 2.x (version 3) key(s); GnuPG 2.2 cannot use them. gpg1 "
            "reads them for decrypting, checking, -kv, -kc, -kx and -ka (see tarn-pgp --help); "
            "no tool turns them into newer keys.",
            {shownName, std::to_string(count)}));
    }
    return count;
}

std::vector<ListedKey> MatchingKeys(const Gpg& gpg, const std::vector<std::string>& ringOptions,
                                    const std::string& userId, bool secret) {
    std::vector<std::string> words = ringOptions;
    words.insert(words.end(), {"--with-colons", "--fixed-list-mode",
                               secret ? "--list-secret-keys" : "--list-keys"});
    // "*" asks for all keys, just as an empty ID does. The "--" keeps a user ID that begins with a
    // dash from being read as an option.
    if (!userId.empty() && userId != "*") {
        words.push_back("--");
        words.push_back(userId);
    }
    return ParseKeyListing(gpg.Read(words).output);
}

// Goes by gpg's exit code alone and does not check atHand, as the stricter HasPrimarySecretKey
// does.
bool HasSecretKey(const Gpg& gpg, const std::string& fingerprint) {
    return gpg.Read({"--list-secret-keys", "--", fingerprint}).ok();
}

bool HasPrimarySecretKey(const Gpg& gpg, const std::string& fingerprint) {
    const auto parts = ReadSecretKeyParts(
        gpg.Read({"--with-colons", "--list-secret-keys", "--", fingerprint}).output);
    // gpg lists the whole key even when asked for a subkey's fingerprint, so the match has to be
    // on the primary part itself; a subkey's fingerprint gives false.
    return std::any_of(parts.begin(), parts.end(), [&](const SecretKeyPart& part) {
        return part.primary && part.atHand &&
               LowerAscii(part.fingerprint) == LowerAscii(fingerprint);
    });
}

}  // namespace tarn::pgp

namespace tarn::pgp {

std::string RingFullName(const KeyRing& ring) {
    switch (ring.kind) {
        case KeyRing::Kind::File:
            return FullName(ring.file);
        case KeyRing::Kind::Default:
            return FullName(GnupgHome() / OwnRingName());
        case KeyRing::Kind::Secret:
            break;
    }
    // Secret keys have no ring file to point to, so the word the user gave is shown as it is.
    return ring.shownName;
}

}  // namespace tarn::pgp
