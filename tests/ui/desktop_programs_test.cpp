// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop_programs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <mutex>
#include <utility>
#include <vector>

#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;

// How xterm is started for a program of the terminal kind.
std::vector<std::string> InXterm(const std::string& xterm, const std::string& title,
                                 std::vector<std::string> words) {
    // -e has to be the last option, because xterm takes everything after it as the program to run
    // and its arguments. For nano the command ends in -title, "Text editor", -e and the path of
    // nano.
    std::vector<std::string> argv = {xterm, "-fa", "Monospace", "-fs", "10", "-title", title, "-e"};
    argv.insert(argv.end(), words.begin(), words.end());
    return argv;
}

// A machine made of folders: programs are executable files in bin/, pages in help/.
class DesktopProgramsTest : public ::testing::Test {
  protected:
    // Puts a stub into the one folder Lookup searches for programs and returns its full path, the
    // form in which Command is expected to give it. Stubs stay for the rest of the test, so the
    // order of the calls matters.
    std::string Install(const char* name) {
        fs::create_directories(root / "bin");
        testing::WriteFile(root / "bin" / name, "#!/bin/sh\n");
        // Writing the file does not make it executable, so the permission is set separately.
        fs::permissions(root / "bin" / name, fs::perms::owner_all);
        return (root / "bin" / name).string();
    }

    // Creates a help page and returns its path. A test that checks for a missing page has to do so
    // before this call.
    std::string Page(const char* name) {
        fs::create_directories(root / "help");
        testing::WriteFile(root / "help" / name, "<html></html>");
        return (root / "help" / name).string();
    }

    DesktopLookup Lookup() const {
        // The order is that of the lookup's fields: program folders, help folder, the HTML manual
        // of GnuPG, its man page, and the folders of desktop entries with the user's own before
        // the shared one. None of these paths has to exist.
        return {{root / "bin"},
                root / "help",
                {root / "doc" / "index.html"},
                root / "gpg.1.gz",
                {root / "own" / "applications", root / "shared" / "applications"}};
    }

    // Works out the command without starting anything; the tests that really run a program go
    // through SystemDesktopStarter.
    std::vector<std::string> Command(DesktopProgram program) const {
        return DesktopCommand(program, Lookup());
    }

    // GoogleTest makes a new fixture object for each test, so nothing installed in one test is
    // found in another.
    testing::TempDir root;
};

TEST_F(DesktopProgramsTest, NothingInstalledGivesNothingToStart) {
    for (const auto program :
         {DesktopProgram::TextEditor, DesktopProgram::WordProcessor, DesktopProgram::TarnHelp,
          DesktopProgram::PgpGuide, DesktopProgram::GnuPgManual}) {
        EXPECT_TRUE(Command(program).empty());
        // Nothing is tried, so nothing fails to start.
        SystemDesktopStarter starter({}, [this] { return Lookup(); });
        ::testing::internal::CaptureStderr();
        // Start reports by its result that there was no command, and standard error must stay
        // empty.
        EXPECT_FALSE(starter.Start(program));
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    }
}

TEST_F(DesktopProgramsTest, ATerminalAloneIsNoEditor) {
    Install("xterm");
    EXPECT_TRUE(Command(DesktopProgram::TextEditor).empty());
    EXPECT_TRUE(Command(DesktopProgram::WordProcessor).empty());
}

TEST_F(DesktopProgramsTest, EditorsAreTakenInOrderOfPreferenceAndNanoNeedsATerminal) {
    const std::string nano = Install("nano");
    // nano draws in a terminal, so without xterm it counts as not available.
    EXPECT_TRUE(Command(DesktopProgram::TextEditor).empty());
    const std::string xterm = Install("xterm");
    EXPECT_EQ(Command(DesktopProgram::TextEditor), InXterm(xterm, "Text editor", {nano}));
    Install("leafpad");
    const std::string gedit = Install("gedit");
    // leafpad was installed first, but gedit ranks higher. It needs no terminal, so its path is
    // the whole command.
    EXPECT_EQ(Command(DesktopProgram::TextEditor), std::vector<std::string>{gedit});
    // With no word processor installed, the text editor serves instead, until libreoffice is
    // there.
    EXPECT_EQ(Command(DesktopProgram::WordProcessor), std::vector<std::string>{gedit});
    const std::string office = Install("libreoffice");
    EXPECT_EQ(Command(DesktopProgram::WordProcessor),
              (std::vector<std::string>{office, "--writer"}));
}

