// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "scripted_console.h"
#include "support/processes.h"
#include "support/temp_dir.h"
#include "tarn-pgp/gnupg/add_key_report.h"

namespace tarn::pgp {
namespace {

// Checks the report of what a key import did, and the message about keys that were revoked
// already. The first test feeds hand-written status lines and a key list to AddKeyReport, so it
// needs no gpg. The second makes two real keys in a temporary GnuPG home, revokes one and gives
// SayAlreadyRevoked a Gpg that reads that ring. Its order matters: GNUPGHOME is set before gpg
// first runs, and the revocation is imported before the cases are tried.
TEST(AddKeyReport, SaysKeyByKeyWhatTheAddingDid) {
    const std::vector<ListedKey> inFile = {
        {"AAAA0000000000000000000000000000000000A1", '-', '-', {"Ann <ann@example.org>"}},
        {"BBBB0000000000000000000000000000000000B2", '-', '-', {"Ben"}},
        {"CCCC0000000000000000000000000000000000C3", '-', '-', {"Cy"}},
        {"DDDD0000000000000000000000000000000000D4", '-', '-', {"Dee"}},
    };
    // A secret key is reported twice: its public part, then its secret part.
    const std::string status =
        "[GNUPG:] IMPORT_OK 0 AAAA0000000000000000000000000000000000A1\n"
        "[GNUPG:] IMPORT_OK 17 AAAA0000000000000000000000000000000000A1\n"
        "[GNUPG:] IMPORT_OK 0 BBBB0000000000000000000000000000000000B2\n"
        "[GNUPG:] IMPORT_OK 4 CCCC0000000000000000000000000000000000C3\n";
    // The number after IMPORT_OK is a set of bits: 17 is 16 (secret key) plus 1 (new), so A1's two
    // lines give one "New key" entry. B2's 0 means unchanged, C3's 4 new signatures. D4 has no
    // status line, so it is not added and counts in neither total.
    const std::vector<std::string> expected = {
        "Key ring: '/home/u/.gnupg/pubring.kbx'",
        "New key: 00000000000000A1 \"Ann <ann@example.org>\"",
        "Already in the key ring, unchanged: 00000000000000B2 \"Ben\"",
        "Already in the key ring, new user IDs or signatures added: 00000000000000C3 \"Cy\"",
        "Not added (GnuPG cannot use it): 00000000000000D4 \"Dee\"",
        "Keyfile contains:",
        "   1 new key(s)",
        "   2 key(s) already in the key ring",
        "pgp: to certify a new key use 'Sign a Key' in Key Management.",
    };
    EXPECT_EQ(AddKeyReport(status, inFile, "/home/u/.gnupg/pubring.kbx"), expected);

    // With no new key the total comes last, without the advice on certifying.
    const auto nothingNew = AddKeyReport(
        "[GNUPG:] IMPORT_OK 0 BBBB0000000000000000000000000000000000B2\n", {inFile[1]}, "r");
    EXPECT_EQ(nothingNew.back(), "   1 key(s) already in the key ring");
}

// After an import that revoked nothing, only a key the ring holds revoked is said to be revoked
// already: not one it holds unrevoked, nor one a status line names without its fingerprint.
TEST(AddKeyReport, SaysAlreadyRevokedOnlyOfKeysTheRingHoldsRevoked) {
    const testing::TempDir home;
    std::filesystem::permissions(home.path(), std::filesystem::perms::owner_all);
    ::setenv("GNUPGHOME", home.path().c_str(), 1);
    const auto gpgRun = [&](std::vector<std::string> words) {
        words.insert(words.begin(), {"gpg", "--batch"});
        return testing::RunProgram(words, home.path(), {}, std::chrono::seconds(60));
    };
    // The empty passphrase keeps gpg from prompting in batch mode.
    for (const char* user : {"Kept <kept@example.org>", "Gone <gone@example.org>"}) {
        const testing::ProgramRun made = gpgRun(
            {"--passphrase", "", "--quick-gen-key", user, "future-default", "default", "never"});
        ASSERT_EQ(made.exitCode, 0) << made.output;
    }
    const Gpg gpg(true);
    // front() needs a match; each address belongs to exactly one of the keys made above.
    const auto fingerprint = [&](const std::string& user) {
        return ParseKeyListing(gpg.Read({"--with-colons", "--list-keys", user}).output)
            .front()
            .fingerprint;
    };
    const std::string kept = fingerprint("kept@example.org");
    const std::string gone = fingerprint("gone@example.org");
    std::string certificate = testing::ReadFile(home / "openpgp-revocs.d" / (gone + ".rev"));
    // gpg puts a colon before the BEGIN line of the certificate it stores with a new key, so that
    // it cannot be imported by accident. Without removing it the import below would fail.
    certificate.erase(certificate.find(":-----BEGIN"), 1);
    testing::WriteFile(home / "gone.rev", certificate);
    ASSERT_EQ(gpgRun({"--import", (home / "gone.rev").string()}).exitCode, 0);
    // substr(24) leaves the last 16 of the fingerprint's 40 digits, the long key ID.
    const struct {
        const char* what;
        std::string status;
        std::string said;
    } cases[] = {
        {"revoked", "[GNUPG:] KEY_CONSIDERED " + gone + " 0\n",
         "pgp: key " + gone.substr(24) + " \"Gone <gone@example.org>\" is already revoked.\n"},
        {"not revoked", "[GNUPG:] KEY_CONSIDERED " + kept + " 0\n", ""},
        {"no key named", "[GNUPG:] KEY_CONSIDERED\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedConsole console({});
        EXPECT_EQ(SayAlreadyRevoked(console, gpg, c.status, {}, {}), c.said.empty() ? 0 : 1);
        EXPECT_EQ(console.said, c.said);
    }
    // Runs while GNUPGHOME is still set, so it stops the agent of this home and not the user's
    // own.
    testing::RunProgram({"gpgconf", "--kill", "gpg-agent"}, home.path());
    ::unsetenv("GNUPGHOME");
}

}  // namespace
}  // namespace tarn::pgp
