// SPDX-License-Identifier: GPL-3.0-or-later
#include "invocation/key_commands.h"

#include <gtest/gtest.h>

#include "support/printers.h"

#include "messages/messages.h"

namespace tarn {
namespace {

// Table-driven checks of BuildKeyCommand, which turns a key operation, the dialog fields and a
// context into an outcome. A successful outcome holds the command line and the folder it runs in;
// a refused one holds a message instead. This context has no home folder, so a bare key file such
// as BOB.ASC stays as typed. The later tests add a third context value, the home folder, and show
// which key file names are moved there. The last test covers the limit on the number of words.
const CommandContext kOwn{"/opt/tarn", PathStyle::Posix};

// An empty field still holds its place, so View with no fields ends in two blanks. Two fields
// change the shape of the text: a filled own user ID adds "-u" and the ID, and the ASCII box turns
// -KX into -KXA.
TEST(BuildKeyCommand, ComposesEveryRowInTheOwnFolder) {
    const struct {
        const char* name;
        KeyOperation operation;
        KeyFields fields;
        const char* text;
    } cases[] = {
        {"generate", KeyOperation::Generate, {}, "SRUN.BAT -kg +nomanual"},
        {"check signatures", KeyOperation::CheckSignatures, {}, "SRUN.BAT -kc"},
        {"remove",
         KeyOperation::Remove,
         {.userId = "Bob", .keyRing = "ring.pgp"},
         "SRUN.BAT -KR Bob ring.pgp"},
        {"edit", KeyOperation::Edit, {.userId = "Bob"}, "SRUN.BAT -KE Bob "},
        {"view with empty boxes", KeyOperation::View, {}, "SRUN.BAT -KV  "},
        {"view",
         KeyOperation::View,
         {.userId = "Ann Lee", .keyRing = "r"},
         "SRUN.BAT -KV Ann Lee r"},
        {"remove signature",
         KeyOperation::RemoveSignature,
         {.userId = "Bob", .keyRing = "r"},
         "SRUN.BAT -KRS Bob r"},
        {"sign without own ID", KeyOperation::Sign, {.userId = "Bob"}, "SRUN.BAT -KS Bob "},
        {"sign with own ID",
         KeyOperation::Sign,
         {.userId = "Bob", .ownUserId = "Ann", .keyRing = "r.pgp"},
         "SRUN.BAT -KS Bob -u Ann r.pgp"},
        {"sign with own ID and no ring",
         KeyOperation::Sign,
         {.userId = "Bob", .ownUserId = "Ann"},
         "SRUN.BAT -KS Bob -u Ann "},
        {"extract ASCII",
         KeyOperation::Extract,
         {.userId = "Bob", .keyFile = "BOB.ASC", .asciiOutput = true},
         "SRUN.BAT -KXA Bob BOB.ASC "},
        {"extract binary",
         KeyOperation::Extract,
         {.userId = "Bob", .keyFile = "BOB.ASC", .keyRing = "r"},
         "SRUN.BAT -KX Bob BOB.ASC r"},
        {"ascii box means nothing to other rows",
         KeyOperation::Remove,
         {.userId = "Bob", .asciiOutput = true},
         "SRUN.BAT -KR Bob "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = BuildKeyCommand(c.operation, c.fields, kOwn);
        ASSERT_TRUE(outcome);
        // The folder is compared along with the text, and blanks at the end count: "SRUN.BAT -KR
        // Bob " keeps the blank before its empty key ring.
        EXPECT_EQ(*outcome.value, (CommandLine{c.text, "/opt/tarn"}));
    }
}

TEST(BuildKeyCommand, AKeyFileNamedBareGoesToTheHomeFolder) {
    // The home folder holds a blank, so a path joined to it has to be quoted to stay one word.
    const CommandContext own{"/home/ann/.local/share/tarn", PathStyle::Posix, "/home/ann lee"};
    const struct {
        // Quotes typed round a name make it one word: they come off, the folder is put in front,
        // and the whole is quoted again. The same words without quotes are two words and stay as
        // typed.
        const char* keyFile;
        const char* text;
    } cases[] = {
        {"alice-key", "SRUN.BAT -KX Bob \"/home/ann lee/alice-key\" r"},
        {"\"alice key\"", "SRUN.BAT -KX Bob \"/home/ann lee/alice key\" r"},
        // A folder given, a switch, or more than one word: as typed.
        {"/tmp/alice-key", "SRUN.BAT -KX Bob /tmp/alice-key r"},
        {"keys/alice", "SRUN.BAT -KX Bob keys/alice r"},
        {"-x", "SRUN.BAT -KX Bob -x r"},
        {"a b", "SRUN.BAT -KX Bob a b r"},
        {"", "SRUN.BAT -KX Bob  r"},
        // A colon means a drive only to DOS.
        {"alice:2024", "SRUN.BAT -KX Bob \"/home/ann lee/alice:2024\" r"},
        // The folder itself or the one above: as typed.
        {".", "SRUN.BAT -KX Bob . r"},
        {"..", "SRUN.BAT -KX Bob .. r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyFile);
        // User ID and key ring stay fixed, so a difference in the text can only come from the key
        // file.
        const auto outcome = BuildKeyCommand(
            KeyOperation::Extract, {.userId = "Bob", .keyFile = c.keyFile, .keyRing = "r"}, own);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome.value->text, c.text);
    }
    // The key ring named bare stays where PGP keeps its rings.
    const auto view = BuildKeyCommand(KeyOperation::View, {.keyRing = "pubring.pgp"}, own);
    ASSERT_TRUE(view);
    EXPECT_EQ(view.value->text, "SRUN.BAT -KV  pubring.pgp");
}

TEST(BuildKeyCommand, ADosKeyFileNamedBareGoesToTheHomeFolder) {
    // This home folder has no blank, so the joined path carries no quotes. Under DOS rules the
    // drive in "A:ALICE.ASC" already counts as a place given.
    const CommandContext own{R"(C:\TARN)", PathStyle::Dos, R"(C:\HOME)"};
    const struct {
        const char* keyFile;
        const char* text;
    } cases[] = {
        {"ALICE.ASC", R"(SRUN.BAT -KX Bob C:\HOME\ALICE.ASC r)"},
        {"A:ALICE.ASC", "SRUN.BAT -KX Bob A:ALICE.ASC r"},
        {R"(KEYS\ALICE.ASC)", R"(SRUN.BAT -KX Bob KEYS\ALICE.ASC r)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyFile);
        const auto outcome = BuildKeyCommand(
            KeyOperation::Extract, {.userId = "Bob", .keyFile = c.keyFile, .keyRing = "r"}, own);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome.value->text, c.text);
    }
}

TEST(BuildKeyCommand, RefusesWhatPgpWouldNotSeeWhole) {
    // The words after SRUN.BAT are counted, not the fields: -KS, five for the user ID, -u, two for
    // the own ID and one for the ring make ten, one above the limit of nine.
    const auto outcome = BuildKeyCommand(
        KeyOperation::Sign, {.userId = "a b c d e", .ownUserId = "f g", .keyRing = "r"}, kOwn);
    EXPECT_FALSE(outcome);
    EXPECT_EQ(outcome.message, messages::TooManyWords());
    // One word less in the user ID gives exactly nine, which is still accepted.
    EXPECT_TRUE(BuildKeyCommand(KeyOperation::Sign,
                                {.userId = "a b c d", .ownUserId = "f g", .keyRing = "r"}, kOwn));
}

}  // namespace
}  // namespace tarn
