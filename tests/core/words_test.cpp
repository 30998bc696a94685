// SPDX-License-Identifier: GPL-3.0-or-later
#include "invocation/words.h"

#include <gtest/gtest.h>

#include "support/printers.h"

#include <random>

namespace tarn {
namespace {

using Words = std::vector<std::string>;

// Checks that a command line is split into words the way the C runtime does it, and that splitting
// undoes quoting. The first test pins the splitter down with hand-written cases; the quoting tests
// then use it to read back what QuoteWord wrote. The last one covers the variant that drops empty
// words.
TEST(SplitWords, FollowsTheCRuntimeRules) {
    const struct {
        const char* text;
        Words words;
    } cases[] = {
        {"", {}},
        {"  a\tb  c ", {"a", "b", "c"}},
        {"-E  A.TXT", {"-E", "A.TXT"}},
        {R"("a b" c)", {"a b", "c"}},
        {R"(x"a b"y)", {"xa by"}},
        {R"("")", {""}},
        {R"(a "" b)", {"a", "", "b"}},
        {R"(\"a\")", {"\"a\""}},
        {R"(C:\DOCS\A.TXT)", {R"(C:\DOCS\A.TXT)"}},
        {R"(a\\"b c")", {R"(a\b c)"}},
        {R"(a\\\"b)", {R"(a\"b)"}},
        {R"("a\\")", {R"(a\)"}},
        {R"("unterminated b)", {"unterminated b"}},
        {"new\nline", {"new\nline"}},
    };
    // In the row a\\"b c" the two backslashes before the quote become one and the quote still
    // opens a quoted part, giving the single word a\b c.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SplitWords(c.text), c.words);
    }
}

TEST(QuoteWord, LeavesPlainWordsAlone) {
    // Shell characters and a trailing backslash do not change how a bare word splits, so no quotes
    // are expected.
    for (const char* word : {"A.TXT", R"(C:\DOCS\)", "$(touch)", "a;b&c|d", "`x`"}) {
        EXPECT_EQ(QuoteWord(word), word);
    }
    EXPECT_EQ(QuoteWord("a b"), "\"a b\"");
    EXPECT_EQ(QuoteWord(""), "\"\"");
}

TEST(QuoteWord, SplittingAQuotedWordGivesItBack) {
    const Words hostile = {
        "",
        " ",
        "a b",
        "\"",
        "\\",
        "\\\"",
        "a\\",
        "a\\\\ b",
        "\"a b\"",
        "\t",
        "$(touch x)",
        "`rm -rf`",
        "a;b & c",
        "new\nline",
        "\\\\\"\\\"",
        "x\\ \\",
        "\xff\xfe caf\xc3\xa9",
        "-rf",
    };
    for (const std::string& word : hostile) {
        SCOPED_TRACE(word);
        EXPECT_EQ(SplitWords(QuoteWord(word)), Words{word});
    }
}

TEST(QuoteWord, JoinedQuotedWordsSplitBackForRandomText) {
    std::mt19937 random(12345);
    // The last two bytes are added one by one because a zero byte inside the literal would end it.
    const std::string alphabet = std::string(" \t\"\\ab$;&`\n") + '\xc3' + '\0';
    for (int round = 0; round < 2000; ++round) {
        Words words(random() % 5);
        std::string text;
        for (std::string& word : words) {
            const std::size_t length = random() % 8;
            for (std::size_t i = 0; i < length; ++i) {
                word += alphabet[random() % alphabet.size()];
            }
            // Even an empty word quotes to two characters, so text is empty only before the first
            // word.
            text += (text.empty() ? "" : " ") + QuoteWord(word);
        }
        ASSERT_EQ(SplitWords(text), words) << "text: " << text;
    }
}

TEST(NonEmptyWords, DropsEmptyWords) {
    EXPECT_EQ(NonEmptyWords(R"(-KV "" "" x)"), (Words{"-KV", "x"}));
}

}  // namespace
}  // namespace tarn
