/*
 * Checks the two halves of completing a recipient: which names and addresses a key listing offers,
 * and how a chosen one replaces the word being typed. The listing, in GnuPG's colon format, goes
 * through ReadColonKeys and UserIdNames to a sorted list without duplicates. LastWord splits the
 * typed text, and WithLastWord puts the name in the place of the last word.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keys/colon_keys.h"
#include "keys/user_id_names.h"

namespace tarn {
namespace {

TEST(UserIdNames, NamesAndAddressesOfKeysOneCanEncryptToOnceEachInAnyCasesOrder) {
    const char* listing =
        "tru::1:1797229095:0:3:1:5\n"
        "pub:f:255:22:915984FD8B19203A:1797229004:::-:::scESC:::::ed25519:::0:\n"
        "fpr:::::::::838AA1D54DC48AA6BF4693E4915984FD8B19203A:\n"
        "uid:f::::1797229004::7FC189::Carol Work (office) <carol@work.example>::::::::::0:\n"
        "uid:f::::1797229004::4D8323::carol <carol@example.org>::::::::::0:\n"
        "uid:r::::1797229004::4D8324::Carol Old <carol@old.example>::::::::::0:\n"
        "uid:f::::1797229004::4D8325::bare@example.org::::::::::0:\n"
        "uid:f::::1797229004::4D8326::Esc\\x1b[2J <esc@example.org>::::::::::0:\n"
        "uid:f::::1797229004::4D8327::Say \"hi\" <hi@example.org>::::::::::0:\n"
        "pub:-:255:22:888CF67F68524B1B:1797229065:::-:::scESC:::::ed25519:::0:\n"
        "fpr:::::::::B6C23849D1CF1C7F07B1858F888CF67F68524B1B:\n"
        "uid:-::::1797229065::03445C::Carol Work <carol@work.example>::::::::::0:\n"
        "uid:-::::1797229065::03445D::Ålice Ünicode <alice@example.org>::::::::::0:\n"
        // Keys that must not take a message: revoked, expired, disabled, signing only.
        "pub:r:255:22:000000000000000R:1600000000:::-:::escESC:::::ed25519:::0:\n"
        "uid:r::::1600000000::000000::Revoked <old@example.org>::::::::::0:\n"
        "pub:e:255:22:000000000000000E:1600000000:::-:::escESC:::::ed25519:::0:\n"
        "uid:e::::1600000000::000000::Expired <gone@example.org>::::::::::0:\n"
        "pub:f:255:22:000000000000000D:1600000000:::-:::escESCD:::::ed25519:::0:\n"
        "uid:f::::1600000000::000000::Disabled <off@example.org>::::::::::0:\n"
        "pub:u:255:22:000000000000515D:1600000000:::u:::scSC::::::ed25519:::0:\n"
        "uid:u::::1600000000::000000::Signer <sign@example.org>::::::::::0:\n";
    EXPECT_EQ(
        UserIdNames(ReadColonKeys(listing)),
        (std::vector<std::string>{"alice@example.org", "bare@example.org", "carol", "Carol Work",
                                  "carol@example.org", "carol@work.example", "Ålice Ünicode"}));
}

TEST(UserIdNames, AChosenNameReplacesOnlyTheWordBeingTypedAndStaysOneWord) {
    const struct {
        const char* text;
        const char* before;
        const char* word;
        const char* name;
        const char* completed;
    } cases[] = {
        {"", "", "", "bob", "bob"},
        {"ca", "", "ca", "carol", "carol"},
        {"bob ca", "bob ", "ca", "Carol Work", "bob \"Carol Work\""},
        {"bob\tca", "bob\t", "ca", "carol", "bob\tcarol"},
        {"bob \"Carol W", "bob ", "Carol W", "Carol Work", "bob \"Carol Work\""},
        {"\"Carol Work\" da", "\"Carol Work\" ", "da", "dan", "\"Carol Work\" dan"},
        {"bob ", "bob ", "", "dan", "bob dan"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // An open quote belongs to neither part, and the blanks after it belong to the word. After
        // a closing blank the word is empty, so the name is added and nothing is replaced.
        const WordInProgress split = LastWord(c.text);
        EXPECT_EQ(split.before, c.before);
        EXPECT_EQ(split.word, c.word);
        // The text before the word stays as typed, tab included. A name with a blank gets a full
        // pair of quotes, also where the user had typed the opening one.
        EXPECT_EQ(WithLastWord(c.text, c.name), c.completed);
    }
}

}  // namespace
}  // namespace tarn
