// SPDX-License-Identifier: GPL-3.0-or-later
// Tarn's entries merged into Thunar's actions file: the user's own text kept character for
// character, Tarn's old entries replaced, files that are no such list refused and left alone,
// and the program that writes the file as `tarn --add-file-manager-actions` runs it.
#include "app/thunar_actions.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>

#include "support/processes.h"
#include "support/temp_dir.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Feeds lists of actions to WithTarnActions and takes each result apart with SplitOff, so that one
// comparison covers the text around the entries and another the entries themselves. The expected
// commands in kEntries spell out the path in this constant, so the two must change together. The
// later fixture runs the real program in a temporary home and judges it by exit code, output and
// the file left behind.
const std::string kStarter = "/usr/bin/tarn";

// The text with Tarn's current entries taken out (each with its line's end) and "@TARN@" where
// the first of them stood; the entries' names and commands, in order.
struct Split {
    // The marker stands once however many entries were cut, and not at all if none matched, so
    // comparing rest also shows where the entries were put.
    std::string rest;
    std::vector<std::pair<std::string, std::string>> entries;
};

// Walks the matches in order and copies the text between them to rest. The pattern is strict: an
// entry with another element order or indentation does not match and stays in rest, where the
// comparison shows it. An entry like kOldEntry, which has no submenu line, stays there too.
Split SplitOff(const std::string& text) {
    // Built once for all calls. Group 1 is the English name and group 2 the command; translated
    // names and descriptions may be any number, even none.
    static const std::regex action(
        "<action>\n\t<icon>tarn</icon>\n\t<name>([^<]*)</name>\n"
        "(?:\t<name xml:lang=\"[a-zA-Z_]+\">[^<]*</name>\n)*\t<submenu></submenu>\n"
        "\t<unique-id>tarn-[a-z]+</unique-id>\n\t<command>([^<]*)</command>\n"
        "\t<description>[^<]*</description>\n"
        "(?:\t<description xml:lang=\"[a-zA-Z_]+\">[^<]*</description>\n)*"
        "\t<range>1</range>\n\t<patterns>\\*</patterns>\n"
        "\t<audio-files/>\n\t<image-files/>\n\t<other-files/>\n\t<text-files/>\n"
        "\t<video-files/>\n</action>\n");
    Split split;
    std::size_t from = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), action);
         it != std::sregex_iterator(); ++it) {
        // Positions count from the start of the whole text, so the difference is the length of the
        // gap since the last match; two entries side by side give 0 and add nothing.
        split.rest += text.substr(from, it->position() - from);
        if (split.entries.empty()) {
            split.rest += "@TARN@";
        }
        split.entries.push_back({(*it)[1], (*it)[2]});
        from = it->position() + it->length();
    }
    split.rest += text.substr(from);
    return split;
}

// In the order they must have in the file, since SplitOff keeps that order and the vectors are
// compared element by element.
const std::vector<std::pair<std::string, std::string>> kEntries = {
    {"Encrypt with Tarn", "'/usr/bin/tarn' --encrypt %f"},
    {"Decrypt with Tarn", "'/usr/bin/tarn' --decrypt %f"},
    {"Sign with Tarn", "'/usr/bin/tarn' --sign %f"},
    {"Wipe Out with Tarn", "'/usr/bin/tarn' --wipe %f"},
};

