// SPDX-License-Identifier: GPL-3.0-or-later
// Letters, signatures and keys made by two other OpenPGP programs (Sequoia's sq and RNP) at
// test time, read by tarn-pgp; and what tarn-pgp writes, read back by both.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/processes.h"
#include "support/temp_dir.h"

namespace tarn::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kLetter = "hello\nworld\n";
constexpr const char* kDosLetter = "hello\r\nworld\r\n";
// The exit code expected of tarn-pgp when the text is delivered but its signature could not be
// checked, for want of the signer's key or of an algorithm GnuPG knows.
constexpr int kUncheckedSignature = 30;

// Whether the sq here is 1.x (Debian 13), which renamed what the tests ask of 0.27 (Debian 12).
bool SqIsOneOrLater() {
    // The answer is the exit code of "sq version": 0 counts as 1.x. Being static, it is asked once
    // per process, however many commands are translated.
    static const bool later = RunProgram({"sq", "version"}, "/", {}, 30s).exitCode == 0;
    return later;
}

std::vector<std::string> Replaced(std::vector<std::string> words,
                                  const std::map<std::string, std::string>& renamed) {
    // Whole words are matched, each looked up once, so a new word is not renamed again even if it
    // is itself a key of the map.
    for (std::string& word : words) {
        if (const auto found = renamed.find(word); found != renamed.end()) {
            word = found->second;
        }
    }
    return words;
}

bool Has(const std::vector<std::string>& words, const std::string& word) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

// The tests speak sq 0.27's words; sq 1.x is given the same requests in its own, with no state
// kept between runs.
std::vector<std::string> SqWords(const std::vector<std::string>& argv) {
    // Commands for gpg, rnp or tarn-pgp pass through unchanged, so In can send every command line
    // through here.
    if (argv.empty() || argv.front() != "sq" || !SqIsOneOrLater()) {
        return argv;
    }
    std::vector<std::string> words(argv.begin() + 1, argv.end());
    const std::string command = words.empty() ? "" : words.front();
    // For example, "key generate --userid U --export sam.key" becomes "key generate --own-key
    // --without-password --userid U --output sam.key --rev-cert sam.key.rev". The two added
    // options go in at index 2, right behind the subcommand.
    if (command == "key" && words.size() > 1 && words[1] == "generate") {
        const bool revocation = Has(words, "--rev-cert");
        words = Replaced(words, {{"--export", "--output"}});
        words.insert(words.begin() + 2, {"--own-key", "--without-password"});
        if (!revocation) {
            // This relies on the request naming a file after --export, which has just been renamed
            // to --output. The certificate's name is built from that file, so two keys in one
            // folder don't share one.
            const auto output = std::find(words.begin(), words.end(), "--output");
            words.insert(words.end(), {"--rev-cert", *(output + 1) + ".rev"});
        }
    } else if (command == "key" && words.size() == 5 && words[1] == "extract-cert") {
        // The request has a fixed shape, "key extract-cert --output CERT KEY", so words[3] is the
        // certificate to write and words[4] the key to read. Version 1.x gets the public part by
        // deleting the secret one into a new file.
        words = {"key", "delete", "--cert-file", words[4], "--output", words[3]};
    } else if (command == "dearmor") {
        words.insert(words.begin(), "packet");
    } else if (command == "encrypt") {
        // The signer is looked for under its old name, so this must come before the renaming
        // below.
        if (!Has(words, "--signer-key")) {
            words.push_back("--without-signature");
        }
        words = Replaced(words,
                         {{"--recipient-cert", "--for-file"}, {"--signer-key", "--signer-file"}});
    } else if (command == "sign") {
        // Goes in right behind "sign". The test looks for the old word --cleartext-signature,
        // which the renaming below takes away, so the order matters.
        if (!Has(words, "--cleartext-signature")) {
            words.insert(words.begin() + 1, "--message");
        }
        words = Replaced(
            words, {{"--signer-key", "--signer-file"}, {"--cleartext-signature", "--cleartext"}});
    } else if (command == "verify" || command == "decrypt") {
        words = Replaced(words, {{"--signer-cert", "--signer-file"},
                                 {"--recipient-key", "--recipient-file"},
                                 {"--detached", "--signature-file"}});
    }
    // Added last, because the branches above expect the command at index 0 and its subcommand at
    // index 1.
    words.insert(words.begin(), {"sq", "--home", "none"});
    return words;
}

