// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "tarn-pgp/gnupg/key_usability.h"

namespace tarn::pgp {
namespace {

// Feeds hand-written gpg colon listings to WhyNotForEncryption and compares the reason it gives.
// The rows fix which reason wins: a revoked, expired or invalid mark in the second field outranks
// an E among the capabilities, and a D there outranks both a validity of f and the lack of an E.
TEST(KeyUsability, SaysWhyAKeyCannotTakeAMessage) {
    const struct {
        const char* name;
        const char* colons;
        // Nullopt stands for a usable key and also for a listing with no pub line, so it does not
        // prove that a key was found.
        std::optional<std::string> why;
    } cases[] = {
        {"usable", "tru::1\npub:u:255:22:K:1::::::scESC::::\nsub:u:255:18:S:1::::::e:\n",
         std::nullopt},
        {"revoked", "pub:r:255:22:K:1::::::sc::::\n", "it has been revoked"},
        {"expired", "pub:e:255:22:K:1::::::sc::::\n", "it has expired"},
        {"revoked, its encryption key still listed", "pub:r:255:22:K:1::::::escESC::::\n",
         "it has been revoked"},
        {"expired, its encryption key still listed", "pub:e:255:22:K:1::::::escESC::::\n",
         "it has expired"},
        {"invalid, its encryption key still listed", "pub:i:255:22:K:1::::::escESC::::\n",
         "it is not valid (its self-signature is missing or does not check)"},
        {"disabled", "pub:f:255:22:K:1::::::escESCD::::\n", "it has been disabled"},
        {"disabled and sign only", "pub:f:255:22:K:1::::::scSCD::::\n", "it has been disabled"},
        {"sign only", "pub:u:255:22:K:1::::::scSC::::\n",
         "it has no key for encryption (it can only sign)"},
        {"no key at all", "tru::1\n", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WhyNotForEncryption(c.colons), c.why);
    }
}

}  // namespace
}  // namespace tarn::pgp
