// SPDX-License-Identifier: GPL-3.0-or-later
// What tarn-pgp tells the user in the console window: where every file went, what a failure
// means, and files made by today's GnuPG.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "invocation/commands.h"
#include "pgp_fixture.h"

namespace tarn::testing {
namespace {

namespace fs = std::filesystem;

// Runs tarn-pgp without typing an answer and checks its exit code, its captured output and the
// files it leaves. A test prepares its input, often with gpg itself, builds a command with one of
// the Build functions and hands it to Tarn. Full gives the path a command takes, and Where the
// path the console is expected to print. Where a table holds finished commands, the files they
// name are written before it.
class ConsoleConversation : public PgpEndToEnd {
  protected:
    // The path stays as Work() gives it, with any links in it; Where resolves them for comparison
    // with the console's text.
    std::string Full(const std::string& name) const { return (Work() / name).string(); }
    // Where the user finds a file, as the console names it.
    static std::string Where(const fs::path& folder, const std::string& name) {
        // Only the folder is resolved. The name is appended as it is, so it need not exist and may
        // carry the quote and full stop that follow it in a message. A missing folder makes
        // canonical throw.
        return (fs::canonical(folder) / name).string();
    }
    static std::size_t Count(const std::string& text, const std::string& part) {
        std::size_t count = 0;
        // Goes on one character after each match, so overlapping matches would count separately.
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
            ++count;
        }
        return count;
    }
};

TEST_F(ConsoleConversation, EveryFileWrittenIsNamedFromTheRoot) {
    const struct {
        const char* name;
        // A function and not a finished command, because it is called after the row's files have
        // been made anew.
        std::function<Outcome<CommandLine>()> compose;
        const char* line;
        // An extracted key goes to Own(), while the other rows write beside their input in Work().
        bool inOwnFolder;
        // Includes the closing quote where the message has one, so that the path is known to end
        // there: signed.sig' cannot match a longer name.
        const char* written;
    } cases[] = {
        {"encrypt",
         [this] {
             return BuildEncryptCommand({Full("letter.txt"), "bob"}, Context());
         },
         "Ciphertext file: ", false, "letter.txt.pgp"},
        {"encrypt armoured",
         [this] {
             return BuildEncryptCommand({Full("letter.txt"), "bob", true}, Context());
         },
         "Transport armor file: ", false, "letter.txt.asc"},
        {"sign", [this] { return BuildSignCommand({Full("letter.txt")}, Context()); },
         "Signed file: ", false, "letter.txt.pgp"},
        {"separate signature",
         [this] {
             return BuildSignCommand({Full("letter.txt"), true}, Context());
         },
         "Signature file: ", false, "letter.txt.sig"},
        {"decrypt", [this] { return BuildDecryptCommand({Full("sealed.pgp")}, Context()); },
         "Plaintext filename: ", false, "sealed"},
        {"decrypt, signature apart",
         [this] {
             return BuildDecryptCommand({Full("signed.pgp"), false, true}, Context());
         },
         "Writing signature certificate to '", false, "signed.sig'"},
        {"extract a key",
         [this] {
             return BuildKeyCommand(KeyOperation::Extract, {"bob", "", "bobkey", "", false},
                                    Context());
         },
         "Key extracted to file '", true, "bobkey.pgp'."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows share names, such as letter.txt.pgp from encrypting and from signing. With the old
        // files gone, no row meets an existing output or passes because of it.
        for (const auto& entry : fs::directory_iterator(Work())) {
            fs::remove_all(entry.path());
        }
        PutWorkFile("letter.txt", "Dear Bob,\n");
        // Decrypting this takes .pgp away, which gives the name sealed in the table.
        ASSERT_EQ(Gpg({"--yes", "--recipient", "bob", "--output", "sealed.pgp", "--encrypt",
                       "letter.txt"})
                      .exitCode,
                  0);
        // Signed but not encrypted, so that there is a signature to set apart as signed.sig.
        ASSERT_EQ(Gpg({"--yes", "--local-user", "alice", "--output", "signed.pgp", "--sign",
                       "letter.txt"})
                      .exitCode,
                  0);

        const ProgramRun run = Tarn(c.compose());

        ASSERT_EQ(run.exitCode, 0) << run.output;
        // For the extract row this is "Key extracted to file '", the resolved Own() folder, a
        // slash and "bobkey.pgp'.".
        const std::string expected = c.line + Where(c.inOwnFolder ? Own() : Work(), c.written);
        EXPECT_NE(run.output.find(expected), std::string::npos) << expected << "\n" << run.output;
    }
}

TEST_F(ConsoleConversation, AFailedRunEndsWithPgpsExitCodeAndItsMeaning) {
    // Plain text serves twice: as bad input for decrypting and as good input for encrypting.
    PutWorkFile("notes.txt", "nothing PGP about this\n");
    const struct {
        const char* name;
        Outcome<CommandLine> composed;
        const char* line;
    } cases[] = {
        {"not a PGP file", BuildDecryptCommand({Full("notes.txt")}, Context()),
         "pgp: exit code 1 (invalid file)."},
        {"unknown recipient", BuildEncryptCommand({Full("notes.txt"), "nobody"}, Context()),
         "pgp: exit code 21 (public-key encryption error)."},
        {"no such key to view",
         BuildKeyCommand(KeyOperation::View, {"nobody@example.org"}, Context()),
         "pgp: exit code 67 (no key matched the user ID)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = Tarn(c.composed);
        // The number itself is checked in the text below, so here it is enough that the run
        // failed.
        EXPECT_NE(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find(c.line), std::string::npos) << run.output;
    }
    // The opposite case: a run that succeeds must not mention an exit code.
    const ProgramRun good = Tarn(BuildEncryptCommand({Full("notes.txt"), "bob"}, Context()));
    ASSERT_EQ(good.exitCode, 0) << good.output;
    EXPECT_EQ(good.output.find("exit code"), std::string::npos) << good.output;
}

TEST_F(ConsoleConversation, DecryptingAGpgFileTakesItsEndingAway) {
    PutWorkFile("report.txt", "the report\n");
    ASSERT_EQ(Gpg({"--yes", "--recipient", "bob", "--output", "report.txt.gpg", "--encrypt",
                   "report.txt"})
                  .exitCode,
              0);
    // The original has to go, or report.txt would be in the way of the decrypted file and reading
    // it back would prove nothing.
    fs::remove(Work() / "report.txt");
    const ProgramRun run = Tarn(BuildDecryptCommand({Full("report.txt.gpg")}, Context()));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(WorkFile("report.txt"), "the report\n");
    EXPECT_EQ(run.output.find("already exists"), std::string::npos) << run.output;
}

TEST_F(ConsoleConversation, AFileOfSignaturesAloneIsASeparateSignatureHoweverManySigned) {
    // A third signer, with the secret key in the user's own ring and no pass phrase, so that
    // signing asks nothing.
    ASSERT_EQ(Gpg({"--passphrase", "", "--quick-gen-key", "Dan <dan@example.org>", "future-default",
                   "default", "never"})
                  .exitCode,
              0);
    PutWorkFile("contract.txt", "We agree.\n");
    const std::vector<std::vector<std::string>> signers = {
        {"alice"}, {"alice", "bob"}, {"alice", "bob", "dan"}};
    for (const auto& who : signers) {
        for (const bool armoured : {false, true}) {
            SCOPED_TRACE(std::to_string(who.size()) + (armoured ? " armoured" : " binary"));
            // gpg makes one signature for each --local-user. For two armoured signers the words
            // are --yes, --local-user alice, --local-user bob, --armor, then the output and the
            // file to sign. --yes is needed from the second round on, when contract.txt.sig
            // exists.
            std::vector<std::string> words = {"--yes"};
            for (const std::string& signer : who) {
                words.insert(words.end(), {"--local-user", signer});
            }
            if (armoured) {
                words.push_back("--armor");
            }
            words.insert(words.end(),
                         {"--output", "contract.txt.sig", "--detach-sign", "contract.txt"});
            ASSERT_EQ(Gpg(words).exitCode, 0);

            const ProgramRun run = Tarn(BuildDecryptCommand({Full("contract.txt.sig")}, Context()));

            EXPECT_EQ(run.exitCode, 0) << run.output;
            // One good signature for each signer, so that none is passed over: three signers need
            // three.
            EXPECT_EQ(Count(run.output, "Good signature"), who.size()) << run.output;
            // Taking the ending away from contract.txt.sig gives contract.txt, the signed file
            // itself, so treating the signatures as a message to write out would aim at that file.
            EXPECT_EQ(run.output.find("Cannot write"), std::string::npos) << run.output;
            EXPECT_EQ(WorkFile("contract.txt"), "We agree.\n");
        }
    }
}

TEST_F(ConsoleConversation, AddKeySaysWhichKeysAreNewWhichKnownAndWhichRing) {
    ASSERT_EQ(Gpg({"--armor", "--output", "bob.asc", "--export", "bob"}).exitCode, 0);
    // Two armoured blocks one after the other: Bob is in the ring already and Carol is not, so one
    // run brings both reports.
    PutWorkFile("two.asc", WorkFile("bob.asc") + ReadFile(CarolKeyFile()));
    const std::string bob = Fingerprint("bob");

    const ProgramRun run = Tarn(BuildAddKeyCommand({Full("two.asc"), ""}, Context()));

    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Carol's fingerprint can be looked up only after the run has added her key.
    const std::string carol = Fingerprint("carol");
    // An empty fingerprint would make size() - 16 wrap round and substr throw.
    ASSERT_FALSE(carol.empty());
    for (const std::string& line : std::vector<std::string>{
             "Key ring: '" + (Home() / "pubring.kbx").string() + "'",
             "New key: " + carol.substr(carol.size() - 16) + " \"Carol <carol@example.org>\"",
             "Already in the key ring, unchanged: " + bob.substr(bob.size() - 16) +
                 " \"Bob <bob@example.org>\"",
             "Keyfile contains:",
             "   1 new key(s)",
             "   1 key(s) already in the key ring",
             "'Sign a Key' in Key Management",
         }) {
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
    }
}

TEST_F(ConsoleConversation, WithoutASecretKeyTheConsoleSaysHowToMakeOne) {
    PutWorkFile("letter.txt", "Dear Bob,\n");
    ASSERT_EQ(Gpg({"--yes", "--recipient", "bob", "--output", "letter.txt.pgp", "--encrypt",
                   "letter.txt"})
                  .exitCode,
              0);
    // gpg keeps its secret keys in this folder and the public ones elsewhere, so the keys are
    // still found by name while none of them can sign or decrypt.
    fs::remove_all(Home() / "private-keys-v1.d");
    const std::string hint =
        "pgp: you have no secret key at all; Generate New Key in Key Management makes one.";
    const struct {
        const char* name;
        Outcome<CommandLine> composed;
    } cases[] = {
        {"decrypt", BuildDecryptCommand({Full("letter.txt.pgp")}, Context())},
        {"sign", BuildSignCommand({Full("letter.txt")}, Context())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = Tarn(c.composed);
        EXPECT_NE(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find(hint), std::string::npos) << run.output;
    }
}

TEST_F(ConsoleConversation, ViewKeysOnAnEmptyRingSaysWhichRingIsEmpty) {
    // A file of no bytes counts as an empty ring and not as a broken one, so viewing it ends with
    // 0.
    WriteFile(Own() / "empty.pgp", "");
    const ProgramRun run =
        Tarn(BuildKeyCommand(KeyOperation::View, {"", "", "", "empty.pgp", false}, Context()));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("pgp: the key ring '" + Where(Own(), "empty.pgp") + "' is empty."),
              std::string::npos)
        << run.output;
    // With no ring named the user's own is listed, which holds keys, so the message must stay
    // away.
    const ProgramRun full =
        Tarn(BuildKeyCommand(KeyOperation::View, {"", "", "", "", false}, Context()));
    EXPECT_EQ(full.output.find("is empty"), std::string::npos) << full.output;
}

TEST_F(ConsoleConversation, AKeyGpgCannotEncryptToIsNamedWithTheReason) {
    // A key made for signing alone gets no encryption subkey, so it is found by name but cannot be
    // encrypted to.
    ASSERT_EQ(Gpg({"--passphrase", "", "--quick-gen-key", "Sid <sid@example.org>", "ed25519",
                   "sign", "never"})
                  .exitCode,
              0);
    PutWorkFile("letter.txt", "Dear Sid,\n");
    const ProgramRun run = Tarn(BuildEncryptCommand({Full("letter.txt"), "sid"}, Context()));
    EXPECT_EQ(run.exitCode, 21) << run.output;
    // The reason sets this apart from an unknown recipient, which ends with the same code 21.
    EXPECT_NE(run.output.find("pgp: the key for 'sid' cannot be used: it has no key for "
                              "encryption (it can only sign)."),
              std::string::npos)
        << run.output;
    EXPECT_FALSE(InWork("letter.txt.pgp"));
}

}  // namespace
}  // namespace tarn::testing