// Installed from the least wanted up, each program found is taken over every one before it.
TEST_F(DesktopProgramsTest, EveryEditorAndViewerIsFoundAndTheMoreWantedOneIsTaken) {
    const struct {
        DesktopProgram program;
        std::vector<const char*> leastWantedFirst;
    } cases[] = {
        {DesktopProgram::TextEditor,
         {"geany", "leafpad", "featherpad", "pluma", "xed", "kwrite", "kate", "gnome-text-editor",
          "gedit", "mousepad"}},
        {DesktopProgram::TarnHelp,
         {"chromium", "firefox", "firefox-esr", "x-www-browser", "xdg-open"}},
    };
    const std::string page = Page("tarn.html");
    for (const auto& c : cases) {
        // Earlier stubs are not removed. The first name shows that a program is found on its own,
        // and each later one must win over all those before it: leafpad over geany, then
        // featherpad over leafpad.
        for (const char* name : c.leastWantedFirst) {
            SCOPED_TRACE(name);
            const std::string installed = Install(name);
            std::vector<std::string> expected = {installed};
            // A viewer is given the page to open, while an editor starts with no file.
            if (c.program == DesktopProgram::TarnHelp) {
                expected.push_back(page);
            }
            EXPECT_EQ(Command(c.program), expected);
        }
    }
}