// The one action here has no unique-id, and the DOCTYPE mentions actions before the element
// itself; the merge has to cope with both.
const std::string kSystemList =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE actions [\n"
    "  <!ELEMENT actions (action)+>\n"
    "  <!ELEMENT name (#PCDATA)>\n"
    "  <!ATTLIST name xml:lang CDATA #IMPLIED>\n"
    "]>\n"
    "<actions>\n"
    "\n"
    "  <action>\n"
    "    <icon>utilities-terminal</icon>\n"
    "    <patterns>*</patterns>\n"
    "    <name>Open Terminal Here</name>\n"
    "    <name xml:lang=\"de\">Terminal hier öffnen</name>\n"
    "    <command>exo-open --working-directory %f --launch TerminalEmulator</command>\n"
    "    <startup-notify/>\n"
    "    <directories/>\n"
    "  </action>\n"
    "\n"
    "</actions>\n";

// An old entry of Tarn's, written for a starter elsewhere.
const std::string kOldEntry =
    "<action>\n"
    "\t<icon>tarn</icon>\n"
    "\t<name>Encrypt with Tarn</name>\n"
    "\t<unique-id>tarn-encrypt</unique-id>\n"
    "\t<command>'/usr/local/bin/tarn' --encrypt %f</command>\n"
    "</action>\n";

struct MergeCase {
    const char* what;
    std::string before;
    std::string after;  // Tarn's entries at @TARN@
};

void PrintTo(const MergeCase& c, std::ostream* out) {
    *out << c.what;
}

class MergeTable : public ::testing::TestWithParam<MergeCase> {};

// The second merge gets the first one's output, so it fails if entries just written are not
// recognised as Tarn's and are added twice.
TEST_P(MergeTable, KeepsTheRestAndPutsTheEntriesLast) {
    const ThunarActions merged = WithTarnActions(GetParam().before, kStarter);
    ASSERT_TRUE(merged.text) << merged.problem;
    const Split split = SplitOff(*merged.text);
    EXPECT_EQ(split.rest, GetParam().after);
    EXPECT_EQ(split.entries, kEntries);
    // Merging again changes nothing.
    EXPECT_EQ(WithTarnActions(*merged.text, kStarter).text, merged.text);
}

// Cuts at the last closing tag and drops the newline after it too, so callers add both back behind
// the marker.
std::string WithoutLastLine(const std::string& text) {
    return text.substr(0, text.rfind("</actions>"));
}

// Cases are named by index because a test name may hold only letters, digits and underscores. The
// action called Encrypt with Tarn but with id 12-1 stays, as its name alone does not make it
// Tarn's. A closing tag on the same line as the last action gets a newline before the entries, and
// a self-closed actions element is opened into two tags.
INSTANTIATE_TEST_SUITE_P(
    Lists, MergeTable,
    ::testing::Values(
        MergeCase{"none", "",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n@TARN@</actions>\n"},
        MergeCase{"the system's, with its type declaration and translations", kSystemList,
                  WithoutLastLine(kSystemList) + "@TARN@</actions>\n"},
        MergeCase{"the user's, with comments, CDATA, entities and a copy of Tarn's own",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                  "<actions><!-- <action><unique-id>tarn-x</unique-id></action> -->\r\n"
                  "<action><name>Encrypt with Tarn</name><unique-id>12-1</unique-id>"
                  "<command><![CDATA[my-tool --a <b> %f]]></command></action>\r\n"
                  "<action><name>Mine &amp; yours</name><command>a &lt; b</command>"
                  "</action></actions>",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                  "<actions><!-- <action><unique-id>tarn-x</unique-id></action> -->\r\n"
                  "<action><name>Encrypt with Tarn</name><unique-id>12-1</unique-id>"
                  "<command><![CDATA[my-tool --a <b> %f]]></command></action>\r\n"
                  "<action><name>Mine &amp; yours</name><command>a &lt; b</command>"
                  "</action>\n@TARN@</actions>"},
        MergeCase{"one holding Tarn's old entries among the user's",
                  "<actions>\n" + kOldEntry +
                      "  <action><name>Mine</name><unique-id>1-1</unique-id></action>\n"
                      "\t" +
                      kOldEntry + "</actions>\n",
                  "<actions>\n"
                  "  <action><name>Mine</name><unique-id>1-1</unique-id></action>\n"
                  "@TARN@</actions>\n"},
        MergeCase{"one whose end is indented", "<actions>\n  <action/>\n  </actions>",
                  "<actions>\n  <action/>\n@TARN@  </actions>"},
        MergeCase{"an empty one", "<?xml version=\"1.0\"?>\n<actions />\n",
                  "<?xml version=\"1.0\"?>\n<actions >\n@TARN@</actions>\n"}),
    [](const auto& param) { return std::to_string(param.index); });

// Thunar shows each entry in the user's language, as its own entries are laid out: the English
// name and description, then one element of each in every language of the catalogues.
TEST(ThunarActions, EachEntryIsNamedAndDescribedInEveryLanguage) {
    const std::string text = *WithTarnActions("", kStarter).text;
    const std::size_t wipe = text.find("<unique-id>tarn-wipe</unique-id>");
    ASSERT_NE(wipe, std::string::npos);
    // The id stands after the names, so the search goes back to the start of its action. The text
    // is taken to its end, which covers this one entry only because the wipe entry is the last;
    // another after it could satisfy the checks in its place.
    const std::string entry = text.substr(text.rfind("<action>", wipe));
    std::string languages = TARN_LANGUAGES;
    // With "de ja", at is 0 and next 2, giving de; then 3 and 5, giving ja; then at is 6, past the
    // end, and the loop stops. The min turns a search that finds no further blank into the end of
    // the text.
    for (std::size_t at = 0, next = 0; at < languages.size(); at = next + 1) {
        next = std::min(languages.find(' ', at), languages.size());
        const std::string language = languages.substr(at, next - at);
        SCOPED_TRACE(language);
        for (const char* element : {"name", "description"}) {
            const std::string open =
                std::string("\t<") + element + " xml:lang=\"" + language + "\">";
            EXPECT_NE(entry.find(open), std::string::npos) << element;
        }
    }
    EXPECT_NE(entry.find("\t<name xml:lang=\"de\">Mit Tarn sicher löschen</name>\n"),
              std::string::npos);
    EXPECT_NE(entry.find("\t<name xml:lang=\"ja\">Tarn で抹消</name>\n"), std::string::npos);
    EXPECT_NE(entry.find("\t<description>Wipe Out a File, with this file chosen</description>\n"
                         "\t<description xml:lang=\"de\">"),
              std::string::npos);
}

struct RefusedCase {
    std::string text;
    std::string problem;
};

// Problems are compared whole, positions included, because the program puts them into its message
// to the user.
TEST(ThunarActions, RefusesWhatIsNoListOfActions) {
    const RefusedCase cases[] = {
        {"<actions>\xff</actions>", "it is not UTF-8 text"},
        {"<actions>\n<action>\n</actions>\n",
         "line 3, column 11: Opening and ending tag mismatch."},
        {"<?xml version=\"1.0\"?>\n", "line 2, column 1: Premature end of document."},
        {"<config><action/></config>", "its outermost element is <config>, not <actions>"},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.text);
        const ThunarActions merged = WithTarnActions(c.text, kStarter);
        EXPECT_EQ(merged.text, std::nullopt);
        EXPECT_EQ(merged.problem, c.problem);
    }
}

// A single quote cannot stand inside single quotes, so it is written as close, escaped quote, open
// again. A percent sign is doubled because Thunar expands % before the shell sees the line. The
// test then plays both steps to see that the shell gets the starter back unchanged.
TEST(ThunarActions, TheCommandNamesTheStarterAsOneWordForThunarsShell) {
    const struct {
        std::string starter;
        std::string command;
    } cases[] = {
        {"/usr/bin/tarn", "'/usr/bin/tarn' --sign %f"},
        {"/opt/it's here/tarn", "'/opt/it'\\''s here/tarn' --sign %f"},
        {"/opt/100% $HOME `x`/tarn", "'/opt/100%% $HOME `x`/tarn' --sign %f"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.starter);
        const std::string command = ThunarCommand(c.starter, "--sign");
        EXPECT_EQ(command, c.command);
        // Thunar turns %% into % and %f into the file quoted, and runs the line with sh.
        std::string line = std::regex_replace(command, std::regex("%%"), "%");
        line = std::regex_replace(line, std::regex("%f"), "'-my file'");
        // The words become the shell's arguments and printf repeats its format for each, so the
        // brackets show where a word ends. A starter split at a blank would add a pair of
        // brackets.
        const auto run = testing::RunProgram(
            {"/bin/sh", "-c", "set -- " + line + "; printf '[%s]' \"$@\""}, "/");
        EXPECT_EQ(run.output, "[" + c.starter + "][--sign][-my file]");
    }
}

// The program on a home of its own, as `tarn --add-file-manager-actions` runs it.
class ThunarActionsProgram : public ::testing::Test {
  protected:
    // An empty XDG_CONFIG_HOME counts as unset, so the program falls back to .config under HOME,
    // which is where File() looks.
    testing::ProgramRun Add(const std::vector<std::string>& words = {TARN_THUNAR_ACTIONS,
                                                                     kStarter}) {
        return testing::RunProgram(words, dir_.path(),
                                   {{"HOME", (dir_ / "home").string()},
                                    {"XDG_CONFIG_HOME", ""},
                                    {"XDG_CONFIG_DIRS", system_}});
    }
    fs::path File() const { return dir_ / "home/.config/Thunar/uca.xml"; }

    // Must stay above system_, whose initialiser uses it; members are set up in the order they are
    // declared.
    testing::TempDir dir_;
    // The tests do not create the first folder, so a list in xdg is found only if the search goes
    // on past a missing one.
    std::string system_ = (dir_ / "none").string() + ":" + (dir_ / "xdg").string();
};

TEST_F(ThunarActionsProgram, WithoutAFileOfItsOwnTheUserKeepsTheSystemsActions) {
    fs::create_directories(dir_ / "xdg/Thunar");
    testing::WriteFile(dir_ / "xdg/Thunar/uca.xml", kSystemList);
    const auto run = Add();
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(
        run.output,
        "Encrypt, Decrypt, Sign and Wipe Out with Tarn are in Thunar's menu of a file, from " +
            File().string() +
            ".\nA Thunar that runs shows them once it is started again (thunar -q ends "
            "it).\n");
    const Split split = SplitOff(testing::ReadFile(File()));
    EXPECT_EQ(split.rest, WithoutLastLine(kSystemList) + "@TARN@</actions>\n");
    EXPECT_EQ(split.entries, kEntries);
    // With --noout a well-formed file prints nothing, so any output is a complaint.
    const auto checked = testing::RunProgram({"/usr/bin/xmllint", "--noout", File().string()}, "/");
    EXPECT_TRUE(checked.exitCode == 0 && checked.output.empty()) << checked.output;
    EXPECT_EQ(testing::ReadFile(dir_ / "xdg/Thunar/uca.xml"), kSystemList);
}

TEST_F(ThunarActionsProgram, ALinkStaysALinkAndItsFileKeepsItsMode) {
    fs::create_directories(File().parent_path());
    testing::WriteFile(dir_ / "kept.xml", "<actions>\n</actions>\n");
    ::chmod((dir_ / "kept.xml").c_str(), 0640);
    // Putting a new file in place of this name would turn the link into a plain file and leave
    // kept.xml without the entries.
    fs::create_symlink(dir_ / "kept.xml", File());
    const auto run = Add();
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(fs::is_symlink(File()));
    EXPECT_EQ(SplitOff(testing::ReadFile(dir_ / "kept.xml")).rest, "<actions>\n@TARN@</actions>\n");
    EXPECT_EQ(fs::status(dir_ / "kept.xml").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(ThunarActionsProgram, AFileItCannotReadIsLeftAsItWas) {
    fs::create_directories(File().parent_path());
    const std::string broken = "<actions>\n<action>\n";
    testing::WriteFile(File(), broken);
    const auto run = Add();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, "tarn: " + File().string() +
                              " cannot be read as Thunar's custom actions (line 3, column 1: "
                              "Premature end of document.), so it was left as it was.\n");
    EXPECT_EQ(testing::ReadFile(File()), broken);
}

TEST_F(ThunarActionsProgram, TheStarterAddsEntriesThatRunItself) {
    const auto run = Add({TARN_START_PATH, "--add-file-manager-actions"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Split split = SplitOff(testing::ReadFile(File()));
    // Stops the test if an entry is missing, since entries[0] is read next.
    ASSERT_EQ(split.entries.size(), 4u) << split.rest;
    // The path is expected with its links resolved and nothing in it escaped, so this holds for a
    // build path without single quotes or percent signs.
    EXPECT_EQ(split.entries[0].second,
              "'" + fs::canonical(TARN_START_PATH).string() + "' --encrypt %f");
}

}  // namespace
}  // namespace tarn
