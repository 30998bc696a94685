/*
 * Feeds AddKeyReport hand-written GnuPG status text and a list of the keys in a keyfile, then
 * compares the returned lines, so no gpg process or key ring is needed.
 */
#include <gtest/gtest.h>

#include "tarn-pgp/gnupg/add_key_report.h"

namespace tarn::pgp {
namespace {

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
    // The number after IMPORT_OK is a set of flags: 17 is 1 (new key) plus 16 (secret part), 4 is
    // new signatures, 0 is no change. A1 has two status lines but counts once, B2 and C3 make the
    // 2 known keys, and D4, without a status line, is in neither count.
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

    const auto nothingNew = AddKeyReport(
        "[GNUPG:] IMPORT_OK 0 BBBB0000000000000000000000000000000000B2\n", {inFile[1]}, "r");
    // With no new key the counts end the report and the advice on certifying does not follow.
    EXPECT_EQ(nothingNew.back(), "   1 key(s) already in the key ring");
}

}  // namespace
}  // namespace tarn::pgp
