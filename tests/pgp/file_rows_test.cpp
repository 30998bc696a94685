// SPDX-License-Identifier: GPL-3.0-or-later
// tarn-pgp's file rows against real gpg, started with the words Tarn composes.
#include <gtest/gtest.h>

#include <filesystem>

#include "invocation/commands.h"
#include "pgp_fixture.h"

namespace tarn::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace std::string_literals;

// Runs encryption, decryption and signing on real files in a work folder, then checks exit codes,
// console text and the files that result. The Build functions turn a request into a command, Tarn
// runs it, and Encrypt and Decrypt wrap the two. Gpg both makes input and acts as a second reader
// of the output. The plain file is moved or removed before a decryption that would write to its
// name. The s suffix on kLetter keeps the bytes after its NUL, which a conversion from a plain
// literal would drop.
const std::string kLetter = "Dear Bob,\nthe key is under the mat.\n\0binary\xff tail\n"s;

class FileRows : public PgpEndToEnd {
  protected:
    std::string Full(const std::string& name) const { return (Work() / name).string(); }

    // The request is filled by position, so the flags must keep this order. userIds is one string
    // that may hold several recipients parted by blanks.
    ProgramRun Encrypt(const std::string& name, const std::string& userIds, bool ascii = false,
                       bool wipe = false, bool sign = false) {
        return Tarn(
            BuildEncryptCommand({Full(name), userIds, ascii, wipe, sign, false}, Context()));
    }
    // originalName is the fifth member of the request; the flag before it stays off here, so a new
    // argument must not slip into its place.
    ProgramRun Decrypt(const std::string& name, bool leave = false, bool separate = false,
                       bool originalName = false) {
        return Tarn(
            BuildDecryptCommand({Full(name), leave, separate, false, originalName}, Context()));
    }
    // What gpg's status lines say when it reads the file.
    std::string GpgStatus(std::vector<std::string> words) {
        // gpg wants its options ahead of the command and file names, hence the insertion at the
        // front. Descriptor 1 puts the status lines into the captured output.
        words.insert(words.begin(), {"--status-fd", "1"});
        return Gpg(words).output;
    }
};

