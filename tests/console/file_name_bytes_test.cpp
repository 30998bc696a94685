// SPDX-License-Identifier: GPL-3.0-or-later
// A file name that is not UTF-8, in a folder whose name is not UTF-8 either, reaches PGP and the
// wipe utility as its own bytes: started by the console starter, run by the console host.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "invocation/file_commands.h"
#include "invocation/launcher_script.h"
#include "platform/console_starter.h"
#include "recording.h"
#include "support/temp_dir.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using testing::ReadRecords;
using testing::Recorded;

const std::string kConsole = TARN_CONSOLE_PATH;
const std::string kRecorder = TARN_RECORDER_PATH;
const std::string kWipeUtility = TARN_SDEL_PATH;

const std::string kLatin1Name = "r\xe9sum\xe9.txt";
const std::string kLatin1Twin = "r\xef\xbf\xbdsum\xef\xbf\xbd.txt";  // U+FFFD twice

bool Eventually(const std::function<bool()>& done) {
    for (int i = 0; i < 400; ++i) {
        if (done()) {
            return true;
        }
        ::usleep(25'000);
    }
    return false;
}

// Tarn's own folder with the recorder standing in for PGP and the real wipe utility, a files'
// folder, both named in bytes that are not UTF-8, and a terminal that only runs what it is given.
class NameBytesFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directory(own);
        fs::create_directory(files);
        ASSERT_EQ(WriteLauncherScript(kRecorder, own), std::nullopt);
        fs::create_symlink(kWipeUtility, own / kWipeUtilityName);
        // TERMINAL -T TITLE -e HOST WORDS...: the host runs with no one to close its window, and
        // the user answers "y" to whatever is asked.
        testing::WriteFile(terminal, "#!/bin/sh\nshift 3\necho y | \"$@\" >>\"" +
                                         (root / "console.log").string() + "\" 2>&1\n");
        fs::permissions(terminal, fs::perms::owner_all);
        ::setenv("DISPLAY", ":0", 1);
        ::setenv("TARN_RECORD", record.c_str(), 1);
    }

    void TearDown() override {
        ::unsetenv("TARN_RECORD");
        ::unsetenv("DISPLAY");
    }

    void WriteBoth() {
        for (const std::string& name : {kLatin1Name, kLatin1Twin}) {
            testing::WriteFile(files / name, "content of " + name);
        }
    }

    CommandContext context() const { return {own.string(), PathStyle::Posix}; }

    testing::TempDir root;
    const fs::path own = root / "own\xfe";
    const fs::path files = root / "caf\xe9 \xff";
    const fs::path terminal = root / "terminal";
    const fs::path record = root / "record";
    ConsoleStarter starter{{kConsole, {terminal.string()}}};
};

TEST_F(NameBytesFixture, PgpGetsTheNamesOwnBytesInItsOwnFolder) {
    WriteBoth();
    for (const std::string& name : {kLatin1Name, kLatin1Twin}) {
        const std::string full = (files / name).string();
        const struct {
            Outcome<CommandLine> command;
            std::vector<std::string> args;
        } cases[] = {
            {BuildEncryptCommand({.fileName = full, .userIds = "Bob"}, context()),
             {"+VERBOSE=0", "-E", name, "Bob"}},
            {BuildDecryptCommand({.fileName = full}, context()), {"+VERBOSE=0", name}},
            {BuildSignCommand({.fileName = full, .separate = true}, context()),
             {"+VERBOSE=0", "-SB", name}},
            {BuildAddKeyCommand({.fileName = full}, context()), {"+VERBOSE=0", "-KA", name}},
        };
        for (const auto& c : cases) {
            ASSERT_TRUE(c.command);
            SCOPED_TRACE(c.command.value->text);
            fs::remove(record);
            ASSERT_TRUE(starter.Start(*c.command.value));
            ASSERT_TRUE(Eventually([&] { return !ReadRecords(record).empty(); }))
                << testing::ReadFile(root / "console.log");
            const std::vector<Recorded> runs = ReadRecords(record);
            ASSERT_EQ(runs.size(), 1u);
            EXPECT_EQ(runs[0].cwd, files.string());
            EXPECT_EQ(runs[0].args, c.args);
        }
    }
}

TEST_F(NameBytesFixture, TheWipeUtilityWipesTheNamedFileAndNotItsTwin) {
    const struct {
        std::string wiped;
        std::string kept;
    } cases[] = {{kLatin1Name, kLatin1Twin}, {kLatin1Twin, kLatin1Name}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wiped);
        WriteBoth();
        const auto command = BuildWipeCommand({.fileName = (files / c.wiped).string()}, context());
        ASSERT_TRUE(command);
        ASSERT_TRUE(starter.Start(*command.value));
        EXPECT_TRUE(Eventually([&] { return !fs::exists(files / c.wiped); }))
            << testing::ReadFile(root / "console.log");
        EXPECT_EQ(testing::ReadFile(files / c.kept), "content of " + c.kept);
    }
}

}  // namespace
}  // namespace tarn
