// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/pgp_words.h"

#include <gtest/gtest.h>

namespace tarn::pgp {
namespace {

using Words = std::vector<std::string>;

// A refused command is recorded with the parser's error, and a default one is returned, so the
// caller's checks still run instead of reading an empty optional.
PgpCommand Parsed(const Words& words) {
    const ParseResult result = ParsePgpWords(words);
    EXPECT_TRUE(result.command) << result.error;
    return result.command.value_or(PgpCommand{});
}

TEST(PgpWords, ReadsEveryCommandTarnComposes) {
    struct Case {
        Words words;
        Operation operation;
        Words arguments;
    };
    // Letters may be upper or lower case. Neither the settings nor the signer after -u count as
    // arguments: "-KS Bob -u Ann r" leaves Bob and r. A file with no letters at all means decrypt.
    const Case cases[] = {
        {{"+VERBOSE=0", "-kg", "+nomanual"}, Operation::KeyGenerate, {}},
        {{"+VERBOSE=0", "-kc"}, Operation::KeyCheck, {}},
        {{"+VERBOSE=0", "-KE", "Bob", "ring.pgp"}, Operation::KeyEdit, {"Bob", "ring.pgp"}},
        {{"+VERBOSE=0", "-KR", "Bob"}, Operation::KeyRemove, {"Bob"}},
        {{"+VERBOSE=0", "-KV"}, Operation::KeyView, {}},
        {{"+VERBOSE=0", "-KRS", "Bob"}, Operation::KeyRemoveSignatures, {"Bob"}},
        {{"+VERBOSE=0", "-KS", "Bob", "-u", "Ann", "r"}, Operation::KeySign, {"Bob", "r"}},
        {{"+VERBOSE=0", "-KXA", "Bob", "BOB.ASC"}, Operation::KeyExtract, {"Bob", "BOB.ASC"}},
        {{"+VERBOSE=0", "-KA", "KEYS.ASC"}, Operation::KeyAdd, {"KEYS.ASC"}},
        {{"+VERBOSE=0", "-EAWS", "A.TXT", "Bob", "Ann"},
         Operation::Encrypt,
         {"A.TXT", "Bob", "Ann"}},
        {{"+VERBOSE=0", "-CW", "A.TXT"}, Operation::Conventional, {"A.TXT"}},
        {{"+VERBOSE=0", "-DBMP", "A.TXT"}, Operation::Decrypt, {"A.TXT"}},
        {{"+VERBOSE=0", "A.TXT"}, Operation::Decrypt, {"A.TXT"}},
        {{"+VERBOSE=0", "-SB", "A.TXT"}, Operation::Sign, {"A.TXT"}},
    };
    for (const Case& c : cases) {
        // The first word of each row is +VERBOSE=0, so the second one names the row.
        SCOPED_TRACE(c.words[1]);
        const PgpCommand command = Parsed(c.words);
        EXPECT_EQ(command.operation, c.operation);
        EXPECT_EQ(command.arguments, c.arguments);
        EXPECT_TRUE(command.quiet);
    }
}

TEST(PgpWords, LettersCombineInAnyCaseAndOrder) {
    const PgpCommand combined = Parsed({"-eas", "f", "Bob"});
    const PgpCommand apart = Parsed({"f", "-E", "-a", "Bob", "-S"});
    // Compares the whole command, so splitting the letters up or putting them after the file may
    // change no field.
    EXPECT_EQ(combined, apart);
    EXPECT_TRUE(combined.armor && combined.sign && !combined.wipe);
    EXPECT_EQ(combined.arguments, (Words{"f", "Bob"}));

    const PgpCommand decrypt = Parsed({"-DBMP", "f"});
    EXPECT_TRUE(decrypt.leaveSignature && decrypt.separate && decrypt.more && decrypt.originalName);
    // Quiet comes from the verbose setting alone; without it the default is not quiet.
    EXPECT_FALSE(Parsed({"f"}).quiet);
}

TEST(PgpWords, KeyLetterIsTheOneAfterK) {
    // The x right after k picks the operation, which leaves the a to mean armour. In -ka the a
    // itself follows k and means add.
    const PgpCommand extract = Parsed({"-kxa", "Bob", "file"});
    EXPECT_EQ(extract.operation, Operation::KeyExtract);
    EXPECT_TRUE(extract.armor);
    EXPECT_EQ(Parsed({"-kv"}).operation, Operation::KeyView);
    // The first v picks the view, the second adds the signatures.
    EXPECT_TRUE(Parsed({"-kvv"}).listSignatures);
    EXPECT_EQ(Parsed({"-ks", "Bob"}).operation, Operation::KeySign);
    // The s counts even from a word of its own: it turns removing a key into removing its
    // signatures, not into signing.
    EXPECT_EQ(Parsed({"-kr", "-s", "Bob"}).operation, Operation::KeyRemoveSignatures);
    EXPECT_EQ(Parsed({"-ka", "f"}).operation, Operation::KeyAdd);
}

TEST(PgpWords, SignerInEitherForm) {
    EXPECT_EQ(Parsed({"-KS", "Bob", "-u", "Ann Lee"}).signer, "Ann Lee");
    // Whatever follows u in the same word is the name, so the A of Ann is not read as the armour
    // letter; in -esuAnn the e and s before it still count.
    EXPECT_EQ(Parsed({"-KS", "Bob", "-uAnn"}).signer, "Ann");
    const PgpCommand signer = Parsed({"-esuAnn", "f", "Bob"});
    EXPECT_EQ(signer.signer, "Ann");
    EXPECT_EQ(signer.operation, Operation::Encrypt);
}

TEST(PgpWords, RefusesWhatTarnNeverSends) {
    // Covers letters with no operation behind them, a k with no key letter or a wrong one after
    // it, and a -u with no name to follow.
    for (const Words& words : std::vector<Words>{{"-et", "f", "Bob"},
                                                 {"-f"},
                                                 {"-o", "x"},
                                                 {"-l", "f"},
                                                 {"-z", "f"},
                                                 {"-h"},
                                                 {"-k"},
                                                 {"-kq"},
                                                 {"-kvk"},
                                                 {"-KS", "Bob", "-u"},
                                                 {"-ev", "f"}}) {
        SCOPED_TRACE(words[0]);
        // Calls the parser directly, since Parsed would record each expected refusal as a failure.
        const ParseResult result = ParsePgpWords(words);
        EXPECT_FALSE(result.command);
        EXPECT_EQ(result.error, "Invalid arguments.");
    }
    const ParseResult setting = ParsePgpWords({"+batchmode=on", "f"});
    EXPECT_FALSE(setting.command);
    // Only the keyword is named, without its value.
    EXPECT_EQ(setting.error, "Unknown keyword: \"batchmode\"");
}

// A key's user ID chosen in a box arrives as one word; beginning with "-" or "+", it must not
// turn the operation into another.
TEST(PgpWords, AWordThatCameQuotedIsNeverOptionLetters) {
    // Each word begins like options or a setting but holds something these never do: a space, a
    // tab, a quote, an @, an angle bracket, a control character or a byte above 0x7f. "-uBob
    // Smith" is refused as well, although -uAnn is taken; a signer's name with a space has to be
    // the word after -u.
    for (const std::string word :
         {"-cuBob Smith <bob@evil.example>", "-cubob@evil.example", "-kr<bob", "-krbob>", "-<",
          "+ ", "-ka\"x\"", "-es\tBob", "-kx\x1b", "-c\x7f", "-c\xc2\x9b", "-k\xc3\xa9",
          "+VERBOSE=0 -c", "-uBob Smith"}) {
        SCOPED_TRACE(word);
        // The words before it already form a valid encryption, so only the last can cause the
        // refusal. Read as letters, "-cu..." would ask for conventional encryption instead.
        const ParseResult result = ParsePgpWords({"+VERBOSE=0", "-e", "m.txt", word});
        EXPECT_FALSE(result.command);
        EXPECT_EQ(result.error, "pgp: \"" + word +
                                    "\" is neither options nor a name tarn-pgp takes: name a key "
                                    "by another part of its user ID, its <address> or its 0x key "
                                    "ID, and a file as ./NAME.");
    }
    // After -u the next word is the signer's, whatever it holds.
    EXPECT_EQ(Parsed({"-es", "m.txt", "Bob", "-u", "-cuAnn Lee <ann@example.org>"}).signer,
              "-cuAnn Lee <ann@example.org>");
}

TEST(PgpWords, SettingsAndHelp) {
    // Keywords match in any case, and only the value 0 of the two tried here makes the run quiet.
    EXPECT_TRUE(Parsed({"+verbose=0", "f"}).quiet);
    EXPECT_FALSE(Parsed({"+VERBOSE=1", "f"}).quiet);
    // A setting reaches the same field as the letter a, and may stand before the operation.
    EXPECT_TRUE(Parsed({"+armor=on", "-e", "f", "Bob"}).armor);
    // Help wins even over an operation named before it.
    EXPECT_EQ(Parsed({"-e", "--help"}).operation, Operation::Help);
    // A lone "-" or "+" is a word like any other, as is an empty one.
    EXPECT_EQ(Parsed({"-", "+", ""}).arguments, (Words{"-", "+", ""}));
}

}  // namespace
}  // namespace tarn::pgp
