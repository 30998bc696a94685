// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>

#include <gtest/gtest.h>

#include "tarn-pgp/gnupg/gpg_output.h"
#include "tarn-pgp/gnupg/message_kinds.h"
#include "tarn-pgp/output/output_names.h"

namespace tarn::pgp {
namespace {

using namespace std::string_literals;

TEST(OutputNames, AppendOrReplaceOnlyPgpEndings) {
    struct Case {
        const char* name;
        const char* pgp;
        const char* asc;
        const char* plain;
        const char* ext0;
    };
    const Case cases[] = {
        {"letter.txt", "letter.txt.pgp", "letter.txt.asc", "letter.txt", "letter.txt.pgp"},
        {"a.pgp", "a.pgp", "a.asc", "a", "a.pgp"},
        {"a.ASC", "a.pgp", "a.asc", "a", "a.ASC"},
        {"a.sig", "a.pgp", "a.asc", "a", "a.sig"},
        {"bob", "bob.pgp", "bob.asc", "bob", "bob.pgp"},
        {"bob.key", "bob.key.pgp", "bob.key.asc", "bob.key", "bob.key.pgp"},
        {".pgp", ".pgp.pgp", ".pgp.asc", ".pgp", ".pgp.pgp"},
        {"dir/.asc", "dir/.asc.pgp", "dir/.asc.asc", "dir/.asc", "dir/.asc.pgp"},
        {"./-x.gpg", "./-x.gpg.pgp", "./-x.gpg.asc", "./-x.gpg", "./-x.gpg.pgp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WithExtension(c.name, ".pgp"), c.pgp);
        EXPECT_EQ(WithExtension(c.name, ".asc"), c.asc);
        EXPECT_EQ(PlainName(c.name), c.plain);
        EXPECT_EQ(DefaultExtension(c.name, ".pgp"), c.ext0);
    }
    // -kxa: ext(ext0(k, .pgp), .asc)
    EXPECT_EQ(WithExtension(DefaultExtension("bob.key", ".pgp"), ".asc"), "bob.key.asc");
}

TEST(OutputNames, DecryptingTakesAwayGnupgsEndingToo) {
    const struct {
        const char* name;
        const char* decrypted;
    } cases[] = {
        {"X.gpg", "X"},           {"report.txt.GPG", "report.txt"}, {"a.pgp", "a"},
        {"a.asc", "a"},           {"letter.txt", "letter.txt"},     {".gpg", ".gpg"},
        {"dir/.gpg", "dir/.gpg"}, {"a.gpg.pgp", "a.gpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecryptedName(c.name), c.decrypted);
    }
    // Writing keeps PGP's own endings.
    EXPECT_EQ(WithExtension("X.gpg", ".pgp"), "X.gpg.pgp");
}

TEST(OutputNames, DecryptInputIsTheNamedFileElseOneWithAPgpEnding) {
    struct Case {
        const char* name;
        std::vector<std::string> present;
        const char* read;
    };
    const Case cases[] = {
        // A file planted beside the named one is never read in its place.
        {"report", {"report", "report.asc", "report.pgp"}, "report"},
        {"f", {"f", "f.pgp", "f.sig"}, "f"},
        {"f", {"f.sig", "f.asc"}, "f.asc"},
        {"f", {"f.pgp", "f.sig"}, "f.pgp"},
        {"f", {}, "f"},
        {"f.pgp", {"f.pgp.asc"}, "f.pgp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto exists = [&](const std::string& name) {
            return std::find(c.present.begin(), c.present.end(), name) != c.present.end();
        };
        EXPECT_EQ(FindCipherFile(c.name, exists), c.read);
    }
}

TEST(OutputNames, StoredNameKeepsOnlyItsLastPart) {
    EXPECT_EQ(StoredNameTail("../escape.txt"), "escape.txt");
    EXPECT_EQ(StoredNameTail("/etc/passwd"), "passwd");
    EXPECT_EQ(StoredNameTail("plain.txt"), "plain.txt");
    EXPECT_EQ(StoredNameTail(".."), "");
    EXPECT_EQ(StoredNameTail("a/"), "");
}

TEST(KeysInListing, CountsTheKeysOfGpgsOwnListing) {
    const struct {
        const char* name;
        const char* listing;
        std::size_t keys;
    } cases[] = {
        {"nothing", "", 0},
        {"two public keys with a ring's name, subkeys and signatures",
         "/home/u/.gnupg/pubring.kbx\n---------------------------\n"
         "pub   rsa4096 2011-07-05 [SC] [expired: 2023-05-09]\n"
         "      20691DFCC2C98C47952984EE00018C22381A7594\n"
         "uid           [ expired] Alice <alice@example.org>\n"
         "sig 3        00018C22381A7594 2011-07-05  Alice <alice@example.org>\n"
         "sub   rsa4096 2011-07-05 [E]\n\n"
         "pub   ed25519 2027-01-04 [SC]\n      DE21A16A5DBA29F9\nuid           [ unknown] "
         "pub   of Bob\n\n",
         2},
        {"secret keys, one only a stub and one on a card",
         "sec   ed25519 2027-01-04 [SC]\nssb   cv25519 2027-01-04 [E]\n\n"
         "sec#  rsa3072 2020-01-01 [SC]\nsec>  rsa2048 2019-01-01 [SC]\n",
         3},
        {"a ring named like a key line", "/tmp/pub ring\npublic\nsecret\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeysInListing(c.listing), c.keys);
    }
}

TEST(MessageKinds, SortsArmouredFilesByTheirHeader) {
    const std::string encrypted =
        "-----BEGIN PGP MESSAGE-----\n\nhQEMA1234\n-----END PGP MESSAGE-----\n";
    EXPECT_EQ(SortFile(encrypted, encrypted.size()).kind, FileKind::Encrypted);
    const std::string text = "junk\n-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA256\n";
    EXPECT_EQ(SortFile(text, text.size()).kind, FileKind::ClearSigned);
    EXPECT_EQ(SortFile("-----BEGIN PGP SIGNATURE-----\n", 30).kind, FileKind::DetachedSignature);
    EXPECT_EQ(SortFile("-----BEGIN PGP PUBLIC KEY BLOCK-----\n", 37).kind, FileKind::Keys);
    EXPECT_EQ(SortFile("-----BEGIN PGP PRIVATE KEY BLOCK-----\n", 38).kind, FileKind::Keys);
    EXPECT_TRUE(SortFile(encrypted, encrypted.size()).armored);
}

TEST(MessageKinds, SortsBinaryFilesByTheFirstPacket) {
    struct Case {
        std::string head;
        FileKind kind;
    };
    const Case cases[] = {
        {"\x85\x01\x0c"s, FileKind::Encrypted},  // old format, tag 1
        {"\xc1\x0c"s, FileKind::Encrypted},      // new format, tag 1
        {"\xc3\x0d"s, FileKind::Encrypted},      // tag 3
        {"\xa3\x01"s, FileKind::Signed},         // compressed, tag 8
        {"\x90\x0d"s, FileKind::Signed},         // one-pass signature, tag 4
        {"\x99\x01\x0d"s, FileKind::Keys},       // public key, tag 6
        {"\x95\x01\x0d"s, FileKind::Keys},       // secret key, tag 5
        {"\x88\x02\x00\x01"s, FileKind::DetachedSignature},
        {"\x88\x02\x00\x01\xac\x00"s, FileKind::Signed},  // PGP 2.x: signature, then literal
        // One signature per signer, one after another, as several -u make.
        {"\x88\x02\x00\x01\x88\x02\x00\x02"s, FileKind::DetachedSignature},
        {"\x88\x02\x00\x01\xc2\x02\x00\x02\x88\x01\x00"s, FileKind::DetachedSignature},
        {"\x88\x02\x00\x01\x88\x02\x00\x02\xac\x00"s, FileKind::Signed},
        {"plain text"s, FileKind::Unknown},
        {""s, FileKind::Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.head));
        EXPECT_EQ(SortFile(c.head, c.head.size()).kind, c.kind);
    }
}

TEST(MessageKinds, SeesPgp2StyleEncryption) {
    const std::string old = "\x84\x03\x03\x00\x00"s + "\xa4\x02\x00\x00"s;
    EXPECT_TRUE(SortFile(old, old.size()).oldStyleEncryption);
    const std::string modern = "\x84\x03\x03\x00\x00"s + "\xd2\x02\x01\x00"s;
    EXPECT_FALSE(SortFile(modern, modern.size()).oldStyleEncryption);
}

TEST(GpgOutput, ReadsKeyListings) {
    const std::string colons =
        "tru::1:1700000000:0:3:1:5\n"
        "pub:u:255:22:C2D1425FA42387DD:1700000000:::u:::scSC::::::23::0:\n"
        "fpr:::::::::FC175C24690323036E8A1A1FC2D1425FA42387DD:\n"
        "uid:u::::1700000000::HASH::Alice Two <alice2@example.org>::::::::::0:\n"
        "uid:u::::1700000000::HASH::A\\x3a B::::::::::0:\n"
        "sub:u:255:18:C5D0E9E83C8E48B6:1700000000::::::e::::::23:\n"
        "fpr:::::::::773AC76ED65EEA2C03E75915C5D0E9E83C8E48B6:\n"
        "pub:r:255:22:AAAA:1700000000:::-:::sc::::::23::0:\n"
        "fpr:::::::::BBBB:\n";
    const auto keys = ParseKeyListing(colons);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].fingerprint, "FC175C24690323036E8A1A1FC2D1425FA42387DD");
    EXPECT_EQ(keys[0].ownertrust, 'u');
    EXPECT_EQ(keys[0].userIds,
              (std::vector<std::string>{"Alice Two <alice2@example.org>", "A: B"}));
    EXPECT_EQ(keys[1].fingerprint, "BBBB");
    EXPECT_EQ(keys[1].validity, 'r');
}

// Field 15 of a secret-key listing says where a secret part is: "+" (GnuPG 2.2 and 2.4 when it
// is here), nothing (older GnuPG), a card's serial number, or "#" for a stub.
TEST(GpgOutput, ReadsWhichSecretPartsAreAtHand) {
    const std::string colons =
        "sec:u:255:22:E2673983A9FC1AC6:1799069687:::u:::scESC:::+::ed25519:::0:\n"
        "fpr:::::::::FC06B107588C16F8FC7E8E54E2673983A9FC1AC6:\n"
        "grp:::::::::B0715F8A37B4A2EB4C7CA907BAFEACE6B330F3A0:\n"
        "uid:u::::1799069687::BD37::Al <al@x>::::::::::0:\n"
        "ssb:u:255:18:BF545B06F18DD614:1799069687::::::e:::#::cv25519::\n"
        "fpr:::::::::FDDAE3ACB6391308CC5ACE77BF545B06F18DD614:\n"
        "sec:u:2048:1:1111222233334444:1700000000:::u:::scESC:::#:::23::0:\n"
        "fpr:::::::::AAAA00000000000000000000000000001111222233334444:\n"
        "ssb:u:2048:1:5555666677778888:1700000000::::::e:::D2760001240103040006123456780000:::23:\n"
        "fpr:::::::::BBBB00000000000000000000000000005555666677778888:\n"
        "ssb:u:2048:1:9999AAAABBBBCCCC:1700000000::::::s::::::23:\n"
        "sec:u:2048:1:DDDDEEEEFFFF0000:1700000000:::u:::scESC::\n";
    const auto parts = ReadSecretKeyParts(colons);
    ASSERT_EQ(parts.size(), 6u);
    const struct {
        std::string keyId;
        std::string fingerprint;
        bool primary;
        bool atHand;
    } expected[] = {
        {"E2673983A9FC1AC6", "FC06B107588C16F8FC7E8E54E2673983A9FC1AC6", true, true},
        {"BF545B06F18DD614", "FDDAE3ACB6391308CC5ACE77BF545B06F18DD614", false, false},
        {"1111222233334444", "AAAA00000000000000000000000000001111222233334444", true, false},
        {"5555666677778888", "BBBB00000000000000000000000000005555666677778888", false, true},
        {"9999AAAABBBBCCCC", "", false, true},
        {"DDDDEEEEFFFF0000", "", true, true},  // a line that ends before field 15
    };
    for (std::size_t i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE(expected[i].keyId);
        EXPECT_EQ(parts[i].keyId, expected[i].keyId);
        EXPECT_EQ(parts[i].fingerprint, expected[i].fingerprint);
        EXPECT_EQ(parts[i].primary, expected[i].primary);
        EXPECT_EQ(parts[i].atHand, expected[i].atHand);
    }
}

TEST(GpgOutput, ReadsStatusLines) {
    const std::string status =
        "[GNUPG:] DECRYPTION_INFO 2 9 0\n"
        "[GNUPG:] PLAINTEXT 62 1797191522 we%20ird%25name.txt\n"
        "[GNUPG:] IMPORT_RES 1 0 1 0 0 0 0 0 0 0 0 0 0 0 0\n";
    EXPECT_EQ(PlaintextName(status), "we ird%name.txt");
    EXPECT_EQ(ImportedKeyCount(status), 1);
    EXPECT_EQ(PlaintextName("[GNUPG:] PLAINTEXT 62 0 \n"), "");
    EXPECT_EQ(PlaintextName("[GNUPG:] PLAINTEXT_LENGTH 6\n"), std::nullopt);
    EXPECT_EQ(PercentUnescape("%2e%2E/x%zz%"), "../x%zz%");
}

// Status lines as gpg 2.2.40 and gpg1 1.4.23 wrote them: every keyword we read finds the
// lines gpg writes with it, and only those.
TEST(GpgOutput, EachStatusFindsTheLinesGpgWritesWithIt) {
    // Decrypting a signed message to Bob.
    const std::string decrypted =
        "[GNUPG:] ENC_TO AAD6198D2DD97BBB 18 0\n"
        "[GNUPG:] KEY_CONSIDERED 2CE3BE90197D34452A021D88B42811D3E4246369 0\n"
        "[GNUPG:] BEGIN_DECRYPTION\n"
        "[GNUPG:] DECRYPTION_INFO 2 9 0\n"
        "[GNUPG:] PLAINTEXT 62 1799067751 t.txt\n"
        "[GNUPG:] PLAINTEXT_LENGTH 3\n"
        "[GNUPG:] NEWSIG alice@example.org\n"
        "[GNUPG:] GOODSIG 3959DA1A258DD656 Alice <alice@example.org>\n"
        "[GNUPG:] VALIDSIG FC0D5F165A24BA092D9A09F93959DA1A258DD656 2027-01-04 1799067751 0 4 0 "
        "22 10 00 FC0D5F165A24BA092D9A09F93959DA1A258DD656\n"
        "[GNUPG:] DECRYPTION_OKAY\n"
        "[GNUPG:] GOODMDC\n"
        "[GNUPG:] END_DECRYPTION\n";
    const std::string imported =
        "[GNUPG:] IMPORT_OK 0 2CE3BE90197D34452A021D88B42811D3E4246369\n"
        "[GNUPG:] KEY_CONSIDERED 2CE3BE90197D34452A021D88B42811D3E4246369 0\n"
        "[GNUPG:] IMPORT_RES 1 0 0 0 1 0 0 0 0 0 0 0 0 0 0\n";
    const std::string badSignature =
        "[GNUPG:] NEWSIG alice@example.org\n"
        "[GNUPG:] BADSIG 3959DA1A258DD656 Alice <alice@example.org>\n"
        "[GNUPG:] FAILURE gpg-exit 33554433\n";
    const std::string unknownSigner =
        "[GNUPG:] NEWSIG alice@example.org\n"
        "[GNUPG:] ERRSIG 3959DA1A258DD656 22 8 00 1799067760 9 "
        "FC0D5F165A24BA092D9A09F93959DA1A258DD656\n"
        "[GNUPG:] NO_PUBKEY 3959DA1A258DD656\n";
    const std::string wrongPassPhrase =
        "[GNUPG:] NEED_PASSPHRASE_SYM 9 3 2\n"
        "[GNUPG:] BEGIN_DECRYPTION\n"
        "[GNUPG:] ERROR symkey_decrypt.maybe_error 11_BAD_PASSPHRASE\n"
        "[GNUPG:] DECRYPTION_FAILED\n"
        "[GNUPG:] END_DECRYPTION\n";
    const std::string cancelled =
        "[GNUPG:] NEED_PASSPHRASE_SYM 9 3 2\n"
        "[GNUPG:] PINENTRY_LAUNCHED 3   \n"
        "[GNUPG:] CANCELED_BY_USER\n"
        "[GNUPG:] BEGIN_DECRYPTION\n"
        "[GNUPG:] DECRYPTION_FAILED\n";
    const std::string noSecretKey =
        "[GNUPG:] ENC_TO AAD6198D2DD97BBB 18 0\n"
        "[GNUPG:] NO_SECKEY AAD6198D2DD97BBB\n"
        "[GNUPG:] BEGIN_DECRYPTION\n"
        "[GNUPG:] DECRYPTION_FAILED\n";
    // A signed message cut off after its text.
    const std::string cut =
        "[GNUPG:] PLAINTEXT 62 1799070458 p\n"
        "[GNUPG:] PLAINTEXT_LENGTH 11\n"
        "[GNUPG:] NODATA 3\n";
    // gpg1 given the wrong pass phrase for a PGP 2.x key.
    const std::string oldWrongPassPhrase =
        "[GNUPG:] ENC_TO 7D0BC10E933404C9 1 0\n"
        "[GNUPG:] USERID_HINT 7D0BC10E933404C9 rsav3@ribose.com\n"
        "[GNUPG:] NEED_PASSPHRASE 7D0BC10E933404C9 7D0BC10E933404C9 1 0\n"
        "[GNUPG:] BAD_PASSPHRASE 7D0BC10E933404C9\n"
        "[GNUPG:] ERROR pkdecrypt_failed 11\n";
    using Fields = std::vector<std::vector<std::string>>;
    const struct {
        Status status;
        const std::string& transcript;
        Fields fields;
    } cases[] = {
        {Status::BadPassphrase, oldWrongPassPhrase, {{"7D0BC10E933404C9"}}},
        {Status::BadSig, badSignature, {{"3959DA1A258DD656", "Alice", "<alice@example.org>"}}},
        {Status::CanceledByUser, cancelled, {{}}},
        {Status::DecryptionFailed, noSecretKey, {{}}},
        {Status::DecryptionOkay, decrypted, {{}}},
        {Status::EncTo, decrypted, {{"AAD6198D2DD97BBB", "18", "0"}}},
        {Status::Error, wrongPassPhrase, {{"symkey_decrypt.maybe_error", "11_BAD_PASSPHRASE"}}},
        {Status::ErrSig,
         unknownSigner,
         {{"3959DA1A258DD656", "22", "8", "00", "1799067760", "9",
           "FC0D5F165A24BA092D9A09F93959DA1A258DD656"}}},
        {Status::Failure, badSignature, {{"gpg-exit", "33554433"}}},
        {Status::GoodSig, decrypted, {{"3959DA1A258DD656", "Alice", "<alice@example.org>"}}},
        {Status::ImportOk, imported, {{"0", "2CE3BE90197D34452A021D88B42811D3E4246369"}}},
        {Status::ImportRes,
         imported,
         {{"1", "0", "0", "0", "1", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}}},
        {Status::KeyConsidered, imported, {{"2CE3BE90197D34452A021D88B42811D3E4246369", "0"}}},
        {Status::NeedPassphraseSym, wrongPassPhrase, {{"9", "3", "2"}}},
        {Status::NewSig, badSignature, {{"alice@example.org"}}},
        {Status::NoData, cut, {{"3"}}},
        {Status::NoSeckey, noSecretKey, {{"AAD6198D2DD97BBB"}}},
        {Status::Plaintext, decrypted, {{"62", "1799067751", "t.txt"}}},
        {Status::ValidSig,
         decrypted,
         {{"FC0D5F165A24BA092D9A09F93959DA1A258DD656", "2027-01-04", "1799067751", "0", "4", "0",
           "22", "10", "00", "FC0D5F165A24BA092D9A09F93959DA1A258DD656"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(Keyword(c.status)));
        EXPECT_EQ(StatusLines(c.transcript, c.status), c.fields);
        EXPECT_TRUE(HasStatus(c.transcript, c.status));
        // Lines of other keywords are never taken for it.
        EXPECT_FALSE(HasStatus(
            "[GNUPG:] NEWSIGX alice@example.org\n[GNUPG:] END_DECRYPTION\n[GNUPG:] NODATAX\n",
            c.status));
    }
}

}  // namespace
}  // namespace tarn::pgp
