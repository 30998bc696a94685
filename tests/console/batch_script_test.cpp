// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch_script.h"
#include "invocation/launcher_script.h"
#include "platform/message_catalogue.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

using Kind = BatchLine::Kind;

// Each expected row is one line of the script in order, so a line added to the script needs a row
// at the same place.
TEST(ReadBatchScript, ReadsTheSubsetAndMarksTheRest) {
    const std::string script =
        "@echo off\r\n"
        "C:\\PGP\\PGP.EXE +VERBOSE=0 %1 %2\r\n"
        "echo .\r\n"
        "  ECHO On  \r\n"
        "echo.\r\n"
        "echo\r\n"
        "@ Echo hello  world\r\n"
        "\r\n"
        "rem a remark\r\n"
        ":label\r\n"
        "goto label\r\n"
        "prog > out.txt\r\n"
        "prog \"a > b\" x\\\"|y\r\n"
        "\"my prog\" \"two words\"\n"
        "other.bat %1\r\n"
        "last\x1a"
        "after the end mark\r\n";
    // The text of a refused command keeps the placeholder "%1" and the command's name travels
    // apart in subject, so the message can be looked up for translation before the name is put in.
    // Rows without a subject expect an empty one. quiet is true just for the lines that begin with
    // "@".
    const struct {
        Kind kind;
        bool quiet;
        std::string text;
        std::vector<std::string> words;
        std::string subject = {};
    } expected[] = {
        {Kind::EchoOff, true, "", {}},
        {Kind::Command, false, "", {"C:\\PGP\\PGP.EXE", "+VERBOSE=0", "%1", "%2"}},
        {Kind::EchoText, false, ".", {}},
        {Kind::EchoOn, false, "", {}},
        {Kind::EchoText, false, "", {}},
        {Kind::EchoState, false, "", {}},
        {Kind::EchoText, true, "hello  world", {}},
        {Kind::Nothing, false, "", {}},
        {Kind::Nothing, false, "", {}},
        {Kind::Nothing, false, "", {}},
        {Kind::Unsupported, false, "the command \"%1\" is not supported here", {}, "goto"},
        {Kind::Unsupported, false, "redirections, pipes and \"&\" are not supported here", {}},
        {Kind::Unsupported, false, "redirections, pipes and \"&\" are not supported here", {}},
        {Kind::Command, false, "", {"my prog", "two words"}},
        {Kind::Unsupported,
         false,
         "running another batch script from a script is not supported here",
         {}},
        {Kind::Command, false, "", {"last"}},
    };
    const auto lines = ReadBatchScript(script);
    // The loop indexes both lists by the same number, so a difference in length has to stop the
    // test here.
    ASSERT_EQ(lines.size(), std::size(expected));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1));
        // Blank lines, remarks and labels are counted too, which keeps the number equal to the
        // line's place in the file.
        EXPECT_EQ(lines[i].number, static_cast<int>(i + 1));
        EXPECT_EQ(lines[i].kind, expected[i].kind);
        EXPECT_EQ(lines[i].quiet, expected[i].quiet);
        EXPECT_EQ(lines[i].text, expected[i].text);
        EXPECT_EQ(lines[i].words, expected[i].words);
        EXPECT_EQ(lines[i].subject, expected[i].subject);
    }
}

// The first platform's interpreter carried these out itself; the host skips each with a report
// rather than look for a program of that name.
TEST(ReadBatchScript, SkipsTheInterpretersOwnCommands) {
    // The names match in any case and are reported in lower case. A blank is not the only thing
    // that ends a name: "cd.." gives "cd" and "rd", a tab and "keys" give "rd".
    const struct {
        const char* line;
        const char* command;  // as the report names it
    } cases[] = {
        {"SET PGPPATH=C:\\PGP", "set"},
        {"if exist a.txt goto end", "if"},
        {"goto end", "goto"},
        {"FOR %%f IN (*.txt) DO pgp %%f", "for"},
        {"call other", "call"},
        {"shift", "shift"},
        {"Pause", "pause"},
        {"cls", "cls"},
        {"cd..", "cd"},
        {"chdir \\keys", "chdir"},
        {"exit", "exit"},
        {"prompt $p$g", "prompt"},
        {"path C:\\PGP", "path"},
        {"choice /c:yn", "choice"},
        {"start pgp", "start"},
        {"copy a.txt b.txt", "copy"},
        {"del a.txt", "del"},
        {"erase a.txt", "erase"},
        {"ren a.txt b.txt", "ren"},
        {"rename a.txt b.txt", "rename"},
        {"md keys", "md"},
        {"rd\tkeys", "rd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto lines = ReadBatchScript(std::string(c.line) + "\r\n");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].kind, Kind::Unsupported);
        // As the console shows it.
        EXPECT_EQ(TranslatedForm(lines[0].text.c_str(), {lines[0].subject}),
                  std::string("the command \"") + c.command + "\" is not supported here");
        // With no words kept, a refused line leaves nothing that could be run by mistake.
        EXPECT_EQ(lines[0].words, std::vector<std::string>{});
    }
    // A program whose name only begins like one of them runs.
    const auto program = ReadBatchScript("settle x\r\ncdrom\r\n");
    // "settle" starts with "set" and "cdrom" with "cd", so a plain prefix comparison would refuse
    // both.
    ASSERT_EQ(program.size(), 2u);
    EXPECT_EQ(program[0].words, (std::vector<std::string>{"settle", "x"}));
    EXPECT_EQ(program[1].words, std::vector<std::string>{"cdrom"});
}

// "<", ">", "|" and "&" outside quotes would ask for a redirection, a pipe or a second command,
// which the host does not carry out; inside quotes they are part of a word. Quotes count as the
// word rules read them: one after an odd run of backslashes is a literal quote.
TEST(ReadBatchScript, RefusesOperatorsOutsideQuotes) {
    // The last three rows count backslashes before the quote. Two are an even run, so the quote
    // opens and the "&" lies inside it; one or three leave a literal quote, so the "&" lies
    // outside and the line is refused.
    const struct {
        const char* line;
        bool refused;
    } cases[] = {
        {"pgp a<b", true},
        {"pgp a>b", true},
        {"pgp a|b", true},
        {"pgp a&b", true},
        {"\"R&D pgp\" -kv", false},
        {"pgp \"a > b\"", false},
        {"pgp \"a > b\" & del x", true},
        {R"(pgp a\\"b & c")", false},
        {R"(pgp a\"b & c)", true},
        {R"(pgp a\\\"b & c")", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // These lines have no line ending, so the last line of a script must count even when
        // nothing closes it.
        const auto lines = ReadBatchScript(c.line);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].kind, c.refused ? Kind::Unsupported : Kind::Command);
        EXPECT_EQ(lines[0].text,
                  c.refused ? "redirections, pipes and \"&\" are not supported here" : "");
    }
}