// Gives each test a folder tree of its own: a GnuPG home with Alice's key, a home for RNP, and
// Made(), where keys and messages are prepared. Commands get there through In, directly or by way
// of Gpg, Make and Tarn, so all share one environment and the translation of sq's words. A test
// that needs Sam or Robin calls MakeStrangers first; their keys are not on Alice's ring until the
// test imports them.
class Interop : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::make_unique<TempDir>();
        fs::create_directories(Home());
        // Access for the owner alone, as gpg warns about a home that others can enter, and that
        // warning would mix with the output the tests search.
        fs::permissions(Home(), fs::perms::owner_all, fs::perm_options::replace);
        fs::create_directories(Made());
        fs::create_directories(RnpHome());
        // An empty pass phrase and no expiry let later runs sign and decrypt as Alice without a
        // prompt. A failed assertion here keeps the test body from running.
        ASSERT_EQ(Gpg({"--passphrase", "", "--quick-gen-key", "Alice <alice@example.org>",
                       "future-default", "default", "never"})
                      .exitCode,
                  0);
        // sq encrypts to this file directly, while RNP imports it in MakeStrangers.
        ASSERT_EQ(Gpg({"--armor", "--output", (Made() / "alice.asc").string(), "--export", "alice"})
                      .exitCode,
                  0);
        WriteFile(Made() / "letter.txt", kLetter);
        WriteFile(Made() / "dos.txt", kDosLetter);
    }

    void TearDown() override {
        // gpg leaves an agent running for its home. It is ended here, while dir_ and so Home()
        // still exist; the fixture is destroyed only after TearDown.
        RunProgram({"gpgconf", "--homedir", Home().string(), "--kill", "all"}, Root(), {}, 30s);
    }

    fs::path Root() const { return dir_->path(); }
    fs::path Home() const { return Root() / "home"; }
    fs::path Made() const { return Root() / "made"; }
    fs::path RnpHome() const { return Root() / "rnp"; }
    // GNUPGHOME puts gpg on the test's own ring, also when tarn-pgp starts it. With cat as the
    // pager, text paged through PAGER goes straight to the captured output.
    std::map<std::string, std::string> Env() const {
        return {{"GNUPGHOME", Home().string()},
                {"PAGER", "cat"},
                {"PGPPATH", (Root() / "pgp").string()}};
    }

    // Takes sq commands in the words of 0.27. File names in argv are relative to the given folder,
    // so a file kept elsewhere needs a full path.
    ProgramRun In(const fs::path& folder, const std::vector<std::string>& argv) const {
        return RunProgram(SqWords(argv), folder, Env(), 60s);
    }
    // Runs in Made(), so key files there, such as "sam.cert", can be given by bare name.
    ProgramRun Gpg(std::vector<std::string> words) const {
        words.insert(words.begin(), {"gpg", "--batch"});
        return In(Made(), words);
    }
    void Make(const std::vector<std::string>& argv) const {
        const ProgramRun run = In(Made(), argv);
        // ASSERT needs a void function and leaves only this one: after a failure the caller goes
        // on, with the test marked as failed.
        ASSERT_EQ(run.exitCode, 0) << run.output;
    }
    // sq's key for Sam and RNP's for Robin, each program holding Alice's public key.
    void MakeStrangers() const {
        // sam.key holds the secret key and is what Sam signs with; the next command reads it to
        // write sam.cert, the public part for checking.
        Make({"sq", "key", "generate", "--userid", "Sam <sam@example.net>", "--export", "sam.key"});
        Make({"sq", "key", "extract-cert", "--output", "sam.cert", "sam.key"});
        Make({"rnpkeys", "--homedir", RnpHome().string(), "--generate-key", "--userid",
              "Robin <robin@example.net>", "--password", ""});
        Make({"rnpkeys", "--homedir", RnpHome().string(), "--export-key", "--output", "robin.asc",
              "robin@example.net"});
        Make({"rnpkeys", "--homedir", RnpHome().string(), "--import", "alice.asc"});
    }
    std::vector<std::string> Rnp(std::vector<std::string> words) const {
        // Only builds the command line; Make or In runs it. The empty password matches the one
        // Robin's key was made with.
        words.insert(words.begin(), {"rnp", "--homedir", RnpHome().string(), "--password", ""});
        return words;
    }

    // The message copied into a folder of its own and tarn-pgp run on it there.
    ProgramRun Tarn(const std::string& message, const std::string& flag, const fs::path& cell) {
        // copy_file throws if the target exists, so each call needs a cell that doesn't hold this
        // message yet. The tests number their folders for that.
        fs::create_directories(cell);
        fs::copy_file(Made() / message, cell / message);
        std::vector<std::string> argv = {TARN_PGP_PATH, "+VERBOSE=0"};
        // An empty flag stands for a plain read and is left out, as an empty argument would still
        // reach the program as one.
        if (!flag.empty()) {
            argv.push_back(flag);
        }
        argv.push_back(message);
        return In(cell, argv);
    }

  private:
    // Null until SetUp, so the path methods work only from then on.
    std::unique_ptr<TempDir> dir_;
};

