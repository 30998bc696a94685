// SPDX-License-Identifier: GPL-3.0-or-later
// tarn-pgp's key rows that ask nothing, against real gpg, with the words Tarn composes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "invocation/commands.h"
#include "pgp_fixture.h"

namespace tarn::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// End-to-end tests of the key commands: each builds a command line with the builders from
// invocation/commands.h, runs the program on it, and checks the exit code and the printed text.
// Results that outlast a run, such as exported files, rings, revocations and trust, are mostly
// read back with gpg itself, so the program's own word is not the only evidence. Tests lean on the
// Alice and Bob keys in the fixture's default ring, while Carol's key starts outside it. Several
// tests run commands in a fixed order, because a later step depends on what an earlier one left in
// a ring or file.
class KeyRows : public PgpEndToEnd {
  protected:
    ProgramRun Key(KeyOperation operation, const KeyFields& fields) {
        return Tarn(BuildKeyCommand(operation, fields, Context()));
    }
    // The ring is a bare name such as "friends", which ends up as friends.pgp in the work
    // directory; an empty string selects the default ring.
    ProgramRun AddKey(const fs::path& file, const std::string& ring) {
        return Tarn(BuildAddKeyCommand({file.string(), ring}, Context()));
    }
    // The trust the user gave, without the line that dates the listing.
    std::string Ownertrust() {
        const std::string listing = Gpg({"--export-ownertrust"}).output;
        // Cuts after the first newline. If there is none, find gives npos, adding 1 wraps to 0,
        // and the whole listing is returned instead of substr throwing.
        return listing.substr(listing.find('\n') + 1);
    }
};

TEST_F(KeyRows, ExtractsBinaryAndArmouredKeys) {
    // The third field is the output name without an extension and the last one asks for armour.
    // The same name "bobkey" therefore yields two files, bobkey.pgp and then bobkey.asc, and
    // neither run disturbs the other.
    const ProgramRun binary = Key(KeyOperation::Extract, {"bob", "", "bobkey", "", false});
    ASSERT_EQ(binary.exitCode, 0) << binary.output;
    const ProgramRun armoured = Key(KeyOperation::Extract, {"bob", "", "bobkey", "", true});
    ASSERT_EQ(armoured.exitCode, 0) << armoured.output;
    EXPECT_TRUE(ReadFile(Own() / "bobkey.asc").starts_with("-----BEGIN PGP PUBLIC KEY BLOCK-----"));
    for (const char* file : {"bobkey.pgp", "bobkey.asc"}) {
        SCOPED_TRACE(file);
        const ProgramRun shown = Gpg({"--with-colons", "--show-keys", (Own() / file).string()});
        EXPECT_NE(shown.output.find("Bob <bob@example.org>"), std::string::npos);
        // Finding Bob alone would also pass if the whole ring had been exported; Alice's absence
        // shows that the user ID did the selecting.
        EXPECT_EQ(shown.output.find("Alice"), std::string::npos);
    }
    // "*" takes the whole ring.
    const ProgramRun whole = Key(KeyOperation::Extract, {"*", "", "all", "", true});
    ASSERT_EQ(whole.exitCode, 0) << whole.output;
    const ProgramRun shown = Gpg({"--show-keys", (Own() / "all.asc").string()});
    EXPECT_NE(shown.output.find("Alice"), std::string::npos);
    EXPECT_NE(shown.output.find("Bob"), std::string::npos);
}

// As PGP did, a binary key file that is there already gets the key added, without a question.
TEST_F(KeyRows, ExtractingIntoABinaryKeyFileAddsToIt) {
    // Bob's key has to go first, into a file that does not exist yet, so that the second run meets
    // an existing keys.pgp and takes the adding path.
    ASSERT_EQ(Key(KeyOperation::Extract, {"bob", "", "keys", "", false}).exitCode, 0);
    const ProgramRun added = Key(KeyOperation::Extract, {"alice", "", "keys", "", false});
    ASSERT_EQ(added.exitCode, 0) << added.output;
    // The message holds the resolved path, so the expected text goes through fs::canonical; a
    // symbolic link in the path to Own() would otherwise make the comparison fail.
    EXPECT_NE(added.output.find("Key extracted to file '" + fs::canonical(Own()).string() +
                                "/keys.pgp'."),
              std::string::npos)
        << added.output;
    EXPECT_EQ(added.output.find("Overwrite"), std::string::npos) << added.output;
    const ProgramRun shown = Gpg({"--with-colons", "--show-keys", (Own() / "keys.pgp").string()});
    EXPECT_NE(shown.output.find("Alice <alice@example.org>"), std::string::npos) << shown.output;
    EXPECT_NE(shown.output.find("Bob <bob@example.org>"), std::string::npos) << shown.output;
}

