// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop_entry.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

TEST(ReadDesktopEntry, ExecSplitsIntoWordsByTheDesktopEntryRules) {
    const struct {
        const char* name;
        const char* exec;
        std::vector<std::string> words;
    } cases[] = {
        {"file codes left out", "vim %F", {"vim"}},
        {"every kind of file code", "edit %f %u %U --x", {"edit", "--x"}},
        {"a file code inside a word", "edit --file=%f", {"edit", "--file="}},
        {"blanks and tabs between words", "  edit \t --a  ", {"edit", "--a"}},
        {"quotes group and go", R"("/opt/My Edit/edit" "a b"c)", {"/opt/My Edit/edit", "a bc"}},
        {"an empty quoted word stays", R"(edit "" x)", {"edit", "", "x"}},
        // The value's own escapes come first: \\ is one backslash for the quoting rule.
        {"escapes inside quotes",
         R"(edit "say \\"hi\\" \\$HOME \\`x\\` \\\\ \\n")",
         {"edit", R"(say "hi" $HOME `x` \ \n)"}},
        {"a backslash outside quotes is kept", R"(edit a\\b)", {"edit", R"(a\b)"}},
        {"the value's \\s is a blank", R"(edit\s--a)", {"edit", "--a"}},
        {"%% and the entry's own codes",
         "edit 100%% %c %k %i",
         {"edit", "100%", "My Editor", "/apps/edit.desktop", "--icon", "accessories-editor"}},
        {"deprecated codes expand to nothing", "edit %d %D %n %N %v %m", {"edit"}},
        {"no shell: its characters are plain",
         "edit ;rm -rf ~ $(x) |y",
         {"edit", ";rm", "-rf", "~", "$(x)", "|y"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Name and Icon are filled in because %c and %i expand to them, as %k does to the path
        // passed below. The name arrives as the single word "My Editor" despite its blank, so
        // expanded text is not split again; %i makes two words, --icon and the icon's name.
        const std::string text = std::string(
                                     "[Desktop Entry]\nType=Application\nName=My Editor\n"
                                     "Icon=accessories-editor\nExec=") +
                                 c.exec + "\n";
        EXPECT_EQ(ReadDesktopEntry(text, "/apps/edit.desktop"),
                  (DesktopEntryCommand{c.words, false}));
    }
}

TEST(ReadDesktopEntry, OnlyTheEntryGroupOfAnApplicationThatIsShown) {
    // The group rows work both ways: Type=Application under [Other] does not make up for its
    // absence from the entry's own group, and Terminal=true under the action group leaves the flag
    // false. The first row also has CRLF line ends and blanks around an equals sign, none of which
    // may reach the result.
    const struct {
        const char* name;
        const char* text;
        // Unset where the text yields no command, which includes an Exec of %F alone: once the
        // code is dropped, no word is left to run.
        std::optional<DesktopEntryCommand> command;
    } cases[] = {
        {"a console program",
         "# comment\r\n[Desktop Entry]\r\nName[fr]=Vim\r\nType = Application\r\nExec=vim %F\r\n"
         "Terminal=true\r\n",
         DesktopEntryCommand{{"vim"}, true}},
        {"other groups and localised keys left out",
         "[Desktop Entry]\nExec[de]=falsch\nType=Application\nExec=edit\n"
         "[Desktop Action new]\nExec=edit --new\nTerminal=true\n",
         DesktopEntryCommand{{"edit"}, false}},
        {"keys of a group before the entry do not count",
         "[Other]\nExec=other\nType=Application\n[Desktop Entry]\nExec=edit\n", std::nullopt},
        {"hidden", "[Desktop Entry]\nType=Application\nExec=edit\nHidden=true\n", std::nullopt},
        {"a link", "[Desktop Entry]\nType=Link\nExec=edit\n", std::nullopt},
        {"no Exec", "[Desktop Entry]\nType=Application\nDBusActivatable=true\n", std::nullopt},
        {"an unclosed quote", "[Desktop Entry]\nType=Application\nExec=\"edit --a\n", std::nullopt},
        {"a code the rules do not name", "[Desktop Entry]\nType=Application\nExec=edit %x\n",
         std::nullopt},
        {"a % at the end", "[Desktop Entry]\nType=Application\nExec=edit %\n", std::nullopt},
        {"only file codes", "[Desktop Entry]\nType=Application\nExec=%F\n", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadDesktopEntry(c.text, "/apps/edit.desktop"), c.command);
    }
}

}  // namespace
}  // namespace tarn