std::string PlainName(const std::string& message) {
    // Drops only the last extension: "sq-enc.pgp" gives "sq-enc".
    return fs::path(message).replace_extension().string();
}

// One kind of message from one program, and what reading it gives.
struct Letter {
    const char* name;
    bool signedBySam;  // Sam's (sq) signature; else Robin's (rnp) when signed
    bool isSigned;
    const char* text;    // what the written text must be; nullptr: checked loosely
    const char* stored;  // the name the message stores (-p), when it stores one
};

// Makes 14 letters, then reads each in two passes: first with no signer's key on the ring, then
// with all three imported. A pass has 44 runs: 14 plain, 14 with -m, 12 with -b for the signed
// letters and 4 with -p for those that store a name.
TEST_F(Interop, LettersFromOtherProgramsWithAndWithoutTheSignersKey) {
    MakeStrangers();
    const std::string sam = "sam.key";
    Make(
        {"sq", "encrypt", "--recipient-cert", "alice.asc", "--output", "sq-enc.pgp", "letter.txt"});
    Make({"sq", "encrypt", "--recipient-cert", "alice.asc", "--signer-key", sam, "--output",
          "sq-encsig.pgp", "letter.txt"});
    Make({"sq", "encrypt", "--recipient-cert", "alice.asc", "--signer-key", sam, "--compression",
          "zip", "--output", "sq-encsigzip.pgp", "letter.txt"});
    Make({"sq", "sign", "--signer-key", sam, "--output", "sq-signed.asc", "letter.txt"});
    Make(
        {"sq", "sign", "--signer-key", sam, "--binary", "--output", "sq-signed.pgp", "letter.txt"});
    Make({"sq", "sign", "--cleartext-signature", "--signer-key", sam, "--output", "sq-clear.asc",
          "letter.txt"});
    // The same clear signing over CRLF text, so that line ends are covered too; RNP makes its
    // counterpart below.
    Make({"sq", "sign", "--cleartext-signature", "--signer-key", sam, "--output", "sq-dosclear.asc",
          "dos.txt"});
    Make(Rnp({"--encrypt", "--recipient", "alice@example.org", "--output", "rnp-enc.pgp",
              "letter.txt"}));
    Make(Rnp({"--encrypt", "--sign", "--userid", "robin@example.net", "--recipient",
              "alice@example.org", "--output", "rnp-encsig.pgp", "letter.txt"}));
    Make(Rnp(
        {"--sign", "--userid", "robin@example.net", "--output", "rnp-signed.pgp", "letter.txt"}));
    // Compression level 0 leaves the signed data uncompressed, unlike the letter before it.
    Make(Rnp({"--sign", "-z", "0", "--userid", "robin@example.net", "--output",
              "rnp-signed-flat.pgp", "letter.txt"}));
    Make(Rnp({"--clearsign", "--userid", "robin@example.net", "--output", "rnp-clear.asc",
              "letter.txt"}));
    Make(Rnp({"--clearsign", "--userid", "robin@example.net", "--output", "rnp-dosclear.asc",
              "dos.txt"}));
    // Two signers: Sam and Sue.
    Make({"sq", "key", "generate", "--userid", "Sue <sue@example.net>", "--export", "sue.key"});
    Make({"sq", "key", "extract-cert", "--output", "sue.cert", "sue.key"});
    // Both keys sign the one message. The table files it under Sam, so his certificate is the one
    // used to check it later.
    Make({"sq", "sign", "--signer-key", sam, "--signer-key", "sue.key", "--binary", "--output",
          "sq-two.pgp", "letter.txt"});

    // clang-format off
    const Letter letters[] = {
        {"sq-enc.pgp",          true,  false, kLetter, nullptr},
        {"sq-encsig.pgp",       true,  true,  kLetter, nullptr},
        {"sq-encsigzip.pgp",    true,  true,  kLetter, nullptr},
        {"sq-signed.asc",       true,  true,  kLetter, nullptr},
        {"sq-signed.pgp",       true,  true,  kLetter, nullptr},
        {"sq-two.pgp",          true,  true,  kLetter, nullptr},
        {"sq-clear.asc",        true,  true,  nullptr, nullptr},
        {"sq-dosclear.asc",     true,  true,  nullptr, nullptr},
        {"rnp-enc.pgp",         false, false, kLetter, "letter.txt"},
        {"rnp-encsig.pgp",      false, true,  kLetter, "letter.txt"},
        {"rnp-signed.pgp",      false, true,  kLetter, "letter.txt"},
        {"rnp-signed-flat.pgp", false, true,  kLetter, "letter.txt"},
        {"rnp-clear.asc",       false, true,  nullptr, nullptr},
        {"rnp-dosclear.asc",    false, true,  nullptr, nullptr},
    };
    // clang-format on
    int cell = 0;
    // The pass without keys must come first: the import lasts, and nothing takes the keys off the
    // ring again.
    for (const bool signerOnRing : {false, true}) {
        if (signerOnRing) {
            ASSERT_EQ(Gpg({"--import", "sam.cert", "sue.cert", "robin.asc"}).exitCode, 0);
        }
        for (const Letter& letter : letters) {
            for (const std::string flag : {"", "-b", "-m", "-p"}) {
                // Without a signature there is none for -b to store, and without a stored name
                // there is nothing for -p to use. The second skip also ensures that letter.stored
                // is not null where the path is built below.
                if ((flag == "-b" && !letter.isSigned) || (flag == "-p" && !letter.stored)) {
                    continue;
                }
                SCOPED_TRACE(std::string(letter.name) + " " + flag +
                             (signerOnRing ? " signer on the ring" : " signer unknown"));
                // The counter runs on through both passes, so no run finds files left by another.
                const fs::path folder = Root() / ("cell" + std::to_string(++cell));
                const ProgramRun run = Tarn(letter.name, flag, folder);
                ASSERT_TRUE(run.finished) << run.output;
                // A signed letter whose signer is unknown must give 30 and name the missing key;
                // known signers and unsigned letters must give 0. The text is expected in every
                // case.
                const bool unchecked = letter.isSigned && !signerOnRing;
                EXPECT_EQ(run.exitCode, unchecked ? kUncheckedSignature : 0) << run.output;
                if (unchecked) {
                    EXPECT_NE(run.output.find("Key matching expected Key ID "), std::string::npos)
                        << run.output;
                    EXPECT_NE(run.output.find("Add Key"), std::string::npos) << run.output;
                } else if (letter.isSigned) {
                    EXPECT_NE(run.output.find("Good signature"), std::string::npos) << run.output;
                }
                EXPECT_EQ(run.output.find("did not succeed"), std::string::npos) << run.output;
                const fs::path text =
                    folder / (flag == "-p" ? letter.stored : PlainName(letter.name));
                // With -m the text is only shown, so it must be in the output and no file may
                // appear.
                if (flag == "-m") {
                    EXPECT_NE(run.output.find("hello"), std::string::npos) << run.output;
                    EXPECT_FALSE(fs::exists(text));
                    continue;
                }
                // Reported without ending the test, so the remaining letters and flags are still
                // tried.
                if (!fs::exists(text)) {
                    ADD_FAILURE() << "no text written\n" << run.output;
                    continue;
                }
                const std::string written = ReadFile(text);
                // The text is null for the four clear-signed letters; for them one word of the
                // letter is enough, and line ends are not compared.
                if (letter.text) {
                    EXPECT_EQ(written, letter.text);
                } else {
                    EXPECT_NE(written.find("world"), std::string::npos) << written;
                }
                if (flag != "-b") {
                    continue;
                }
                // The stored signature holds for the stored text in both other programs.
                const fs::path signature = folder / (PlainName(letter.name) + ".sig");
                if (!fs::exists(signature)) {
                    ADD_FAILURE() << "no signature stored\n" << run.output;
                    continue;
                }
                // A full path, because the check runs in the cell's folder and not in Made().
                const std::string cert =
                    (Made() / (letter.signedBySam ? "sam.cert" : "robin.asc")).string();
                const ProgramRun sq = In(folder, {"sq", "verify", "--signer-cert", cert,
                                                  "--detached", signature.string(), text.string()});
                EXPECT_EQ(sq.exitCode, 0) << sq.output;
                const ProgramRun rnp =
                    In(folder, {"rnp", "--homedir", RnpHome().string(), "--verify",
                                signature.string(), "--source", text.string()});
                // RNP's result counts only for Robin's letters: his key is in RNP's home, while
                // Sam's was never imported there.
                if (!letter.signedBySam) {
                    EXPECT_EQ(rnp.exitCode, 0) << rnp.output;
                }
            }
        }
    }
}