TEST_F(KeyRows, AddsKeysToTheDefaultRingAndToANamedRingKeepingTrust) {
    // Taken before any key is added, as the baseline for the comparison after each of the two
    // additions.
    const std::string trustBefore = Ownertrust();
    fs::copy_file(CarolKeyFile(), Work() / "carol.asc");
    // The named ring comes first: once Carol is in the default ring, the check that her
    // fingerprint is still empty there could no longer tell where this run put the key.
    const ProgramRun named = AddKey(Work() / "carol.asc", "friends");
    ASSERT_EQ(named.exitCode, 0) << named.output;
    ASSERT_TRUE(InWork("friends.pgp"));
    EXPECT_EQ(Ownertrust(), trustBefore);
    EXPECT_EQ(Fingerprint("carol"), "") << "the default ring must not get the key";

    // Here the ring is given by its full path in the fourth field, and the empty user ID asks for
    // all its keys. Seeing Carol but not Alice proves that friends.pgp was read instead of the
    // default ring.
    const ProgramRun viewed = Tarn(BuildKeyCommand(
        KeyOperation::View, {"", "", "", (Work() / "friends.pgp").string()}, Context()));
    EXPECT_EQ(viewed.exitCode, 0) << viewed.output;
    EXPECT_NE(viewed.output.find("Carol <carol@example.org>"), std::string::npos);
    EXPECT_EQ(viewed.output.find("Alice"), std::string::npos);

    const ProgramRun own = AddKey(Work() / "carol.asc", "");
    ASSERT_EQ(own.exitCode, 0) << own.output;
    EXPECT_NE(Fingerprint("carol"), "");
    EXPECT_EQ(Ownertrust(), trustBefore);
}

// Adding a revocation certificate a second time adds what is already there, as adding a key
// already in the ring does: the key is said to be revoked already, and that is no failure. One
// that finds no key to revoke is.
TEST_F(KeyRows, ARevocationCertificateAddedAgainSaysTheKeyIsRevokedAlready) {
    const std::string bob = Fingerprint("bob");
    ASSERT_FALSE(bob.empty());
    // gpg keeps it with a colon before the armour, so that it is not added by mistake.
    std::string certificate = ReadFile(Home() / "openpgp-revocs.d" / (bob + ".rev"));
    const auto armour = certificate.find(":-----BEGIN");
    ASSERT_NE(armour, std::string::npos);
    // The match starts at the colon, so erasing one character leaves "-----BEGIN" intact. Without
    // the count, erase would drop everything from there to the end.
    certificate.erase(armour, 1);
    PutWorkFile("bob.rev", certificate);
    // A lone signature of a text, by a key on the ring, which gpg adds nothing of and ends well.
    PutWorkFile("text", "signed, not revoked\n");
    // The bare file names resolve in the work directory, where PutWorkFile put the text and where
    // the loop later looks for text.sig.
    ASSERT_EQ(Gpg({"--local-user", bob, "--output", "text.sig", "--detach-sign", "text"}).exitCode,
              0);
    // The messages name a key by the last 16 hex digits of its fingerprint: for 40 digits, substr
    // starts at 24. The check for an empty fingerprint above matters, since a size below 16 would
    // wrap round and make substr throw.
    const std::string name = bob.substr(bob.size() - 16) + " \"Bob <bob@example.org>\"";
    const std::string notApplied =
        "pgp: the revocation certificate was not applied; no key was revoked.";
    // The order of the rows is part of the test. Both rows that expect 12 must run while Bob is
    // still unrevoked, and "again" only makes sense after "first" has revoked him in the default
    // ring.
    const struct {
        const char* what;
        const char* file;
        const char* ring;
        int exitCode;
        std::string said;
    } rounds[] = {
        {"to a ring without the key", "bob.rev", "friends", 12, notApplied},
        {"a signature that revokes nothing", "text.sig", "", 12, notApplied},
        {"first", "bob.rev", "", 0, "pgp: key " + name + " is now revoked."},
        {"again", "bob.rev", "", 0, "pgp: key " + name + " is already revoked."},
    };
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.what);
        const ProgramRun added = AddKey(Work() / round.file, round.ring);
        EXPECT_EQ(added.exitCode, round.exitCode) << added.output;
        EXPECT_NE(added.output.find(round.said), std::string::npos) << added.output;
        // Ties the exit code to the real state of the default ring: after a 12 Bob must not be
        // revoked, after a 0 he must be. In gpg's colon listing the second field of a pub record
        // is the validity, with r for revoked, and the leading newline pins the match to the start
        // of a record.
        EXPECT_EQ(
            Gpg({"--with-colons", "--list-keys", bob}).output.find("\npub:r:") != std::string::npos,
            round.exitCode == 0);
    }
}

