// SPDX-License-Identifier: GPL-3.0-or-later
#include "invocation/console_title.h"

#include <gtest/gtest.h>

#include <functional>

#include "invocation/file_commands.h"
#include "invocation/key_commands.h"

namespace tarn {
namespace {

// Checks the window title that a built command carries: "Tarn: ", the operation, and then the
// files, rings or user IDs it acts on. A table of builder calls covers the wording, and each
// result must be a command before its title is read. A second table sends awkward file names
// through the decrypt builder to fix the escaping and the length limit. The last test shows two
// key operations that run the same command under different titles.
const CommandContext kPosix{"/opt/tarn", PathStyle::Posix};
const CommandContext kDos{R"(C:\APPS)", PathStyle::Dos};

// One builder call and the title it must give. The call is stored instead of its result, so it
// runs inside the loop, where a failure is reported under the name of the case.
struct TitleCase {
    const char* name;
    // Each lambda has a type of its own; std::function gives them a common one, so they fit in one
    // array.
    std::function<Outcome<CommandLine>()> build;
    std::string title;
};

// Counts copies, not bytes: 100 copies of the two-byte "\xc3\xa9" are 200 bytes but 100
// characters. With zero or fewer times the result is empty.
std::string Repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

// A path is shown by its last part, except that one ending in a separator is shown whole, since
// its last part would be empty. User IDs are not paths, so "R/D team" keeps its slash. Parts left
// empty take their joining word with them: without a ring, "to" or "in" is missing too.
TEST(ConsoleTitle, SaysTheOperationAndWhatItActsOn) {
    const TitleCase cases[] = {
        {"encrypt names the file by its last part and the user IDs",
         [] {
             // The blank in the name needs no quotes here, as the title is for reading and is not
             // split into words.
             return BuildEncryptCommand({"/home/ann/docs/my letter.txt", "Bob"}, kPosix);
         },
         "Tarn: Encrypt my letter.txt for Bob"},
        {"encrypt and sign in DOS style",
         [] {
             // The blanks around the user IDs are trimmed and the one between them stays, so " Bob
             // Ann " reads "for Bob Ann".
             return BuildEncryptCommand(
                 {.fileName = R"(C:\DOCS\A.TXT)", .userIds = " Bob Ann ", .sign = true}, kDos);
         },
         "Tarn: Encrypt and sign A.TXT for Bob Ann"},
        {"conventional encryption names no user",
         [] {
             // With idea set, the typed user ID is ignored and the title speaks of a pass phrase.
             // The wipe option leaves no trace in the title.
             return BuildEncryptCommand(
                 {.fileName = "/d/a.txt", .userIds = "Bob", .wipe = true, .idea = true}, kPosix);
         },
         "Tarn: Encrypt a.txt with a pass phrase"},
        {"user IDs of blanks are left out",
         [] {
             // Three blanks are not an empty field, so the command is built, but after trimming
             // nothing is left to put behind "for".
             return BuildEncryptCommand({"/d/a.txt", "   "}, kPosix);
         },
         "Tarn: Encrypt a.txt"},
        {"decrypt",
         [] {
             return BuildDecryptCommand({.fileName = "/d/a.txt.pgp", .viewOnScreen = true}, kPosix);
         },
         "Tarn: Decrypt a.txt.pgp"},
        {"checking a separate signature",
         [] {
             return BuildDecryptCommand({.fileName = "/d/report.txt.sig", .signatureOnly = true},
                                        kPosix);
         },
         "Tarn: Verify report.txt.sig"},
        {"sign with an empty name box",
         [] {
             // Signing accepts an empty name, so the title must end after the operation without a
             // blank left over.
             return BuildSignCommand({"", true}, kPosix);
         },
         "Tarn: Sign"},
        {"a name like a switch is shown as it is",
         [] {
             // The command word for such a name gets "./" in front; the title keeps the bare
             // "-rf".
             return BuildSignCommand({"/d/-rf", false}, kPosix);
         },
         "Tarn: Sign -rf"},
        {"a name ending in a separator is shown whole",
         [] { return BuildDecryptCommand({.fileName = "/d/letters/"}, kPosix); },
         "Tarn: Decrypt /d/letters/"},
        {"a DOS name ending in a backslash is shown whole",
         [] { return BuildDecryptCommand({.fileName = R"(C:\DOCS\)"}, kDos); },
         "Tarn: Decrypt C:\\DOCS\\"},
        {"a ring named by a folder is shown whole",
         [] { return BuildKeyCommand(KeyOperation::View, {.keyRing = "/r/rings/"}, kPosix); },
         "Tarn: View Keys in /r/rings/"},
        {"a name of one character",
         [] { return BuildDecryptCommand({.fileName = "/d/a"}, kPosix); }, "Tarn: Decrypt a"},
        {"a user ID with a slash is shown whole",
         [] { return BuildKeyCommand(KeyOperation::View, {.userId = "R/D team"}, kPosix); },
         "Tarn: View Keys of R/D team"},
        {"a name without a folder is shown whole",
         [] { return BuildDecryptCommand({.fileName = "a.pgp"}, kPosix); }, "Tarn: Decrypt a.pgp"},
        {"add a key to a ring named by a path",
         [] {
             return BuildAddKeyCommand({"/k/key.asc", "/home/x/rings/pub.pgp"}, kPosix);
         },
         "Tarn: Add Key from key.asc to pub.pgp"},
        {"add a key to the default ring",
         [] {
             return BuildAddKeyCommand({"/k/key.asc", ""}, kPosix);
         },
         "Tarn: Add Key from key.asc"},
        {"wipe", [] { return BuildWipeCommand({"/d/secret.txt"}, kPosix); },
         "Tarn: Wipe secret.txt"},
        {"generate", [] { return BuildKeyCommand(KeyOperation::Generate, {}, kPosix); },
         "Tarn: Generate New Key"},
        {"check signatures",
         [] { return BuildKeyCommand(KeyOperation::CheckSignatures, {}, kPosix); },
         "Tarn: Check Signatures"},
        {"remove a key from a ring",
         [] {
             return BuildKeyCommand(KeyOperation::Remove, {.userId = "Bob", .keyRing = "ring.pgp"},
                                    kPosix);
         },
         "Tarn: Remove Key Bob from ring.pgp"},
        {"change user ID or password",
         [] { return BuildKeyCommand(KeyOperation::Edit, {.userId = "Bob"}, kPosix); },
         "Tarn: Change User ID or Password of Bob"},
        {"edit trust",
         [] { return BuildKeyCommand(KeyOperation::EditTrust, {.userId = "Bob"}, kPosix); },
         "Tarn: Edit Trust of Bob"},
        {"view the default ring", [] { return BuildKeyCommand(KeyOperation::View, {}, kPosix); },
         "Tarn: View Keys"},
        {"view a ring by its last part",
         [] { return BuildKeyCommand(KeyOperation::View, {.keyRing = "/r/friends.pgp"}, kPosix); },
         "Tarn: View Keys in friends.pgp"},
        {"remove a signature",
         [] { return BuildKeyCommand(KeyOperation::RemoveSignature, {.userId = "Bob"}, kPosix); },
         "Tarn: Remove Signature on Bob"},
        {"sign a key as someone",
         [] {
             // The quotes typed around the user ID are part of the field and appear in the title
             // unchanged.
             return BuildKeyCommand(KeyOperation::Sign,
                                    {.userId = "\"Ann Lee\"", .ownUserId = "me"}, kPosix);
         },
         "Tarn: Sign the Key of \"Ann Lee\" as me"},
        {"extract a key to a file",
         [] {
             return BuildKeyCommand(KeyOperation::Extract,
                                    {.userId = "Bob", .keyFile = "BOB.ASC", .asciiOutput = true},
                                    kPosix);
         },
         "Tarn: Extract Key Bob to BOB.ASC"},
    };
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome<CommandLine> outcome = c.build();
        // A refused command holds no value, so reading its title would be undefined. The assertion
        // ends the whole test at that point, and later cases do not run.
        ASSERT_TRUE(outcome);
        // The title is compared by itself because equality of command lines leaves it out.
        EXPECT_EQ(outcome.value->title, c.title);
    }
}

// File names come from outside and could carry terminal sequences or reorder the text, so such
// characters must show up as visible escapes. Some literals are split in two because a hex escape
// takes in every hex digit after it: "\x9b" followed directly by "31m" would be read as one larger
// number.
TEST(ConsoleTitle, ShowsOutsideTextSafelyAndCutsLongTitles) {
    // "Tarn: Decrypt " takes 14 characters and the dots 3, so a cut title keeps 80 - 17 = 63
    // characters of the name. A name of 80 - 14 = 66 just fits and gets no dots. The limit counts
    // characters: 63 copies of the two-byte letter are 126 bytes.
    constexpr std::size_t kLongest = 80;  // characters, "Tarn: " and all
    const std::string longName = Repeated("a", 200);
    const struct {
        const char* name;
        std::string fileName;
        std::string title;
    } cases[] = {
        {"controls are escapes", "/d/x\x1b]0;owned\x07\n.pgp",
         "Tarn: Decrypt x\\e]0;owned\\a\\n.pgp"},
        {"C1 controls are escapes",
         "/d/\xc2\x9b"
         "31m.pgp",
         "Tarn: Decrypt \\u009b31m.pgp"},
        {"a right-to-left override is an escape",
         "/d/invoice\xe2\x80\xae"
         "fdp.exe",
         "Tarn: Decrypt invoice\\u202efdp.exe"},
        {"bytes that are no UTF-8 are escapes", "/d/caf\xe9\x9b\xff.pgp",
         "Tarn: Decrypt caf\\xe9\\x9b\\xff.pgp"},
        {"valid UTF-8 stays", "/d/caf\xc3\xa9 \xe2\x82\xac.pgp",
         "Tarn: Decrypt caf\xc3\xa9 \xe2\x82\xac.pgp"},
        {"a long name is cut", "/d/" + longName,
         "Tarn: Decrypt " + Repeated("a", kLongest - 17) + "..."},
        {"a cut keeps whole characters", "/d/" + Repeated("\xc3\xa9", 100),
         "Tarn: Decrypt " + Repeated("\xc3\xa9", kLongest - 17) + "..."},
        {"a title of the limit is not cut", "/d/" + Repeated("b", kLongest - 14),
         "Tarn: Decrypt " + Repeated("b", kLongest - 14)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = BuildDecryptCommand({.fileName = c.fileName}, kPosix);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome.value->title, c.title);
    }
}

// Editing trust is the edit command under another title, so the builder must produce the same text
// and folder for both.
TEST(ConsoleTitle, TheTrustEditorRunsTheEditCommand) {
    const KeyFields fields{.userId = "Bob", .keyRing = "ring.pgp"};
    const auto edit = BuildKeyCommand(KeyOperation::Edit, fields, kPosix);
    const auto trust = BuildKeyCommand(KeyOperation::EditTrust, fields, kPosix);
    ASSERT_TRUE(edit && trust);
    EXPECT_EQ(trust.value->text, "SRUN.BAT -KE Bob ring.pgp");
    // This holds although the titles differ, since only the text and the folder are compared. The
    // next check makes sure that they do differ.
    EXPECT_EQ(*trust.value, *edit.value);
    EXPECT_NE(trust.value->title, edit.value->title);
}

}  // namespace
}  // namespace tarn