// Letters RNP encrypted with a pass phrase, compressed or not, signed or not. gpg takes the
// pass phrase from a file here, as no one sits at a terminal (sq asks for its pass phrase on
// the terminal only, so it makes none of these).
TEST_F(Interop, PassPhraseLettersFromRnp) {
    MakeStrangers();
    WriteFile(Root() / "pass", "pw\n");
    // Loopback mode makes gpg take the pass phrase from the file instead of asking through
    // pinentry. The file sits in the GnuPG home, so it also governs the gpg runs that tarn-pgp
    // starts. It is written after SetUp, so Alice's key was made without it.
    WriteFile(Home() / "gpg.conf", "batch\npinentry-mode loopback\npassphrase-file " +
                                       (Root() / "pass").string() + "\n");
    const auto withPassPhrase = [&](std::vector<std::string> words) {
        // "pw" must match the pass file above. Rnp can't be used here, as it passes an empty
        // password.
        words.insert(words.begin(), {"rnp", "--homedir", RnpHome().string(), "--password", "pw"});
        return words;
    };
    Make(withPassPhrase({"--symmetric", "--output", "rnp-pw.pgp", "letter.txt"}));
    Make(withPassPhrase({"--symmetric", "-z", "0", "--output", "rnp-pw-flat.pgp", "letter.txt"}));
    Make(withPassPhrase({"--symmetric", "--sign", "--userid", "robin@example.net", "--output",
                         "rnp-pw-signed.pgp", "letter.txt"}));
    // Robin's key is not imported in this test, so his signed letters end with 30 although they
    // decrypt. The -b runs must still store a signature that sq accepts with robin.asc.
    const struct {
        const char* name;
        const char* flag;
        int exitCode;
    } cases[] = {
        {"rnp-pw.pgp", "", 0},
        {"rnp-pw-flat.pgp", "", 0},
        {"rnp-pw.pgp", "-m", 0},
        {"rnp-pw-signed.pgp", "", kUncheckedSignature},
        {"rnp-pw-signed.pgp", "-b", kUncheckedSignature},
    };
    int cell = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.flag);
        const fs::path folder = Root() / ("pw" + std::to_string(++cell));
        const ProgramRun run = Tarn(c.name, c.flag, folder);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        const fs::path text = folder / PlainName(c.name);
        if (std::string(c.flag) == "-m") {
            EXPECT_NE(run.output.find("world"), std::string::npos) << run.output;
            EXPECT_FALSE(fs::exists(text));
            continue;
        }
        // The text must be complete even when the exit code says that the signature was not
        // checked.
        EXPECT_EQ(ReadFile(text), kLetter) << run.output;
        if (std::string(c.flag) == "-b") {
            const fs::path signature = folder / (PlainName(c.name) + ".sig");
            const ProgramRun sq =
                In(folder, {"sq", "verify", "--signer-cert", (Made() / "robin.asc").string(),
                            "--detached", signature.string(), text.string()});
            EXPECT_EQ(sq.exitCode, 0) << sq.output;
        }
    }
}

