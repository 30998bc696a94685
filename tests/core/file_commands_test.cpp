// SPDX-License-Identifier: GPL-3.0-or-later
#include "invocation/file_commands.h"

#include <gtest/gtest.h>

#include "support/printers.h"

#include <functional>

#include "messages/messages.h"

namespace tarn {
namespace {

// Checks the builders for encrypting, decrypting, signing, adding a key and wiping, which turn the
// fields of a form into either a command or a message. The folder of the file becomes the working
// directory, and only its bare name goes into the command text. Tables of DOS and POSIX cases run
// through one helper that compares both halves of the result. The last two tests cover the form of
// a bare name and the limit on the number of words.
const CommandContext kDos{R"(C:\APPS)", PathStyle::Dos};
const CommandContext kPosix{"/opt/tarn", PathStyle::Posix};

// Each case sets exactly one of command and message, as a builder either gives a command or
// refuses with a message.
struct FileCase {
    const char* name;
    std::function<Outcome<CommandLine>()> build;
    // Written without a title, which does not matter here, since equality of commands compares the
    // text and the folder only.
    std::optional<CommandLine> command;
    std::optional<Message> message;
};

// Runs the builder and compares both halves, so a refusal that still carries a command fails, and
// so does a command that comes with a message. Comparing the optionals themselves needs no check
// for a value first, and a failure does not keep later cases from running.
void Check(const FileCase& c) {
    SCOPED_TRACE(c.name);
    const Outcome<CommandLine> outcome = c.build();
    EXPECT_EQ(outcome.value, c.command);
    EXPECT_EQ(outcome.message, c.message);
}

// The option letters come in a fixed order, whichever are set: E, A, W, S for encrypting and D, B,
// M, P for decrypting. With no letter the dash is left out as well. The texts are compared to the
// last blank, so a change in spacing shows up here.
TEST(FileCommands, DosExamples) {
    const FileCase cases[] = {
        {"encrypt to Bob",
         [] {
             return BuildEncryptCommand({R"(C:\DOCS\A.TXT)", "Bob"}, kDos);
         },
         CommandLine{R"(C:\APPS\SRUN.BAT -E A.TXT Bob)", R"(C:\DOCS)"}, std::nullopt},
        {"encrypt ASCII and sign",
         [] {
             return BuildEncryptCommand(
                 {.fileName = R"(C:\DOCS\A.TXT)", .userIds = "Bob", .ascii = true, .sign = true},
                 kDos);
         },
         CommandLine{R"(C:\APPS\SRUN.BAT -EAS A.TXT Bob)", R"(C:\DOCS)"}, std::nullopt},
        {"encrypt with all letters in order",
         [] {
             // All three switches are on, and W stands between A and S even though the user thinks
             // of them in no order.
             return BuildEncryptCommand({R"(C:\DOCS\A.TXT)", "Bob Ann", true, true, true}, kDos);
         },
         CommandLine{R"(C:\APPS\SRUN.BAT -EAWS A.TXT Bob Ann)", R"(C:\DOCS)"}, std::nullopt},
        {"idea with wipe and no user ID",
         [] {
             // Conventional encryption puts C in place of E and needs no user ID, so the empty
             // field is not refused here.
             return BuildEncryptCommand(
                 {.fileName = R"(C:\DOCS\A.TXT)", .wipe = true, .idea = true}, kDos);
         },
         CommandLine{R"(C:\APPS\SRUN.BAT -CW A.TXT)", R"(C:\DOCS)"}, std::nullopt},
        {"idea ignores typed user IDs",
         [] {
             // A typed user ID is dropped from the command: the text ends after the file name.
             return BuildEncryptCommand(
                 {.fileName = R"(C:\DOCS\A.TXT)", .userIds = "Bob", .idea = true}, kDos);
         },
         CommandLine{R"(C:\APPS\SRUN.BAT -C A.TXT)", R"(C:\DOCS)"}, std::nullopt},
        {"user IDs of blanks pass the check",
         [] {
             // Only an empty field is refused. Two blanks pass and are copied as they are, so
             // three blanks follow the file name: the one that separates the fields and the two
             // typed.
             return BuildEncryptCommand({R"(C:\DOCS\A.TXT)", "  "}, kDos);
         },
         CommandLine{R"(C:\APPS\SRUN.BAT -E A.TXT   )", R"(C:\DOCS)"}, std::nullopt},
        {"encrypt without name shows M1 before M2",
         [] {
             // Both fields are empty, but only one message can be shown; the file name is checked
             // first.
             return BuildEncryptCommand({"", ""}, kDos);
         },
         std::nullopt, messages::MissingFileNameEncrypt()},
        {"encrypt without user ID shows M2",
         [] {
             return BuildEncryptCommand({R"(C:\DOCS\A.TXT)", ""}, kDos);
         },
         std::nullopt, messages::MissingUserId()},
        {"decrypt view and original name",
         [] {
             return BuildDecryptCommand(
                 {.fileName = R"(C:\DOCS\A.TXT)", .viewOnScreen = true, .originalName = true},
                 kDos);
         },
         CommandLine{R"(C:\APPS\SRUN.BAT -MP A.TXT)", R"(C:\DOCS)"}, std::nullopt},
        {"decrypt all letters in order",
         [] {
             return BuildDecryptCommand({R"(C:\DOCS\A.TXT)", true, true, true, true}, kDos);
         },
         CommandLine{R"(C:\APPS\SRUN.BAT -DBMP A.TXT)", R"(C:\DOCS)"}, std::nullopt},
        {"decrypt without letters", [] { return BuildDecryptCommand({R"(C:\DOCS\A.TXT)"}, kDos); },
         CommandLine{R"(C:\APPS\SRUN.BAT A.TXT)", R"(C:\DOCS)"}, std::nullopt},
        {"decrypt without name shows M3", [] { return BuildDecryptCommand({""}, kDos); },
         std::nullopt, messages::MissingFileName()},
        {"sign separate ends with a blank",
         [] {
             // The text ends with a blank that belongs to the expected command. With an empty
             // name, the blanks on both sides of it remain, which gives "-S" and two blanks.
             return BuildSignCommand({R"(C:\DOCS\A.TXT)", true}, kDos);
         },
         CommandLine{R"(C:\APPS\SRUN.BAT -SB A.TXT )", R"(C:\DOCS)"}, std::nullopt},
        {"sign ends with a blank", [] { return BuildSignCommand({R"(C:\DOCS\A.TXT)"}, kDos); },
         CommandLine{R"(C:\APPS\SRUN.BAT -S A.TXT )", R"(C:\DOCS)"}, std::nullopt},
        {"sign with an empty name is not refused", [] { return BuildSignCommand({""}, kDos); },
         CommandLine{R"(C:\APPS\SRUN.BAT -S  )", ""}, std::nullopt},
        {"add key from the root of A",
         [] {
             // The blank before the ring is written even when no ring is given, so the text ends
             // with it. The file lies in the root of a drive, and the working directory keeps its
             // backslash.
             return BuildAddKeyCommand({R"(A:\KEYS.ASC)", ""}, kDos);
         },
         CommandLine{R"(C:\APPS\SRUN.BAT -KA KEYS.ASC )", R"(A:\)"}, std::nullopt},
        {"add key to a ring",
         [] {
             return BuildAddKeyCommand({R"(A:\KEYS.ASC)", "pubring.pgp"}, kDos);
         },
         CommandLine{R"(C:\APPS\SRUN.BAT -KA KEYS.ASC pubring.pgp)", R"(A:\)"}, std::nullopt},
        {"add key without name shows M3",
         [] {
             // The ring that is given does not make up for the missing key file, which is still
             // refused.
             return BuildAddKeyCommand({"", "x"}, kDos);
         },
         std::nullopt, messages::MissingFileName()},
        {"wipe goes to the wipe utility",
         [] { return BuildWipeCommand({R"(C:\DOCS\A.TXT)"}, kDos); },
         CommandLine{R"(C:\APPS\SDEL.COM A.TXT)", R"(C:\DOCS)"}, std::nullopt},
        {"own folder is the root of a drive",
         [] {
             // The own folder already ends in a backslash here, so joining it to the program name
             // must not add a second one.
             return BuildWipeCommand({R"(C:\DOCS\A.TXT)"},
                                     CommandContext{R"(C:\)", PathStyle::Dos});
         },
         CommandLine{R"(C:\SDEL.COM A.TXT)", R"(C:\DOCS)"}, std::nullopt},
        {"wipe without name shows M3", [] { return BuildWipeCommand({""}, kDos); }, std::nullopt,
         messages::MissingFileName()},
        {"name ending in a backslash gives an empty bare name",
         [] { return BuildDecryptCommand({R"(C:\DOCS\)"}, kDos); },
         CommandLine{R"(C:\APPS\SRUN.BAT )", R"(C:\DOCS)"}, std::nullopt},
    };
    for (const FileCase& c : cases) {
        Check(c);
    }
}

// A name with a blank or a quote is put in double quotes, and a quote inside it gets a backslash.
// A leading dash or plus gets "./" in front, since it would otherwise read as an option. The
// prefix goes inside the quotes: "-k x" becomes "./-k x" as one word.
TEST(FileCommands, PosixNamesAreOneWordThatCannotBeASwitch) {
    const FileCase cases[] = {
        {"plain name",
         [] {
             return BuildEncryptCommand({"/home/ann/a.txt", "Bob"}, kPosix);
         },
         CommandLine{"/opt/tarn/SRUN.BAT -E a.txt Bob", "/home/ann"}, std::nullopt},
        {"file in the root", [] { return BuildWipeCommand({"/a.txt"}, kPosix); },
         CommandLine{"/opt/tarn/SDEL.COM a.txt", "/"}, std::nullopt},
        {"blank in the name", [] { return BuildDecryptCommand({"/d/my letter.pgp"}, kPosix); },
         CommandLine{R"(/opt/tarn/SRUN.BAT "my letter.pgp")", "/d"}, std::nullopt},
        {"quote in the name",
         [] {
             return BuildSignCommand({R"(/d/say "hi".txt)", true}, kPosix);
         },
         CommandLine{R"(/opt/tarn/SRUN.BAT -SB "say \"hi\".txt" )", "/d"}, std::nullopt},
        {"leading dash", [] { return BuildWipeCommand({"/d/-rf"}, kPosix); },
         CommandLine{"/opt/tarn/SDEL.COM ./-rf", "/d"}, std::nullopt},
        {"leading dash and a blank",
         [] {
             return BuildAddKeyCommand({"/d/-k x", ""}, kPosix);
         },
         CommandLine{R"(/opt/tarn/SRUN.BAT -KA "./-k x" )", "/d"}, std::nullopt},
        {"leading plus, which PGP would take for a setting",
         [] {
             return BuildEncryptCommand({"/d/+VERBOSE=0", "Bob"}, kPosix);
         },
         CommandLine{"/opt/tarn/SRUN.BAT -E ./+VERBOSE=0 Bob", "/d"}, std::nullopt},
        {"shell characters only quoted for the blank",
         [] {
             // The blank after "touch" is what brings the quotes; the other characters are copied
             // into the word unchanged.
             return BuildDecryptCommand({"/d/$(touch x);`y`&z", true}, kPosix);
         },
         CommandLine{R"(/opt/tarn/SRUN.BAT -D "$(touch x);`y`&z")", "/d"}, std::nullopt},
        {"own folder with a blank",
         [] {
             // The quotes enclose the folder and the program name together, because the blank in
             // the folder would otherwise split the program's path in two.
             return BuildWipeCommand({"/d/a"},
                                     CommandContext{"/home/Ann Lee/tarn", PathStyle::Posix});
         },
         CommandLine{R"("/home/Ann Lee/tarn/SDEL.COM" a)", "/d"}, std::nullopt},
        {"own folder is the root",
         [] {
             // The root is itself a separator, so the result is "/SDEL.COM" with a single slash.
             return BuildWipeCommand({"/d/a"}, CommandContext{"/", PathStyle::Posix});
         },
         CommandLine{"/SDEL.COM a", "/d"}, std::nullopt},
        {"own folder given with a closing separator",
         [] {
             return BuildEncryptCommand({"/d/a", "Bob"},
                                        CommandContext{"/opt/tarn/", PathStyle::Posix});
         },
         CommandLine{"/opt/tarn/SRUN.BAT -E a Bob", "/d"}, std::nullopt},
    };
    for (const FileCase& c : cases) {
        Check(c);
    }
}

// The prefix uses the separator of the path style, so on DOS it is a dot and a backslash. An empty
// name gets no prefix and stays empty.
TEST(FileCommands, DosLeadingDashOrPlusBecomesDotBackslash) {
    EXPECT_EQ(BareNameWord("-A.TXT", PathStyle::Dos), R"(.\-A.TXT)");
    EXPECT_EQ(BareNameWord("+A.TXT", PathStyle::Dos), R"(.\+A.TXT)");
    EXPECT_EQ(BareNameWord("", PathStyle::Dos), "");
}

TEST(FileCommands, MoreThanNineWordsForPgpAreRefused) {
    // -E, the file and seven user IDs make nine words: still started.
    const auto nine = BuildEncryptCommand({"/d/a", "u1 u2 u3 u4 u5 u6 u7"}, kPosix);
    // The next line reads the value, which a refused command does not have.
    ASSERT_TRUE(nine);
    EXPECT_EQ(nine.value->text, "/opt/tarn/SRUN.BAT -E a u1 u2 u3 u4 u5 u6 u7");

    // The option, the file and eight user IDs make 1 + 1 + 8 = 10 words, one too many. The program
    // name itself is not counted.
    const auto ten = BuildEncryptCommand({"/d/a", "u1 u2 u3 u4 u5 u6 u7 u8"}, kPosix);
    EXPECT_FALSE(ten);
    EXPECT_EQ(ten.message, messages::TooManyWords());

    // Quoted words count once; a file name with blanks is one word.
    EXPECT_TRUE(
        BuildEncryptCommand({"/d/a b c d e f g", R"("Ann Lee" u2 u3 u4 u5 u6 u7)"}, kPosix));
    // "Ann Lee" is one word and u2 to u8 are seven, so with the option and the file this makes ten
    // and is refused. Leaving out u8, as in the call before, gives nine.
    EXPECT_FALSE(BuildEncryptCommand({"/d/a", R"("Ann Lee" u2 u3 u4 u5 u6 u7 u8)"}, kPosix));
}

}  // namespace
}  // namespace tarn
