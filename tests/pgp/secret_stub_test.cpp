// SPDX-License-Identifier: GPL-3.0-or-later
// A key of the user's whose secret part is not on this machine (moved away, or only a stub of
// it imported) is not the user's key: what is made for it cannot be read here, and it cannot
// be edited as one's own.
#include <gtest/gtest.h>

#include <filesystem>

#include "invocation/commands.h"
#include "keys/colon_keys.h"
#include "pgp_fixture.h"

namespace tarn::testing {
namespace {

namespace fs = std::filesystem;

class SecretStubs : public PgpEndToEnd {
  protected:
    // Takes the secret part of Alice's primary key or of her encryption subkey off this
    // machine, as moving it to another one does; gpg then lists it as a stub ("#").
    void TakeAwaySecretOf(bool primary) {
        const std::string listing =
            Gpg({"--with-colons", "--with-keygrip", "--list-secret-keys", "alice"}).output;
        const std::string part = primary ? "sec" : "ssb";
        std::string keygrip;
        bool inPart = false;
        for (const std::string& line : Lines(listing)) {
            const auto fields = ColonFields(line);
            if (fields[0] == "sec" || fields[0] == "ssb") {
                inPart = fields[0] == part;
            } else if (fields[0] == "grp" && inPart && keygrip.empty() && fields.size() > 9) {
                keygrip = fields[9];
            }
        }
        ASSERT_FALSE(keygrip.empty()) << listing;
        ASSERT_TRUE(fs::remove(Home() / "private-keys-v1.d" / (keygrip + ".key"))) << keygrip;
        bool stub = false;
        for (const std::string& line :
             Lines(Gpg({"--with-colons", "--list-secret-keys", "alice"}).output)) {
            const auto fields = ColonFields(line);
            stub = stub || (fields[0] == part && fields.size() > 14 && fields[14] == "#");
        }
        ASSERT_TRUE(stub) << "gpg does not list the " << part << " as a stub";
    }
};

// The original is wiped without a question only when a key of the user's can read what it was
// encrypted to; a stub of the encryption subkey cannot, so the user is asked, and with no one
// to answer the original stays.
TEST_F(SecretStubs, EncryptingAndWipingForOnesOwnKeyAsksWhenItsSecretPartIsNotHere) {
    const struct {
        const char* what;
        bool stub;
    } cases[] = {{"the secret part here", false}, {"the encryption subkey a stub", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.stub) {
            TakeAwaySecretOf(false);
        }
        PutWorkFile("letter.txt", "for my own eyes\n");
        fs::remove(Work() / "letter.txt.pgp");
        const ProgramRun run = Tarn(BuildEncryptCommand(
            {(Work() / "letter.txt").string(), "alice", false, true, false, false}, Context()));
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(InWork("letter.txt.pgp"));
        EXPECT_EQ(run.output.find("None of the keys this file is encrypted to is one of your own "
                                  "secret keys") != std::string::npos,
                  c.stub)
            << run.output;
        EXPECT_EQ(InWork("letter.txt"), c.stub) << run.output;
        EXPECT_EQ(run.output.find("The original was kept: " + (Work() / "letter.txt").string()) !=
                      std::string::npos,
                  c.stub)
            << run.output;
    }
}

// Editing a key as one's own (a new user ID, a new pass phrase) needs its primary secret part;
// with a stub of it, only the trust is edited, as for anyone else's key.
TEST_F(SecretStubs, AKeyWhosePrimarySecretPartIsAStubIsEditedAsAnotherPersonsKey) {
    TakeAwaySecretOf(true);
    auto session = TarnOnTerminal(
        BuildKeyCommand(KeyOperation::Edit, {"alice", "", "", "", false}, Context()));
    ASSERT_TRUE(session->Expect("No secret key available.  Editing public key trust parameter."))
        << session->Transcript();
    ASSERT_TRUE(session->Expect("Your decision?")) << session->Transcript();
    session->Send("5\r");
    ASSERT_TRUE(session->Expect("Do you really want to set this key to ultimate trust? (y/N)"))
        << session->Transcript();
    session->Send("y\r");
    ASSERT_EQ(CloseWindow(*session), 0) << session->Transcript();
    EXPECT_EQ(session->Transcript().find("Current user ID:"), std::string::npos)
        << session->Transcript();
}

}  // namespace
}  // namespace tarn::testing
