#include "batch_script.h"
#include "invocation/launcher_script.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

using Kind = BatchLine::Kind;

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
    ASSERT_EQ(lines.size(), std::size(expected));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1));
        EXPECT_EQ(lines[i].number, static_cast<int>(i + 1));
        EXPECT_EQ(lines[i].kind, expected[i].kind);
        EXPECT_EQ(lines[i].quiet, expected[i].quiet);
        EXPECT_EQ(lines[i].text, expected[i].text);
        EXPECT_EQ(lines[i].words, expected[i].words);
        EXPECT_EQ(lines[i].subject, expected[i].subject);
    }
}

TEST(ExpandCommand, AWholeArgumentStaysOneWordAndEmptyWordsGo) {
    const std::string hostile = "a \"b\" $(touch x) ;&| %1 \\";
    const BatchArguments arguments("SRUN.BAT",
                                   {hostile, "", "two", "3", "4", "5", "6", "7", "nine", "tenth"});
    const struct {
        std::vector<std::string> words;
        std::vector<std::string> expanded;
    } cases[] = {
        {{"pgp", "%1", "%2", "%3"}, {"pgp", hostile, "two"}},
        {{"%0", "%9", "%10"}, {"SRUN.BAT", "nine", hostile + "0"}},
        {{"pre%3post", "100%%", "%%1", "50%", "%x"}, {"pretwopost", "100%", "%1", "50%", "%x"}},
        {{"", "%2", "x"}, {"x"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExpandCommand(c.words, arguments), c.expanded);
    }
    EXPECT_EQ(ExpandText("echo %3 and %9 of %0", arguments), "echo two and nine of SRUN.BAT");
}

TEST(IsBatchScriptName, EndsInBatInAnyCase) {
    for (const char* name : {"SRUN.BAT", "srun.bat", "/own/Srun.Bat"}) {
        EXPECT_TRUE(IsBatchScriptName(name)) << name;
    }
    for (const char* name : {"SDEL.COM", ".bat", "SRUN.BAT.txt", "bat"}) {
        EXPECT_FALSE(IsBatchScriptName(name)) << name;
    }
}

TEST(LauncherScriptLine, RunsThePgpPathItWasWrittenFor) {
    for (const char* path : {"/opt/50%/pgp", "/opt/%1/%%/pgp", "/opt/R&D/pgp", "/my progs/pgp"}) {
        SCOPED_TRACE(path);
        const auto lines = ReadBatchScript(LauncherScriptText(path));
        ASSERT_GE(lines.size(), 2u);
        const auto words =
            ExpandCommand(lines[1].words, BatchArguments("SRUN.BAT", {"-E", "a.txt", "Bob"}));
        EXPECT_EQ(words, (std::vector<std::string>{path, "+VERBOSE=0", "-E", "a.txt", "Bob"}));
    }
}

}  // namespace
}  // namespace tarn