TEST_F(FileRows, EncryptsToOneUserIdAndDecryptsBackByteIdentical) {
    PutWorkFile("letter.txt", kLetter);
    const ProgramRun encrypted = Encrypt("letter.txt", "bob@example.org");
    ASSERT_EQ(encrypted.exitCode, 0) << encrypted.output;
    ASSERT_TRUE(InWork("letter.txt.pgp"));

    // Renamed rather than removed: the name is free for the decryption, and the original bytes
    // remain for the comparison.
    fs::rename(Work() / "letter.txt", Work() / "original.txt");
    const ProgramRun decrypted = Decrypt("letter.txt.pgp");
    ASSERT_EQ(decrypted.exitCode, 0) << decrypted.output;
    EXPECT_EQ(WorkFile("letter.txt"), WorkFile("original.txt"));
    // The text is the user's alone, whatever the umask (see FileModes for what is shared).
    EXPECT_EQ(fs::status(Work() / "letter.txt").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // Nothing of the private folder is left behind.
    for (const auto& entry : fs::directory_iterator(Work())) {
        EXPECT_FALSE(entry.path().filename().string().starts_with(".pgp-")) << entry.path();
    }
}

TEST_F(FileRows, EncryptsToTwoUserIdsEachWordOneRecipient) {
    PutWorkFile("letter.txt", kLetter);
    const ProgramRun encrypted = Encrypt("letter.txt", "alice@example.org bob@example.org");
    ASSERT_EQ(encrypted.exitCode, 0) << encrypted.output;
    // With --list-only gpg names the recipients without decrypting; it reports one ENC_TO line for
    // each session key packet.
    const std::string recipients = GpgStatus({"--list-only", "--decrypt", "letter.txt.pgp"});
    std::size_t count = 0;
    // Starting again at one past the last match keeps the same ENC_TO from being counted twice.
    for (auto at = recipients.find("ENC_TO"); at != std::string::npos;
         at = recipients.find("ENC_TO", at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, 2u) << recipients;
    fs::remove(Work() / "letter.txt");
    ASSERT_EQ(Decrypt("letter.txt.pgp").exitCode, 0);
    EXPECT_EQ(WorkFile("letter.txt"), kLetter);
}

TEST_F(FileRows, ArmoursWipesAndSignsTheOutput) {
    PutWorkFile("letter.txt", kLetter);
    // Armour changes the ending of the output from .pgp to .asc, and wiping means the original
    // must be gone afterwards.
    const ProgramRun encrypted = Encrypt("letter.txt", "bob", true, true, true);
    ASSERT_EQ(encrypted.exitCode, 0) << encrypted.output;
    EXPECT_FALSE(InWork("letter.txt"));
    ASSERT_TRUE(WorkFile("letter.txt.asc").starts_with("-----BEGIN PGP MESSAGE-----"));
    // Decrypted by gpg under another name, so that the text compared can only have come from the
    // message.
    const std::string status = GpgStatus({"--output", "back.txt", "--decrypt", "letter.txt.asc"});
    EXPECT_NE(status.find("GOODSIG"), std::string::npos) << status;
    EXPECT_EQ(WorkFile("back.txt"), kLetter);
}

TEST_F(FileRows, KeepsTheOriginalWhenTheRecipientIsUnknown) {
    PutWorkFile("letter.txt", kLetter);
    // Wiping is asked for on purpose: a failed encryption must stop before it reaches the
    // original.
    const ProgramRun encrypted = Encrypt("letter.txt", "nobody@example.org", false, true);
    EXPECT_EQ(encrypted.exitCode, 21) << encrypted.output;
    EXPECT_EQ(WorkFile("letter.txt"), kLetter);
    EXPECT_FALSE(InWork("letter.txt.pgp"));
    // One entry, the letter itself, shows that neither a partial output nor a private folder
    // stayed behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(Work()), fs::directory_iterator()), 1);
}

TEST_F(FileRows, LeavesTheSignatureInPlace) {
    PutWorkFile("letter.txt", kLetter);
    ASSERT_EQ(Encrypt("letter.txt", "bob", false, false, true).exitCode, 0);
    fs::remove(Work() / "letter.txt");
    const ProgramRun unwrapped = Decrypt("letter.txt.pgp", true);
    ASSERT_EQ(unwrapped.exitCode, 0) << unwrapped.output;
    // letter.txt is still an OpenPGP message here, not the text: the encryption layer is off and
    // the signed part is kept. The missing packet shows the first, GOODSIG below the second.
    const std::string packets = Gpg({"--list-packets", "letter.txt"}).output;
    EXPECT_EQ(packets.find("pubkey enc packet"), std::string::npos) << packets;
    const std::string status = GpgStatus({"--output", "back.txt", "--decrypt", "letter.txt"});
    EXPECT_NE(status.find("GOODSIG"), std::string::npos) << status;
    EXPECT_EQ(WorkFile("back.txt"), kLetter);
}

TEST_F(FileRows, SaysASignatureIsLeftInPlaceOnlyWhenThereIsOne) {
    // With d, a message with no signature gives its text, as without d, and no word about a
    // signature.
    struct Case {
        const char* what;
        std::vector<std::string> making;
        const char* file;
        bool signedMessage;
    };
    // gpg makes these messages itself, since Encrypt cannot produce the forms that are only signed
    // or only stored. Level 0 leaves out the compression packet, so that the literal data stands
    // alone.
    const Case cases[] = {
        {"encrypted and signed",
         {"--encrypt", "--recipient", "bob", "--sign", "--local-user", "alice"},
         "letter.txt.pgp",
         true},
        {"signed", {"--sign", "--local-user", "alice"}, "letter.txt.pgp", true},
        {"encrypted", {"--encrypt", "--recipient", "bob"}, "letter.txt.pgp", false},
        {"encrypted, armoured",
         {"--armor", "--encrypt", "--recipient", "bob"},
         "letter.txt.asc",
         false},
        {"compressed, neither encrypted nor signed", {"--store"}, "letter.txt.pgp", false},
        {"literal only", {"--store", "--compress-level", "0"}, "letter.txt.pgp", false},
    };
    constexpr std::string_view kWords = "This file has a signature, which will be left in place.";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PutWorkFile("letter.txt", kLetter);
        std::vector<std::string> words = c.making;
        words.insert(words.end(), {"--yes", "--output", c.file, "letter.txt"});
        ASSERT_EQ(Gpg(words).exitCode, 0);
        fs::remove(Work() / "letter.txt");
        const ProgramRun run = Decrypt(c.file, true);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        // Comparing the two truth values fails both when the words are missing for a signed
        // message and when they appear for an unsigned one.
        EXPECT_EQ(run.output.find(kWords) != std::string::npos, c.signedMessage) << run.output;
        // A signed message leaves a file gpg must still unwrap to reach the text; an unsigned one
        // leaves the text itself.
        if (c.signedMessage) {
            const std::string status =
                GpgStatus({"--yes", "--output", "back.txt", "--decrypt", "letter.txt"});
            EXPECT_NE(status.find("GOODSIG"), std::string::npos) << status;
            EXPECT_EQ(WorkFile("back.txt"), kLetter);
        } else {
            EXPECT_EQ(WorkFile("letter.txt"), kLetter);
        }
        // The cases reuse the same names, so a leftover letter.txt or message would affect the
        // next one.
        for (const auto& entry : fs::directory_iterator(Work())) {
            fs::remove(entry.path());
        }
    }
}

TEST_F(FileRows, BreaksTheSignatureOffIntoASigFile) {
    PutWorkFile("letter.txt", kLetter);
    ASSERT_EQ(Encrypt("letter.txt", "bob", true, false, true).exitCode, 0);
    fs::remove(Work() / "letter.txt");
    const ProgramRun split = Decrypt("letter.txt.asc", false, true);
    ASSERT_EQ(split.exitCode, 0) << split.output;
    EXPECT_EQ(WorkFile("letter.txt"), kLetter);
    // The signature comes first and the text it covers second. A good result needs the text
    // written out to be exactly what was signed.
    const std::string status = GpgStatus({"--verify", "letter.txt.sig", "letter.txt"});
    EXPECT_NE(status.find("GOODSIG"), std::string::npos) << status;
}

TEST_F(FileRows, BreaksTheSignatureOffAClearSignedText) {
    PutWorkFile("note.txt", "line one\nline two\n");
    ASSERT_EQ(Gpg({"--local-user", "alice", "--output", "note.txt.asc", "--clearsign", "note.txt"})
                  .exitCode,
              0);
    fs::remove(Work() / "note.txt");
    const ProgramRun split = Decrypt("note.txt.asc", false, true);
    ASSERT_EQ(split.exitCode, 0) << split.output;
    // The line break before the signature armour is not part of a clear-signed text, so the 18
    // bytes put in come back as 17.
    EXPECT_EQ(WorkFile("note.txt"), "line one\nline two");
    const std::string status = GpgStatus({"--verify", "note.txt.sig", "note.txt"});
    EXPECT_NE(status.find("GOODSIG"), std::string::npos) << status;
}

TEST_F(FileRows, TheStoredNameStaysInTheFolder) {
    PutWorkFile("plain", "escaped?\n");
    // The stored name points one folder up. Decrypting under it must drop the folder part and
    // write escape.txt in the work folder, which the last check confirms from the parent's side.
    ASSERT_EQ(Gpg({"--encrypt", "--recipient", "bob", "--set-filename", "../escape.txt", "--output",
                   "message.pgp", "plain"})
                  .exitCode,
              0);
    const ProgramRun decrypted = Decrypt("message.pgp", false, false, true);
    ASSERT_EQ(decrypted.exitCode, 0) << decrypted.output;
    EXPECT_EQ(WorkFile("escape.txt"), "escaped?\n");
    EXPECT_FALSE(fs::exists(Work().parent_path() / "escape.txt"));
}

TEST_F(FileRows, SignsAndSignsSeparately) {
    PutWorkFile("letter.txt", kLetter);
    const ProgramRun signedFile = Tarn(BuildSignCommand({Full("letter.txt"), false}, Context()));
    ASSERT_EQ(signedFile.exitCode, 0) << signedFile.output;
    const std::string status = GpgStatus({"--output", "back.txt", "--decrypt", "letter.txt.pgp"});
    EXPECT_NE(status.find("GOODSIG"), std::string::npos) << status;
    EXPECT_EQ(WorkFile("back.txt"), kLetter);

    // The same letter is signed again, this time into letter.txt.sig with the text left out of it.
    const ProgramRun separate = Tarn(BuildSignCommand({Full("letter.txt"), true}, Context()));
    ASSERT_EQ(separate.exitCode, 0) << separate.output;
    const std::string verified = GpgStatus({"--verify", "letter.txt.sig", "letter.txt"});
    EXPECT_NE(verified.find("GOODSIG"), std::string::npos) << verified;
    // Decrypting the .sig checks it against the text beside it, as PGP did.
    EXPECT_EQ(Decrypt("letter.txt.sig").exitCode, 0);
    // The signature stays as it was while its text changes, so the check must now fail with 30,
    // the signature check error.
    PutWorkFile("letter.txt", "changed\n");
    EXPECT_EQ(Decrypt("letter.txt.sig").exitCode, 30);
}

TEST_F(FileRows, ShowsAKeyFileAndAddsItOnlyWhenTheUserSaysSo) {
    fs::copy_file(CarolKeyFile(), Work() / "carol.asc");
    // With no one to answer, the question takes PGP's default: no.
    const ProgramRun offered = Decrypt("carol.asc");
    EXPECT_EQ(offered.exitCode, 0) << offered.output;
    EXPECT_NE(offered.output.find("File contains key(s).  Contents follow..."), std::string::npos);
    EXPECT_NE(offered.output.find("Carol <carol@example.org>"), std::string::npos);
    EXPECT_NE(
        offered.output.find("Do you want to add this keyfile to keyring 'pubring.kbx' (y/N)?"),
        std::string::npos)
        << offered.output;
    // An empty fingerprint means the key ring holds no key for that name, so showing the file did
    // not import it.
    EXPECT_EQ(Fingerprint("carol"), "");
}

TEST_F(FileRows, RefusesWhatItCannotRead) {
    PutWorkFile("notes.txt", "just text\n");
    const ProgramRun plain = Decrypt("notes.txt");
    EXPECT_EQ(plain.exitCode, 1);
    EXPECT_NE(plain.output.find("is not a ciphertext, signature, or key file"), std::string::npos);
    // A missing file gives 2, which keeps it apart from the 1 of a file that exists but holds
    // nothing to decrypt.
    EXPECT_EQ(Decrypt("missing.pgp").exitCode, 2);
    // Starts tarn-pgp directly, without a Build function, to hand it the letters -et as they are.
    const ProgramRun letters =
        RunProgram({TARN_PGP_PATH, "+VERBOSE=0", "-et", "notes.txt", "bob"}, Work(), {}, 60s);
    EXPECT_EQ(letters.exitCode, 5);
    EXPECT_NE(letters.output.find("Invalid arguments."), std::string::npos);
}

TEST_F(FileRows, NamesAMessageMadeWithAPgp2Key) {
    // A session key for an RSA key, then data without an integrity check: PGP 2.x's form.
    std::string message;
    // The length 0x0c is 12: one version byte, the nine bytes of the next line and the two after
    // it. Changing any part means changing this length.
    message += "\x84\x0c\x03";  // public-key session key packet, version 3
    // Eight bytes of key ID, then the algorithm number 1 for RSA.
    message += std::string("\x12\x34\x56\x78\x9a\xbc\xde\xf0\x01", 9);
    // A number of zero bits stands for the encrypted session key. The explicit length is needed,
    // as a string built from the literal alone would end at its first zero byte.
    message += std::string("\x00\x00", 2);
    message += std::string("\xa4\x08", 2);  // symmetrically encrypted data, tag 9
    // Filler that matches the length of 8 given in the header above.
    message += std::string(8, '\x55');
    PutWorkFile("old.pgp", message);
    const ProgramRun decrypted = Decrypt("old.pgp");
    EXPECT_EQ(decrypted.exitCode, 32);
    EXPECT_NE(decrypted.output.find("this file was made by PGP 2.x"), std::string::npos)
        << decrypted.output;
}

}  // namespace
}  // namespace tarn::testing