// Expansion works on words that are already split, and its result is neither split nor expanded
// again. That is why an argument with blanks, quotes or a "%1" of its own comes out unchanged as
// one word.
TEST(ExpandCommand, AWholeArgumentStaysOneWordAndEmptyWordsGo) {
    const std::string hostile = "a \"b\" $(touch x) ;&| %1 \\";
    // The empty second argument still takes a number, so "%3" is "two" and "%9" is "nine". The
    // tenth argument cannot be reached by any parameter.
    const BatchArguments arguments("SRUN.BAT",
                                   {hostile, "", "two", "3", "4", "5", "6", "7", "nine", "tenth"});
    // A parameter is a percent sign and one digit: "%10" is the first argument followed by "0".
    // "%%1" gives the text "%1", since a doubled sign becomes one sign and is not looked at again.
    // A sign before anything else stays as it is, and a word that ends up empty is dropped.
    const struct {
        std::vector<std::string> words;
        std::vector<std::string> expanded;
    } cases[] = {
        {{"pgp", "%1", "%2", "%3"}, {"pgp", hostile, "two"}},
        {{"%0", "%9", "%10"}, {"SRUN.BAT", "nine", hostile + "0"}},
        {{"pre%3post", "100%%", "%%1", "50%", "%x"}, {"pretwopost", "100%", "%1", "50%", "%x"}},
        {{"%", "%%", "a1", "%a"}, {"%", "%", "a1", "%a"}},
        {{"", "%2", "x"}, {"x"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExpandCommand(c.words, arguments), c.expanded);
    }
    EXPECT_EQ(ExpandText("echo %3 and %9 of %0", arguments), "echo two and nine of SRUN.BAT");
}

TEST(IsBatchScriptName, EndsInBatInAnyCase) {
    for (const char* name : {"SRUN.BAT", "srun.bat", "/own/Srun.Bat", "A.BAT"}) {
        EXPECT_TRUE(IsBatchScriptName(name)) << name;
    }
    // The ending alone is not a script's name: ".bat" has nothing before it. In "SRUN.BAT.txt" the
    // ending is not the last one.
    for (const char* name : {"SDEL.COM", ".bat", "SRUN.BAT.txt", "bat"}) {
        EXPECT_FALSE(IsBatchScriptName(name)) << name;
    }
}

// The path has to survive both reading and expansion. Unprotected, "%1" in it would turn into
// "-E", "%%" would shrink to "%", "&" would get the line refused and a blank would split it in two
// words.
TEST(LauncherScriptLine, RunsThePgpPathItWasWrittenFor) {
    for (const char* path : {"/opt/50%/pgp", "/opt/%1/%%/pgp", "/opt/R&D/pgp", "/my progs/pgp"}) {
        SCOPED_TRACE(path);
        const auto lines = ReadBatchScript(LauncherScriptText(path));
        ASSERT_GE(lines.size(), 2u);
        // The command is the script's second line. Three arguments are given, and parameters left
        // without one must vanish rather than reach PGP as empty words.
        const auto words =
            ExpandCommand(lines[1].words, BatchArguments("SRUN.BAT", {"-E", "a.txt", "Bob"}));
        EXPECT_EQ(words, (std::vector<std::string>{path, "+VERBOSE=0", "-E", "a.txt", "Bob"}));
    }
}

}  // namespace
}  // namespace tarn