// Said again in the language of the user; the key's name keeps its bytes.
TEST_F(KeyRows, SaysAKeyIsRevokedAlreadyInTheUsersLanguage) {
    const std::string bob = Fingerprint("bob");
    ASSERT_FALSE(bob.empty());
    std::string certificate = ReadFile(Home() / "openpgp-revocs.d" / (bob + ".rev"));
    const auto armour = certificate.find(":-----BEGIN");
    ASSERT_NE(armour, std::string::npos);
    certificate.erase(armour, 1);
    PutWorkFile("bob.rev", certificate);
    // Revokes the key once up front, so that every case below gets the "already revoked" message,
    // whatever its place in the table.
    ASSERT_EQ(AddKey(Work() / "bob.rev", "").exitCode, 0);
    const std::string name = bob.substr(bob.size() - 16) + " \"Bob <bob@example.org>\"";
    // LANGUAGE takes precedence over the locale's own language, so en_GB with "ja" answers in
    // Japanese. The plain C locale turns translation off, so the same "ja" there still gives
    // English.
    const struct {
        const char* locale;
        const char* language;
        std::string said;
    } cases[] = {
        {"C.UTF-8", "", "pgp: key " + name + " is already revoked.\n"},
        {"en_GB.UTF-8", "ja", "pgp: 鍵 " + name + " はすでに失効しています。\n"},
        {"C", "ja", "pgp: key " + name + " is already revoked.\n"},
        {"de_DE.UTF-8", "", "pgp: Schlüssel " + name + " wurde bereits widerrufen.\n"},
        {"ja_JP.UTF-8", "", "pgp: 鍵 " + name + " はすでに失効しています。\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " LANGUAGE=" + c.language);
        ::setenv("LC_ALL", c.locale, 1);
        ::setenv("LANGUAGE", c.language, 1);
        // Must run between setting and clearing the variables, since the program learns the
        // language from its environment. The results are checked only after clearing, so a failed
        // expectation cannot leave a language behind for later tests.
        const ProgramRun added = AddKey(Work() / "bob.rev", "");
        ::unsetenv("LC_ALL");
        ::unsetenv("LANGUAGE");
        EXPECT_EQ(added.exitCode, 0) << added.output;
        EXPECT_NE(added.output.find(c.said), std::string::npos) << added.output;
    }
}

// A key file as gpg exports it, without armour, is a key file, not a certificate.
TEST_F(KeyRows, AddsABinaryKeyFile) {
    const std::string bob = Fingerprint("bob");
    // Without --armor gpg writes raw packets, so the input has no "-----BEGIN" line by which it
    // could be recognised.
    ASSERT_EQ(Gpg({"--output", "bob.pgp", "--export", bob}).exitCode, 0);
    const ProgramRun added = AddKey(Work() / "bob.pgp", "friends");
    EXPECT_EQ(added.exitCode, 0) << added.output;
    EXPECT_NE(
        added.output.find("New key: " + bob.substr(bob.size() - 16) + " \"Bob <bob@example.org>\""),
        std::string::npos)
        << added.output;
    // Bob is in the default ring already, so that ring is shut out with --no-default-keyring;
    // otherwise the listing would find him even if friends.pgp had received nothing.
    EXPECT_NE(Gpg({"--no-default-keyring", "--keyring", (Work() / "friends.pgp").string(),
                   "--with-colons", "--list-keys", bob})
                  .output.find("\npub:"),
              std::string::npos);
}

TEST_F(KeyRows, ViewsMatchingKeysWithPgpsCodes) {
    const ProgramRun one = Key(KeyOperation::View, {"bob", "", "", "", false});
    EXPECT_EQ(one.exitCode, 0);
    EXPECT_NE(one.output.find("Bob <bob@example.org>"), std::string::npos);
    EXPECT_EQ(one.output.find("Alice"), std::string::npos);
    EXPECT_EQ(Key(KeyOperation::View, {"nobody", "", "", "", false}).exitCode, 67);
    // "example.org" occurs in the user IDs of both Alice and Bob. An ambiguous user ID gives 1 and
    // one without a match gives 67, whereas the empty user ID below matches the same two keys and
    // gives 0.
    EXPECT_EQ(Key(KeyOperation::View, {"example.org", "", "", "", false}).exitCode, 1);
    const ProgramRun all = Key(KeyOperation::View, {"", "", "", "", false});
    EXPECT_EQ(all.exitCode, 0);
    EXPECT_NE(all.output.find("2 matching key(s) found."), std::string::npos) << all.output;
    const ProgramRun missing = Key(KeyOperation::View, {"bob", "", "", "nosuch", false});
    EXPECT_EQ(missing.exitCode, 15);
    EXPECT_NE(missing.output.find("Can't open key ring file 'nosuch'"), std::string::npos);
    // Viewing only reads, so a mistyped ring name must not leave a new, empty ring file behind.
    EXPECT_FALSE(fs::exists(Own() / "nosuch"));
}

// PGP said what a user ID was wanted for before asking for one; end of input gives none.
TEST_F(KeyRows, AKeyOperationWithoutAUserIdSaysWhatTheKeyIsFor) {
    const struct {
        KeyOperation operation;
        const char* purpose;
    } cases[] = {
        {KeyOperation::Edit, "edit"},
        {KeyOperation::Remove, "remove"},
        {KeyOperation::RemoveSignature, "remove signatures from"},
        {KeyOperation::Sign, "sign"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.purpose);
        const ProgramRun run = Key(c.operation, {});
        EXPECT_EQ(run.exitCode, 5) << run.output;
        // The full stop and newline after the purpose matter: without them, the expected "remove"
        // would also be found in "remove signatures from".
        EXPECT_NE(
            run.output.find(std::string("\nA user ID is required to select the key you want to ") +
                            c.purpose + ".\n"),
            std::string::npos)
            << run.output;
    }
}

TEST_F(KeyRows, AKeyToSignOrCleanIsLookedForInTheRingNamed) {
    // The user ID is filled in, so the run gets past the question for one. The message for a
    // missing ring is the same in both cases, and only the exit code tells the operations apart:
    // 18 for signing, 19 for removing signatures.
    const struct {
        KeyOperation operation;
        int code;
    } cases[] = {{KeyOperation::Sign, 18}, {KeyOperation::RemoveSignature, 19}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const ProgramRun run = Key(c.operation, {"bob", "", "", "nosuch"});
        EXPECT_EQ(run.exitCode, c.code) << run.output;
        EXPECT_NE(run.output.find("Can't open key ring file 'nosuch'"), std::string::npos)
            << run.output;
    }
}

TEST_F(KeyRows, ChecksSignaturesThenTheTrustDatabase) {
    const ProgramRun checked = Key(KeyOperation::CheckSignatures, {});
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    EXPECT_NE(checked.output.find("sig!"), std::string::npos) << checked.output;
    EXPECT_EQ(checked.output.find("use -krs"), std::string::npos);
}

// A key ring as PGP 2.6 wrote it: an old-format public-key packet of version 3 and a user ID.
std::string Pgp2Ring() {
    // The s suffix builds each piece with its full length; as plain C strings the pieces would end
    // at their first zero byte and the packet would come out short.
    std::string body = "\x03"s + "\x30\x00\x00\x00"s + "\x00\x00"s + "\x01"s;
    // An OpenPGP number starts with its length in bits, here 0x0200 = 512, so 64 bytes follow:
    // 0xc0 and 63 more. The top bit of the first byte must be set for the bit count to be true.
    body += "\x02\x00"s + "\xc0"s + std::string(63, '\x01');  // a 512-bit modulus
    body += "\x00\x11"s + "\x01\x00\x01"s;                    // e = 65537
    std::string ring = "\x99"s;
    // The packet length takes two bytes, high byte first. The body is 8 + 66 + 5 = 79 bytes, so
    // 0x00 and 0x4f are written; changing a field above needs no change here.
    ring += static_cast<char>(body.size() >> 8);
    ring += static_cast<char>(body.size() & 0xff);
    ring += body;
    const std::string userId = "Old Key <old@example.org>";
    // This packet's length is a single byte, so the user ID may not exceed 255 bytes; the one here
    // has 25.
    ring += "\xb4"s + static_cast<char>(userId.size()) + userId;
    return ring;
}

TEST_F(KeyRows, ReadsAPgp2RingThroughGpg1ButAddsNoKeyWithoutASelfSignature) {
    WriteFile(Own() / "pubring.pgp", Pgp2Ring());
    // Makes sure that gpg itself accepts the handmade bytes as a version 3 key, so that a
    // malformed packet stops the test here and is not mistaken for a failure of the view below.
    const ProgramRun listed = Gpg({"--list-packets", (Own() / "pubring.pgp").string()});
    ASSERT_NE(listed.output.find(":key packet: [obsolete version 3]"), std::string::npos)
        << listed.output;
    const ProgramRun viewed = Key(KeyOperation::View, {"", "", "", "pubring.pgp", false});
    EXPECT_EQ(viewed.exitCode, 0) << viewed.output;
    EXPECT_NE(viewed.output.find("Old Key <old@example.org>"), std::string::npos) << viewed.output;

    // Only reading takes a key whose user ID nobody signed, as PGP 2.x's early keys were.
    const ProgramRun added = AddKey(Own() / "pubring.pgp", "");
    EXPECT_EQ(added.exitCode, 12);
    EXPECT_NE(added.output.find("0 new key(s) added to key ring"), std::string::npos)
        << added.output;
}

}  // namespace
}  // namespace tarn::testing