// RNP signs with hashes GnuPG does not know: the text is still the user's, with one line that
// says why its signature was not checked, and none of gpg's debugging lines.
TEST_F(Interop, AlgorithmsGnupgCannotHandle) {
    MakeStrangers();
    // With Robin's key on the ring, a missing key can't be the reason for 30; only the hash
    // algorithm is left.
    ASSERT_EQ(Gpg({"--import", (Made() / "robin.asc").string()}).exitCode, 0);
    const struct {
        const char* hash;
        const char* named;
    } cases[] = {{"SHA3-256", "hash algorithm SHA3-256"}, {"SM3", "hash algorithm SM3"}};
    int cell = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hash);
        const std::string name = std::string("rnp-") + c.hash + ".pgp";
        // The file is named after the hash. As only ".pgp" is dropped on reading, the text of
        // rnp-SHA3-256.pgp is expected in rnp-SHA3-256.
        Make(Rnp({"--sign", "--hash", c.hash, "--userid", "robin@example.net", "--output", name,
                  "letter.txt"}));
        const fs::path folder = Root() / ("hash" + std::to_string(++cell));
        const ProgramRun run = Tarn(name, "", folder);
        EXPECT_EQ(run.exitCode, kUncheckedSignature) << run.output;
        EXPECT_NE(
            run.output.find("was not checked: GnuPG cannot handle its " + std::string(c.named)),
            std::string::npos)
            << run.output;
        EXPECT_EQ(ReadFile(folder / PlainName(name)), kLetter);
        EXPECT_EQ(run.output.find("DBG"), std::string::npos) << run.output;
    }
    // A cipher GnuPG lacks: nothing to write, and the cipher named rather than a missing key.
    Make(Rnp({"--encrypt", "--cipher", "SM4", "--recipient", "alice@example.org", "--output",
              "rnp-sm4.pgp", "letter.txt"}));
    const ProgramRun run = Tarn("rnp-sm4.pgp", "", Root() / "sm4");
    // The letter is for Alice, whose secret key is on the ring, so the cipher alone stops the
    // decryption. Unlike an unknown hash, this leaves no text, hence another code than 30.
    EXPECT_EQ(run.exitCode, 32) << run.output;
    EXPECT_NE(run.output.find("pgp: this message is encrypted with the cipher SM4, which GnuPG "
                              "cannot handle"),
              std::string::npos)
        << run.output;
    EXPECT_FALSE(fs::exists(Root() / "sm4" / "rnp-sm4"));

    // A key of an algorithm GnuPG lacks is not added, and is named with its user ID.
    const fs::path sm2Home = Root() / "sm2";
    // A home of its own keeps this key apart from Robin's.
    fs::create_directories(sm2Home);
    // In expert mode rnpkeys asks for the algorithm, so the answer is piped in. That takes a
    // shell, as argv alone can't feed standard input.
    Make({"sh", "-c",
          "printf '99\\n' | rnpkeys --homedir '" + sm2Home.string() +
              "' --generate-key --expert --userid 'Sima <sima@example.net>' --password ''"});
    Make({"rnpkeys", "--homedir", sm2Home.string(), "--export-key", "--output", "sima.asc",
          "sima@example.net"});
    const ProgramRun added =
        In(Made(), {TARN_PGP_PATH, "+VERBOSE=0", "-ka", (Made() / "sima.asc").string()});
    EXPECT_NE(added.output.find("Not added (GnuPG cannot handle its public-key algorithm SM2): "),
              std::string::npos)
        << added.output;
    EXPECT_NE(added.output.find(" \"Sima <sima@example.net>\""), std::string::npos) << added.output;
}

