// SPDX-License-Identifier: GPL-3.0-or-later
// The console programs in the user's language, as gettext and gpg beside them choose it: the
// question, its answer letter and the size's plural form of tarn-sdel, and tarn-console's own
// lines; English, today's texts, in every English and C locale.
#include <gtest/gtest.h>

#include <string>

#include "support/processes.h"
#include "support/temp_dir.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using testing::Answering;
using testing::TempDir;
using testing::WriteFile;

using Environment = std::map<std::string, std::string>;

// The locale a user of the language runs in; the tests run in C.UTF-8 otherwise.
Environment In(const char* locale, const char* language = "") {
    // LC_ALL outranks LANG and the other LC_ variables, so the locale given here decides alone.
    // gettext treats an empty LANGUAGE as unset, so the default leaves the choice to the locale,
    // while "fr" beside en_GB.UTF-8 asks for French.
    return {{"LC_ALL", locale}, {"LANGUAGE", language}};
}

// Each row wipes or keeps one small file and checks four things together: the size line with its
// question, the exit status, whether the file is still there, and the closing lines. An answer
// misread in one language therefore shows up in the file as well as in the text.
TEST(TarnSdelSpeaks, TheUsersLanguageWithItsOwnYesAndPlural) {
    // The rows pair a locale with an answer. German takes both its own "j" and "y", but "j" under
    // the C locale is a refusal, because gettext ignores LANGUAGE there. Russian offers only "y",
    // so "д" keeps the file. The sizes pick the plural form: in Russian 2 takes "байта" and 12
    // takes "байт".
    const struct {
        const char* name;
        Environment environment;
        // Its length in bytes is the size the question must name: "twelve bytes" is 12 long, "ab"
        // 2 and "x" 1.
        std::string content;
        const char* typed;
        std::string asked;  // what the console shows before the answer
        bool wiped;
        std::string refusal;  // the first words of the line when it is not wiped
    } cases[] = {
        {"English", In("en_US.UTF-8"), "x", "y\n",
         "Size: 1 byte\nIt cannot be brought back. Wipe it (y/N)? ", true, ""},
        {"C with LANGUAGE", In("C", "de"), "twelve bytes", "j\n",
         "Size: 12 bytes\nIt cannot be brought back. Wipe it (y/N)? ", false,
         "Not wiped: you did not answer \"y\""},
        {"German", In("de_DE.UTF-8"), "twelve bytes", "j\n",
         "Größe: 12 Byte\nSie lässt sich nicht wiederherstellen. Sicher löschen (j/N)? ", true, ""},
        {"German, answered as scripts do", In("de_DE.UTF-8"), "ab", "y\n",
         "Größe: 2 Byte\nSie lässt sich nicht wiederherstellen. Sicher löschen (j/N)? ", true, ""},
        {"German, no", In("de_DE.UTF-8"), "ab", "n\n",
         "Größe: 2 Byte\nSie lässt sich nicht wiederherstellen. Sicher löschen (j/N)? ", false,
         "Nicht gelöscht: Sie haben nicht mit \"j\" geantwortet"},
        {"French by LANGUAGE", In("en_GB.UTF-8", "fr"), "x", "o\n",
         "Taille : 1 octet\nIl ne pourra pas être récupéré. Le détruire (o/N) ? ", true, ""},
        {"Russian, a few", In("ru_RU.UTF-8"), "ab", "y\n",
         "Размер: 2 байта\nЕго нельзя будет восстановить. Стереть (y/N)? ", true, ""},
        {"Russian, many", In("ru_RU.UTF-8"), "twelve bytes", "д\n",
         "Размер: 12 байт\nЕго нельзя будет восстановить. Стереть (y/N)? ", false,
         "Не стёрт: вы не ответили «y»"},
        {"Japanese", In("ja_JP.UTF-8"), "ab", "y\n",
         "サイズ: 2 バイト\n元に戻すことはできません。抹消しますか? (y/N) ", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each row, so that neither a wiped nor a kept file carries over to the
        // next one.
        TempDir dir;
        WriteFile(dir / "letter.txt", c.content);
        const auto run = testing::RunProgram(Answering(c.typed, {TARN_SDEL_PATH, "letter.txt"}),
                                             dir.path(), c.environment);
        // Skips the first line of output, which is not compared. Without any newline, find gives
        // npos and adding 1 wraps to 0, so the comparison starts at the beginning and fails with
        // the output shown instead of throwing.
        const std::size_t size = run.output.find('\n') + 1;
        // The length is counted in bytes, as both strings are UTF-8, so the cut falls exactly
        // where the expected question ends; what follows it is checked further down.
        EXPECT_EQ(run.output.substr(size, c.asked.size()), c.asked) << run.output;
        EXPECT_EQ(run.exitCode, c.wiped ? 0 : 1) << run.output;
        EXPECT_EQ(fs::exists(dir / "letter.txt"), !c.wiped);
        // Rows that wipe leave the refusal empty, and an empty string is found in any output, so
        // the search says something only for a kept file.
        if (!c.wiped) {
            EXPECT_NE(run.output.find(c.refusal), std::string::npos) << run.output;
        }
        // The launcher script's closing lines stay as the script prints them.
        EXPECT_TRUE(run.output.ends_with(
            ".\nClick on the 'X' button or press ALT+F4 to close this window.\n"))
            << run.output;
    }
}

// Both runs are given a bare name, and the messages must show it with its full path.
TEST(TarnSdelSpeaks, TheLanguageOfTheRefusalAndTheWipe) {
    TempDir dir;
    fs::create_directory(dir / "folder");
    // No answer is piped in: the folder has to be turned down without one.
    const auto refused =
        testing::RunProgram({TARN_SDEL_PATH, "folder"}, dir.path(), In("de_DE.UTF-8"));
    EXPECT_NE(refused.output.find("Nicht gelöscht: \"" + (dir / "folder").string() +
                                  "\" ist ein Verzeichnis.\n"),
              std::string::npos)
        << refused.output;
    WriteFile(dir / "x", "abc");
    // The three bytes of "abc" must come back as the count in the Chinese message.
    const auto wiped =
        testing::RunProgram(Answering("y\n", {TARN_SDEL_PATH, "x"}), dir.path(), In("zh_CN.UTF-8"));
    EXPECT_NE(wiped.output.find("已彻底删除 \"" + (dir / "x").string() +
                                "\"：覆盖了 3 字节，然后重命名并删除。\n"),
              std::string::npos)
        << wiped.output;
}

// Today's English, byte for byte, wherever the environment asks for English or for none.
TEST(ConsoleProgramsSpeak, TodaysEnglishInEveryEnglishAndCLocale) {
    // One folder serves all the environments, since no run is expected to change it: "j" is not a
    // yes in English, so letter.txt outlives every pass.
    TempDir dir;
    WriteFile(dir / "TEST.BAT", "@echo off\r\necho\r\ngoto end\r\n/no/such/program\r\n");
    WriteFile(dir / "letter.txt", "twelve bytes");
    // LC_MESSAGES outranks LANG, so the German LANG must lose to it, and LANGUAGE=ja must have no
    // effect under the C locale.
    const Environment cases[] = {
        {{"LANG", "C"}},
        {{"LANG", "POSIX"}},
        {{"LC_ALL", "C.UTF-8"}},
        {{"LANG", "en_US.UTF-8"}},
        {{"LANG", "en_GB.UTF-8"}, {"LANGUAGE", "en_GB:en"}},
        {{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "en_US.UTF-8"}},
        {{"LC_ALL", "C"}, {"LANGUAGE", "ja"}},
    };
    for (const Environment& environment : cases) {
        // Names the failing environment by its variables, in the map's sorted order, such as
        // "LANG=en_GB.UTF-8 LANGUAGE=en_GB:en ".
        std::string trace;
        for (const auto& [name, value] : environment) {
            trace += name + "=" + value + " ";
        }
        SCOPED_TRACE(trace);
        const auto console = testing::RunProgram({TARN_CONSOLE_PATH, "TEST.BAT"}, dir.path(),
                                                 environment, std::chrono::seconds(20));
        // Compared through to the end of the output, so an extra line fails as well as a changed
        // one.
        EXPECT_EQ(console.output.substr(console.output.find('\n') + 1),
                  "ECHO is off.\n"
                  "tarn-console: TEST.BAT line 3 skipped: the command \"goto\" is not supported "
                  "here.\n"
                  "tarn-console: cannot start \"/no/such/program\": not found.\n");
        const auto sdel = testing::RunProgram(Answering("j\n", {TARN_SDEL_PATH, "letter.txt"}),
                                              dir.path(), environment);
        EXPECT_EQ(sdel.output.substr(sdel.output.find('\n') + 1),
                  "Size: 12 bytes\nIt cannot be brought back. Wipe it (y/N)? Not wiped: you did "
                  "not answer \"y\"; the file is as it was.\n.\nClick on the 'X' button or press "
                  "ALT+F4 to close this window.\n");
        EXPECT_TRUE(fs::exists(dir / "letter.txt"));
    }
}

// An installed helper lives in libexec/tarn/, two folders below share/, and finds its catalogue
// there as it does beside bin/ in a build.
TEST(TarnSdelSpeaks, InstalledInLibexecWithItsCatalogueInShare) {
    TempDir prefix;
    const fs::path program = fs::path(TARN_SDEL_PATH);
    const fs::path catalogue = fs::path("share") / "locale" / "de" / "LC_MESSAGES" / "tarn.mo";
    fs::create_directories(prefix / "libexec" / "tarn");
    fs::create_directories((prefix / catalogue).parent_path());
    fs::copy_file(program, prefix / "libexec" / "tarn" / "tarn-sdel");
    // Going up two levels from the program reaches the folder that holds share/ in the build; the
    // copy keeps the same path below the prefix.
    fs::copy_file(program.parent_path().parent_path() / catalogue, prefix / catalogue);
    // Run without a file name, the helper prints its usage line and exits with 2. gettext falls
    // back to the built-in text when it finds no catalogue, so a German line shows that one was
    // found.
    const auto run = testing::RunProgram({(prefix / "libexec" / "tarn" / "tarn-sdel").string()},
                                         prefix.path(), In("de_DE.UTF-8"));
    EXPECT_EQ(run.output, "Aufruf: tarn-sdel DATEI   (Einzelheiten: tarn-sdel --help)\n");
    EXPECT_EQ(run.exitCode, 2);
}

TEST(TarnConsoleSpeaks, TheUsersLanguage) {
    TempDir dir;
    WriteFile(dir / "TEST.BAT", "@echo off\r\necho\r\ngoto end\r\n/no/such/program\r\n");
    // Italian is asked for through LANGUAGE on top of C.UTF-8, which is expected to work there,
    // unlike under plain C.
    const struct {
        const char* name;
        Environment environment;
        std::string lines;
    } cases[] = {
        {"English", In("C.UTF-8"),
         "ECHO is off.\n"
         "tarn-console: TEST.BAT line 3 skipped: the command \"goto\" is not supported here.\n"
         "tarn-console: cannot start \"/no/such/program\": not found.\n"},
        {"German", In("de_DE.UTF-8"),
         "ECHO ist ausgeschaltet (OFF).\n"
         "tarn-console: TEST.BAT Zeile 3 übersprungen: der Befehl \"goto\" wird hier nicht "
         "unterstützt.\n"
         "tarn-console: \"/no/such/program\" kann nicht gestartet werden: nicht gefunden.\n"},
        {"Italian by LANGUAGE", In("C.UTF-8", "it"),
         "ECHO è disattivo.\n"
         "tarn-console: TEST.BAT, riga 3 saltata: il comando «goto» qui non è supportato.\n"
         "tarn-console: impossibile avviare \"/no/such/program\": non trovato.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = testing::RunProgram({TARN_CONSOLE_PATH, "TEST.BAT"}, dir.path(),
                                             c.environment, std::chrono::seconds(20));
        // The command line first, then what the script did; the host waits for the terminal,
        // and without one its input ends at once.
        const std::size_t first = run.output.find('\n') + 1;
        EXPECT_EQ(run.output.substr(first), c.lines);
        // The status does not depend on the language: the same script gives 1 in each row.
        EXPECT_EQ(run.exitCode, 1);
    }
}

}  // namespace
}  // namespace tarn