TEST_F(DesktopProgramsTest, WithoutAnEditorOfTheListTheDesktopsDefaultForTextThenSensibleEditor) {
    // The desktop's answer comes from the real xdg-mime, reading this test's own folders.
    const ScopedEnv config("XDG_CONFIG_HOME", (root / "config").c_str());
    // A folder that does not exist, so the machine's own system-wide defaults cannot decide the
    // answer.
    const ScopedEnv configs("XDG_CONFIG_DIRS", (root / "no-such-folder").c_str());
    const ScopedEnv data("XDG_DATA_HOME", (root / "own").c_str());
    const ScopedEnv datas("XDG_DATA_DIRS", (root / "shared").c_str());
    // Unset, because xdg-mime also reads defaults meant for the desktop named here.
    const ScopedEnv desktop("XDG_CURRENT_DESKTOP", nullptr);
    fs::create_directories(root / "bin");
    // A link to the real tool, since Lookup searches only this bin folder.
    fs::create_symlink("/usr/bin/xdg-mime", root / "bin" / "xdg-mime");
    const std::string xterm = Install("xterm");
    const std::string sensible = Install("sensible-editor");
    // Present in every case but never expected: both the desktop's default and sensible-editor
    // come before it.
    Install("nano");
    const std::string vim = Install("vim");
    const std::string notes = Install("notes");
    // xdg-mime passes over an entry whose program it does not find on PATH.
    const std::string path = (root / "bin").string() + ":" + std::getenv("PATH");
    // The test's bin folder comes first, and the old PATH stays behind it for the system tools
    // xdg-mime calls. This is also how the case with true gets past xdg-mime.
    const ScopedEnv programs("PATH", path.c_str());
    const struct {
        const char* name;
        const char* folder;  // where the default's entry is, "" for no default
        std::string entry;
        std::vector<std::string> expected;
    } cases[] = {
        {"a console editor, in a terminal", "own",
         "[Desktop Entry]\nType=Application\nName=Vim\nExec=vim %F\nTerminal=true\n",
         InXterm(xterm, "Text editor", {vim})},
        {"a graphical one, with its words; from the shared folder",
         "shared",
         "[Desktop Entry]\nType=Application\nName=Notes\nExec=notes --new %U\n",
         {notes, "--new"}},
        {"the user's own entry before the shared one",
         "own",
         "[Desktop Entry]\nType=Application\nName=Notes\nExec=" + notes + " --own\n",
         {notes, "--own"}},
        // xdg-mime finds it on PATH, but Tarn looks only where it looks for every program.
        {"a default whose program is not on the search path", "own",
         "[Desktop Entry]\nType=Application\nName=True\nExec=true %F\n",
         InXterm(xterm, "Text editor", {sensible})},
        {"a default whose entry is hidden", "own",
         "[Desktop Entry]\nType=Application\nName=Vim\nExec=vim\nHidden=true\n",
         InXterm(xterm, "Text editor", {sensible})},
        {"no default", "", "", InXterm(xterm, "Text editor", {sensible})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A default or an entry left from the case before could otherwise decide this one.
        fs::remove_all(root / "config");
        fs::remove_all(root / "own");
        fs::remove_all(root / "shared");
        // The case without a default writes nothing, so only sensible-editor is left to be taken.
        if (*c.folder != '\0') {
            fs::create_directories(root / "config");
            // This is the file in which a desktop records default programs; it ties text/plain to
            // the entry written below.
            testing::WriteFile(root / "config" / "mimeapps.list",
                               "[Default Applications]\ntext/plain=tarn-test-editor.desktop\n");
            // Below the user's own entry, one of the same name that must not be taken.
            for (const char* folder : {"own", "shared"}) {
                fs::create_directories(root / folder / "applications");
            }
            testing::WriteFile(root / c.folder / "applications" / "tarn-test-editor.desktop",
                               c.entry);
            if (std::string(c.folder) == "own") {
                // If the shared entry were read first, the command would carry --wrong-one and the
                // comparison would fail.
                testing::WriteFile(
                    root / "shared" / "applications" / "tarn-test-editor.desktop",
                    "[Desktop Entry]\nType=Application\nName=X\nExec=" + vim + " --wrong-one\n");
            }
        }
        // Placeholders for files are dropped and other words kept: "notes --new %U" becomes notes
        // and --new. An entry with Terminal=true is wrapped in xterm.
        EXPECT_EQ(Command(DesktopProgram::TextEditor), c.expected);
    }
    // An editor of the list still comes first.
    const std::string mousepad = Install("mousepad");
    EXPECT_EQ(Command(DesktopProgram::TextEditor), std::vector<std::string>{mousepad});
}

TEST(SystemDesktopLookup, DesktopEntriesComeFromTheXdgDataFoldersTheUsersFirst) {
    const struct {
        const char* name;
        const char* home;
        const char* own;
        const char* shared;
        std::vector<fs::path> folders;
    } cases[] = {
        {"as set",
         "/home/u",
         "/data/u",
         "/a:/b",
         {"/data/u/applications", "/a/applications", "/b/applications"}},
        {"the defaults",
         "/home/u",
         nullptr,
         nullptr,
         {"/home/u/.local/share/applications", "/usr/local/share/applications",
          "/usr/share/applications"}},
        {"empty ones count as unset",
         "/home/u",
         "",
         "",
         {"/home/u/.local/share/applications", "/usr/local/share/applications",
          "/usr/share/applications"}},
        {"relative folders are left out",
         "/home/u",
         "data",
         "share:/b:",
         {"/home/u/.local/share/applications", "/b/applications"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnv home("HOME", c.home);
        const ScopedEnv own("XDG_DATA_HOME", c.own);
        const ScopedEnv shared("XDG_DATA_DIRS", c.shared);
        // Each folder gets /applications added. In the last case the relative "data" gives way to
        // the default under HOME, while "share:/b:" loses its relative and its empty part and
        // keeps /b alone, without the shared defaults.
        EXPECT_EQ(SystemDesktopLookup().applicationFolders, c.folders);
    }
}

TEST_F(DesktopProgramsTest, HelpPagesOpenInTheViewerWhenBothExist) {
    const std::string page = Page("tarn.html");
    // The page exists, but there is nothing to open it with.
    EXPECT_TRUE(Command(DesktopProgram::TarnHelp).empty());
    const std::string browser = Install("x-www-browser");
    EXPECT_EQ(Command(DesktopProgram::TarnHelp), (std::vector<std::string>{browser, page}));
    const std::string open = Install("xdg-open");
    EXPECT_EQ(Command(DesktopProgram::TarnHelp), (std::vector<std::string>{open, page}));
    // Each page is looked for by itself, so having tarn.html does not make the guide available.
    EXPECT_TRUE(Command(DesktopProgram::PgpGuide).empty());
    EXPECT_EQ(Command(DesktopProgram::PgpGuide),
              (std::vector<std::string>{open, Page("pgp-command-lines.html")}));
}

TEST_F(DesktopProgramsTest, GnuPgManualIsItsHtmlElseItsManPageInATerminal) {
    const std::string open = Install("xdg-open");
    const std::string man = Install("man");
    const std::string xterm = Install("xterm");
    // Viewer, man and terminal are all there, but neither form of the manual is.
    EXPECT_TRUE(Command(DesktopProgram::GnuPgManual).empty());
    // An empty file is enough, since only its presence counts. The man command is given the name
    // gpg, not this path.
    testing::WriteFile(root / "gpg.1.gz", "");
    EXPECT_EQ(Command(DesktopProgram::GnuPgManual), InXterm(xterm, "GnuPG manual", {man, "gpg"}));
    fs::create_directories(root / "doc");
    testing::WriteFile(root / "doc" / "index.html", "");
    // Now that both forms exist, the HTML one is taken, and no terminal is needed.
    EXPECT_EQ(Command(DesktopProgram::GnuPgManual),
              (std::vector<std::string>{open, (root / "doc" / "index.html").string()}));
}

TEST_F(DesktopProgramsTest, TheOpenersExitStatusSaysWhetherThePageShowed) {
    Page("tarn.html");
    Install("xdg-open");
    const struct {
        const char* opener;
        int status;
    } cases[] = {{"exit 0", 0}, {"exit 3", 3}, {"echo 'no method available' >&2; exit 4", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opener);
        // Replaces the stub with a script that ends with the status under test.
        testing::WriteFile(root / "bin" / "xdg-open", std::string("#!/bin/sh\n") + c.opener);
        fs::permissions(root / "bin" / "xdg-open", fs::perms::owner_all);
        // Made anew for each case, because a promise can be set only once. Declared before the
        // starter, it is also destroyed after it, so the callback's reference holds for as long as
        // the starter lives.
        std::promise<std::pair<DesktopProgram, int>> ended;
        SystemDesktopStarter starter(
            [&](DesktopProgram program, int status) {
                ended.set_value({program, status});
            },
            [this] { return Lookup(); });
        ASSERT_TRUE(starter.Start(DesktopProgram::TarnHelp));
        // The opener may already have ended by now; the promise keeps the value until it is asked
        // for.
        auto result = ended.get_future();
        // Stops the test after 30 seconds without an answer, as get() would otherwise wait without
        // end.
        ASSERT_EQ(result.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        EXPECT_EQ(result.get(), std::make_pair(DesktopProgram::TarnHelp, c.status));
    }
}

// Only the opener's end is told: an editor that ends with a failure status said so itself.
TEST_F(DesktopProgramsTest, OnlyTheOpenersEndIsTold) {
    Page("tarn.html");
    // The editor fails at once; the opener ends later, once the editor has.
    Install("mousepad");
    // Leaves a marker file before failing, which tells the opener's script that the editor has
    // run.
    testing::WriteFile(root / "bin" / "mousepad",
                       "#!/bin/sh\n: > '" + (root / "edited").string() + "'\nexit 3\n");
    Install("xdg-open");
    // Waits for the marker and then half a second more, so that a wrongly told end of the editor
    // would have time to arrive before the opener's own.
    testing::WriteFile(root / "bin" / "xdg-open",
                       "#!/bin/sh\nwhile [ ! -e '" + (root / "edited").string() +
                           "' ]; do sleep 0.05; done\nsleep 0.5\nexit 0\n");
    // The callback adds to the list and the test reads it, so both take this lock.
    std::mutex mutex;
    std::vector<std::pair<DesktopProgram, int>> told;
    std::promise<void> openerEnded;
    SystemDesktopStarter starter(
        [&](DesktopProgram program, int status) {
            const std::lock_guard lock(mutex);
            told.emplace_back(program, status);
            // Only the opener's end releases the wait below. An editor's end would merely be added
            // to the list, where the final comparison finds it.
            if (program == DesktopProgram::TarnHelp) {
                openerEnded.set_value();
            }
        },
        [this] { return Lookup(); });
    // The editor has to start first: the opener's script loops until the marker exists, and if
    // this start fails, the assertion ends the test before the opener is run.
    ASSERT_TRUE(starter.Start(DesktopProgram::TextEditor));
    ASSERT_TRUE(starter.Start(DesktopProgram::TarnHelp));
    ASSERT_EQ(openerEnded.get_future().wait_for(std::chrono::seconds(30)),
              std::future_status::ready);
    {
        // The callback sets the promise while it still holds the lock, so taking it here also
        // waits for the callback to let go of the list.
        const std::lock_guard lock(mutex);
        // Exactly one entry: the editor's status 3 must be missing, not just come in a different
        // order.
        EXPECT_EQ(told,
                  (std::vector<std::pair<DesktopProgram, int>>{{DesktopProgram::TarnHelp, 0}}));
    }
}

}  // namespace
}  // namespace tarn