// What tarn-pgp writes for Sam (sq) and Robin (rnp), signed by Alice, each reads back.
TEST_F(Interop, OwnMessagesReadByTheOtherPrograms) {
    MakeStrangers();
    ASSERT_EQ(Gpg({"--import", "sam.cert", "robin.asc"}).exitCode, 0);
    for (const char* who : {"sam@example.net", "robin@example.net"}) {
        // A local signature by Alice makes the key valid on her ring, so that encrypting to it
        // raises no question of trust. The command wants a full fingerprint, which the lambda
        // looks up.
        ASSERT_EQ(Gpg({"--yes", "--quick-lsign-key",
                       [&] {
                           // In gpg's colon listing the fingerprint is the tenth field of an fpr
                           // record. A line feed, "fpr" and nine colons make 13 characters to step
                           // over, and 40 hex digits follow. The first such record belongs to the
                           // primary key.
                           const ProgramRun listed = Gpg({"--with-colons", "--list-keys", who});
                           const auto at = listed.output.find("\nfpr:");
                           return listed.output.substr(at + 13, 40);
                       }()})
                      .exitCode,
                  0);
    }
    const fs::path folder = Root() / "own";
    fs::create_directories(folder);
    WriteFile(folder / "letter.txt", kLetter);
    const auto tarn = [&](std::vector<std::string> words) {
        words.insert(words.begin(), {TARN_PGP_PATH, "+VERBOSE=0"});
        const ProgramRun run = In(folder, words);
        EXPECT_EQ(run.exitCode, 0) << run.output;
    };
    // One message for both recipients: sq and RNP each decrypt the same letter.txt.pgp below,
    // Sam's key coming from a file and Robin's from RNP's home.
    tarn({"-es", "letter.txt", "sam@example.net", "robin@example.net"});
    tarn({"-sb", "letter.txt"});
    const std::string alice = (Made() / "alice.asc").string();
    // Each program writes to a name of its own, so letter.txt stays as it was for the signature
    // checks further down.
    const ProgramRun sq =
        In(folder, {"sq", "decrypt", "--recipient-key", (Made() / "sam.key").string(),
                    "--signer-cert", alice, "--output", "sq.txt", "letter.txt.pgp"});
    EXPECT_EQ(sq.exitCode, 0) << sq.output;
    EXPECT_EQ(ReadFile(folder / "sq.txt"), kLetter);
    const ProgramRun rnp = In(folder, {"rnp", "--homedir", RnpHome().string(), "--password", "",
                                       "--decrypt", "--output", "rnp.txt", "letter.txt.pgp"});
    EXPECT_EQ(rnp.exitCode, 0) << rnp.output;
    EXPECT_EQ(ReadFile(folder / "rnp.txt"), kLetter);
    const ProgramRun sqVerify = In(folder, {"sq", "verify", "--signer-cert", alice, "--detached",
                                            "letter.txt.sig", "letter.txt"});
    EXPECT_EQ(sqVerify.exitCode, 0) << sqVerify.output;
    // Needs no certificate on the command line, as MakeStrangers put Alice's key into RNP's home.
    const ProgramRun rnpVerify = In(folder, {"rnp", "--homedir", RnpHome().string(), "--verify",
                                             "letter.txt.sig", "--source", "letter.txt"});
    EXPECT_EQ(rnpVerify.exitCode, 0) << rnpVerify.output;
}

