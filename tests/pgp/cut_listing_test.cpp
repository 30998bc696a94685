// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tarn-pgp/gnupg/gpg_output.h"

namespace tarn::pgp {
namespace {

// A listing that ends in the middle of a line, as one from a gpg that was stopped: a user ID
// record cut before its user ID gives no user ID.
TEST(CutListing, AUserIdRecordCutBeforeItsUserIdGivesNone) {
    const std::string key =
        "pub:u:255:22:C2D1425FA42387DD:1700000000:::u:::scSC::::::23::0:\n"
        "fpr:::::::::FC175C24690323036E8A1A1FC2D1425FA42387DD:\n"
        "uid:u::::1700000000::HASH::Alice <alice@example.org>::::::::::0:\n";
    const struct {
        const char* what;
        std::string cut;
        std::vector<std::string> userIds;
    } cases[] = {
        {"whole", "", {"Alice <alice@example.org>"}},
        {"cut after the ninth field", "uid:u::::1700000000::HASH:", {"Alice <alice@example.org>"}},
        {"cut in the tenth field",
         "uid:u::::1700000000::HASH::Bo",
         {"Alice <alice@example.org>", "Bo"}},
        {"cut after the type", "uid", {"Alice <alice@example.org>"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto keys = ParseKeyListing(key + c.cut);
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_EQ(keys[0].userIds, c.userIds);
    }
}

}  // namespace
}  // namespace tarn::pgp