// sq's revocation certificates, armoured as a signature block or binary, revoke the key through
// -ka, and the window names it; one for a key not on the ring is not applied, and one for a key
// revoked already says so.
TEST_F(Interop, RevocationCertificatesFromSq) {
    const struct {
        const char* name;
        bool armoured;
        bool keyOnRing;
    } cases[] = {{"armoured", true, true}, {"binary", false, true}, {"key missing", true, false}};
    int cell = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string n = std::to_string(++cell);
        // A new user for each case, since a key revoked in one would spoil the next. The number
        // also makes file names unique and serves as the search word, such as "rev1".
        const std::string user = "Rev" + n + " <rev" + n + "@example.net>";
        // Names the certificate itself, so SqWords adds no --rev-cert of its own for 1.x.
        Make({"sq", "key", "generate", "--userid", user, "--export", "rev" + n + ".key",
              "--rev-cert", "rev" + n + ".asc"});
        Make({"sq", "key", "extract-cert", "--output", "rev" + n + ".cert", "rev" + n + ".key"});
        std::string certificate = "rev" + n + ".asc";
        if (!c.armoured) {
            // The same certificate without its armour, to show that -ka also takes the binary
            // form.
            Make({"sq", "dearmor", "--output", "rev" + n + ".bin", certificate});
            certificate = "rev" + n + ".bin";
        }
        if (c.keyOnRing) {
            ASSERT_EQ(Gpg({"--import", "rev" + n + ".cert"}).exitCode, 0);
        }
        const ProgramRun run =
            In(Made(), {TARN_PGP_PATH, "+VERBOSE=0", "-ka", (Made() / certificate).string()});
        // Listed between the two runs, so it shows what the first one did to the ring.
        const ProgramRun listed = Gpg({"--with-colons", "--list-keys", "rev" + n});
        if (!c.keyOnRing) {
            // Without the key there is nothing to revoke: the run must fail and say so. The checks
            // below need the key, so the case ends here.
            EXPECT_EQ(run.exitCode, 12) << run.output;
            EXPECT_NE(run.output.find("was not applied"), std::string::npos) << run.output;
            continue;
        }
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("Key revocation certificate from \"" + user + "\"."),
                  std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find("\" is now revoked."), std::string::npos) << run.output;
        // The second field of a pub record is the validity, and r means revoked. The leading line
        // feed ties the match to the start of a record.
        EXPECT_NE(listed.output.find("\npub:r:"), std::string::npos) << listed.output;
        // Added again, it finds the key revoked already: nothing new, and no failure.
        const ProgramRun again =
            In(Made(), {TARN_PGP_PATH, "+VERBOSE=0", "-ka", (Made() / certificate).string()});
        EXPECT_EQ(again.exitCode, 0) << again.output;
        EXPECT_NE(again.output.find("\" is already revoked."), std::string::npos) << again.output;
        EXPECT_EQ(again.output.find("was not applied"), std::string::npos) << again.output;
    }
}

// gpg is told to look nowhere but the ring, over a gpg.conf that asks for lookups: no dirmngr
// starts for this home (it would for any key server, WKD or DNS lookup), in a network
// namespace with no route where the test may make one.
TEST_F(Interop, NoRunGoesOnTheNetwork) {
    // Each setting would by itself have gpg look for keys elsewhere. The .invalid domain is
    // reserved and never resolves, so even a lookup that got through would reach no server.
    WriteFile(Home() / "gpg.conf",
              "auto-key-retrieve\nauto-key-locate wkd,cert,pka,dane,keyserver\n"
              "keyserver hkp://keys.invalid\n");
    MakeStrangers();
    Make({"sq", "encrypt", "--recipient-cert", "alice.asc", "--signer-key", "sam.key", "--output",
          "sq-encsig.pgp", "letter.txt"});
    // dirmngr listens on this socket once it runs, so the file's presence tells whether it was
    // started for this home.
    const ProgramRun socket = RunProgram(
        {"gpgconf", "--homedir", Home().string(), "--list-dirs", "dirmngr-socket"}, Root());
    // Keeps the first line without its line feed; an output with no line feed is taken whole.
    const fs::path dirmngr = socket.output.substr(0, socket.output.find('\n'));
    // An empty path would not exist either, and the last check would then pass without proving
    // anything.
    ASSERT_FALSE(dirmngr.empty());
    // Making a network namespace can need rights the test lacks, so it is tried once with a
    // harmless command. If it fails, the runs go without it and the socket check still decides.
    const bool isolated = RunProgram({"unshare", "--net", "true"}, Root()).exitCode == 0;
    const auto offline = [&](std::vector<std::string> argv) {
        if (isolated) {
            argv.insert(argv.begin(), {"unshare", "--net"});
        }
        return argv;
    };
    const fs::path folder = Root() / "offline";
    fs::create_directories(folder);
    WriteFile(folder / "letter.txt", kLetter);
    // Copied by hand, because Tarn builds its own command line and leaves no place for the unshare
    // prefix.
    fs::copy_file(Made() / "sq-encsig.pgp", folder / "sq-encsig.pgp");

    // Nobody's key is not on the ring, which is when auto-key-locate would start a search. The run
    // must end with 21 and write nothing.
    const ProgramRun encrypted = In(
        folder, offline({TARN_PGP_PATH, "+VERBOSE=0", "-e", "letter.txt", "nobody@example.org"}));
    EXPECT_EQ(encrypted.exitCode, 21) << encrypted.output;
    EXPECT_NE(encrypted.output.find("Cannot find the public key matching userid "
                                    "'nobody@example.org'"),
              std::string::npos)
        << encrypted.output;
    EXPECT_EQ(encrypted.output.find("WKD"), std::string::npos) << encrypted.output;
    EXPECT_FALSE(fs::exists(folder / "letter.txt.pgp"));

    // Sam's key was not imported, so auto-key-retrieve would ask a key server for it. The letter
    // must instead be read as one with an unchecked signature.
    const ProgramRun decrypted =
        In(folder, offline({TARN_PGP_PATH, "+VERBOSE=0", "sq-encsig.pgp"}));
    EXPECT_EQ(decrypted.exitCode, kUncheckedSignature) << decrypted.output;
    EXPECT_EQ(decrypted.output.find("keyserver"), std::string::npos) << decrypted.output;

    // Must be checked here, before TearDown ends the daemons of this home.
    EXPECT_FALSE(fs::exists(dirmngr)) << "dirmngr was started for " << Home();
}

}  // namespace
}  // namespace tarn::testing
