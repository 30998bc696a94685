// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "support/printers.h"

#include "messages/messages.h"
#include "support/temp_dir.h"

namespace tarn {
namespace {

using testing::FolderAtPathLimit;
using testing::NamesStartingWith;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Covers tarn.ini from composing its text to saving, loading and failure, with each file in a
// temporary folder. SettingsFileText builds the text, SaveSettings puts it on disk, and
// LoadSettings fills a caller's record line by line; the last two return nothing on success and a
// message otherwise. Flags are held as the text "True" or "Fals", the left position as raw text
// and the top position as a 16-bit number. This sample fills every flag that the file has a line
// for, so a lost or swapped line shows up.
AppSettings SampleSettings() {
    AppSettings s;
    s.wipe = "True";
    s.ascii = "Fals";
    s.sign = "True";
    s.idea = "Fals";
    s.intact = "Fals";
    s.view = "True";
    s.brk = "Fals";
    s.original = "True";
    s.separate = "True";
    s.xascii = "True";
    s.mainLeft = "1590";
    s.mainTop = -2040;
    return s;
}

TEST(SaveSettings, WritesTheTwentyFiveLinesWithCrLf) {
    TempDir dir;
    ASSERT_EQ(SaveSettings(SampleSettings(), dir.path()), std::nullopt);
    // The text is spelled out instead of being taken from SettingsFileText, so it pins the format
    // itself, down to the empty last line.
    const std::string expected =
        "Tarn 1.2 for Windows 95 Configuration File\r\n"
        "; Written by Tarn on Exit and by its Settings window; positions are in twips.\r\n"
        "\r\n"
        "[Window]\r\n"
        "XPosition = 1590\r\n"
        "YPosition = -2040\r\n"
        "\r\n"
        "[Encryption]\r\n"
        "Wipe = True\r\n"
        "Ascii = Fals\r\n"
        "Sign = True\r\n"
        "Idea = Fals\r\n"
        "\r\n"
        "[Decryption]\r\n"
        "Intact = Fals\r\n"
        "View = True\r\n"
        "Break = Fals\r\n"
        "Original = True\r\n"
        "\r\n"
        "[Sign]\r\n"
        "Separate = True\r\n"
        "\r\n"
        "[Extract Key]\r\n"
        "XAscii = True\r\n"
        "\r\n";
    EXPECT_EQ(ReadFile(dir / "tarn.ini"), expected);
    // The temporary file beside tarn.ini must be gone after a successful save too.
    EXPECT_EQ(NamesStartingWith(dir.path(), "tarn.ini.new"), std::vector<std::string>{});
}

// Both words have four letters because the reader takes the last four characters of a line: "Ascii
// = Fals" gives back "Fals", where a five-letter word would lose its first letter.
TEST(SaveSettings, ATickedBoxIsWrittenTrueAndAnUntickedOneFals) {
    AppSettings settings;
    settings.wipe = FlagText(true);
    settings.ascii = FlagText(false);
    const std::string text = SettingsFileText(settings);
    EXPECT_NE(text.find("\r\nWipe = True\r\nAscii = Fals\r\n"), std::string::npos) << text;
}

// A new record has empty texts and 0 for the top position. The blank after the equals sign is
// written even when no value follows.
TEST(SaveSettings, EmptyFlagsAreWrittenAsTheirKeyAlone) {
    const std::string text = SettingsFileText(AppSettings{});
    EXPECT_NE(text.find("\r\nXPosition = \r\nYPosition = 0\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nWipe = \r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nXAscii = \r\n"), std::string::npos);
}

TEST(LoadSettings, ReadsBackWhatSaveWrote) {
    TempDir dir;
    const AppSettings saved = SampleSettings();
    ASSERT_EQ(SaveSettings(saved, dir.path()), std::nullopt);
    AppSettings read;
    EXPECT_EQ(LoadSettings(read, dir.path()), std::nullopt);
    for (const FlagKey& flag : kFlagKeys) {
        SCOPED_TRACE(flag.key);
        // The table pairs each key with a pointer to its member, so a flag added to the table is
        // compared here without a new line.
        EXPECT_EQ(read.*flag.field, saved.*flag.field);
    }
    EXPECT_TRUE(IsSet(read.separate));
    EXPECT_TRUE(IsSet(read.xascii));
    EXPECT_EQ(read.mainLeft, "1590");
    EXPECT_EQ(read.mainTop, -2040);
    EXPECT_FALSE(read.firstStart);
}

// The caller gets the error and a record still at its defaults, whose empty left position counts
// as 0.
TEST(LoadSettings, MissingFileGivesTheReadErrorAndLeavesTheRecordEmpty) {
    TempDir dir;
    AppSettings read;
    EXPECT_EQ(LoadSettings(read, dir.path()), messages::SettingsReadError());
    EXPECT_EQ(read.wipe, "");
    EXPECT_EQ(read.xascii, "");
    EXPECT_EQ(MainLeftValue(read.mainLeft), 0.0);
    EXPECT_EQ(read.mainTop, 0);
}

TEST(LoadSettings, LfOnlyAndLoneCrLinesReadLikeCrLf) {
    for (const char* end : {"\n", "\r"}) {
        // The std::string makes this compare the characters; two plain literals would compare as
        // addresses.
        SCOPED_TRACE(end == std::string("\n") ? "LF" : "CR");
        TempDir dir;
        WriteFile(dir / "tarn.ini", std::string("[Window]") + end + "XPosition = 10" + end +
                                        "YPosition = 20" + end + "Wipe = True" + end +
                                        "XAscii = True" + end);
        AppSettings read;
        EXPECT_EQ(LoadSettings(read, dir.path()), std::nullopt);
        EXPECT_EQ(read.mainLeft, "10");
        EXPECT_EQ(read.mainTop, 20);
        EXPECT_TRUE(IsSet(read.wipe));
        EXPECT_TRUE(IsSet(read.xascii));
    }
}

// One line of the file and the member it should affect. The pointer to member lets a single test
// body check whichever text field a row names.
struct LineCase {
    const char* name;
    const char* content;
    std::string AppSettings::*field;
    const char* expected;
};

// GoogleTest finds this function through the type's namespace and prints the case by name instead
// of as raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingsLine : public ::testing::TestWithParam<LineCase> {};

// Leading blanks are dropped, the start of the item is matched against the key with case counting,
// and its last four characters become the value. "Signature = True" therefore sets the sign flag,
// and "Wipe = " gives "e = ", which does not count as set.
TEST_P(SettingsLine, SetsTheFlagByPrefixAndLastFourCharacters) {
    TempDir dir;
    WriteFile(dir / "tarn.ini", GetParam().content);
    // The record starts empty, so an expected empty value means that the line was ignored.
    AppSettings read;
    EXPECT_EQ(LoadSettings(read, dir.path()), std::nullopt);
    EXPECT_EQ(read.*GetParam().field, GetParam().expected);
}

// A comma ends an item, so one line can set several flags and "View = True,x" still gives "True".
// XPosition does not follow the four-character rule: all after "XPosition = " is kept, blanks
// included. The case names become test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Quirks, SettingsLine,
    ::testing::Values(
        LineCase{"FalsIsNotSet", "Wipe = Fals\r\n", &AppSettings::wipe, "Fals"},
        LineCase{"NothingAfterKey", "Wipe = \r\n", &AppSettings::wipe, "e = "},
        LineCase{"LowerCaseTrue", "Wipe = true\r\n", &AppSettings::wipe, "true"},
        LineCase{"LeadingBlanksDropped", "   Idea = True\r\n", &AppSettings::idea, "True"},
        LineCase{"AnyLineStartingWithSign", "Signature = True\r\n", &AppSettings::sign, "True"},
        LineCase{"HeaderIsNotTheSignKey", "[Sign]\r\n", &AppSettings::sign, ""},
        LineCase{"SeparateDoesNotTouchSign", "Separate = True\r\n", &AppSettings::sign, ""},
        LineCase{"KeyIsCaseSensitive", "wipe = True\r\n", &AppSettings::wipe, ""},
        LineCase{"LaterLineOverrides", "View = True\r\nView = Fals\r\n", &AppSettings::view,
                 "Fals"},
        LineCase{"CommaEndsAnItem", "View = Fals, Break = True\r\n", &AppSettings::brk, "True"},
        LineCase{"ItemRightAfterAComma", "View = Fals,Break = True\r\n", &AppSettings::brk, "True"},
        LineCase{"CommaCutsTheValue", "View = True,x\r\n", &AppSettings::view, "True"},
        LineCase{"XPositionKeepsTheRest", "XPosition =  12.5 \r\n", &AppSettings::mainLeft,
                 " 12.5 "}),
    [](const ::testing::TestParamInfo<LineCase>& param) { return std::string(param.param.name); });

// Even a blank after the word makes the flag count as not set.
TEST(LoadSettings, FlagCountsAsSetOnlyForExactTrue) {
    EXPECT_TRUE(IsSet("True"));
    for (const char* text : {"Fals", "", "true", "TRUE", "True "}) {
        EXPECT_FALSE(IsSet(text)) << '"' << text << '"';
    }
}

// A value exactly between two whole numbers goes to the even one: 10.5 gives 10 and 11.5 gives 12.
// The range is checked after rounding, so -32768.5 becomes -32768 and still fits.
TEST(LoadSettings, YPositionToleratesBlanksAndRoundsHalfToEven) {
    const struct {
        const char* line;
        std::int16_t top;
    } cases[] = {{"YPosition =   2040  ", 2040},   {"YPosition = 10.5", 10},
                 {"YPosition = 11.5", 12},         {"YPosition = -32768", -32768},
                 {"YPosition = 32767", 32767},     {"YPosition = 32766.5", 32766},
                 {"YPosition = -32768.5", -32768}, {"YPosition = +20", 20},
                 {"YPosition =  +7.5", 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TempDir dir;
        WriteFile(dir / "tarn.ini", std::string(c.line) + "\r\n");
        AppSettings read;
        EXPECT_EQ(LoadSettings(read, dir.path()), std::nullopt);
        EXPECT_EQ(read.mainTop, c.top);
    }
}

TEST(LoadSettings, YPositionThatIsNoNumberStopsReading) {
    // 32767.5 rounds to 32768 and -32768.6 to -32769, both just outside 16 bits. Infinities and
    // NaN are refused along with plain text and an empty value.
    for (const char* value : {"abc", "", "40000", "12x", "32768", "-32769", "32767.5", "-32768.6",
                              "inf", "-inf", "nan", "infinity"}) {
        SCOPED_TRACE(value);
        TempDir dir;
        WriteFile(dir / "tarn.ini",
                  std::string("Wipe = True\r\nYPosition = ") + value + "\r\nAscii = True\r\n");
        AppSettings read;
        EXPECT_EQ(LoadSettings(read, dir.path()), messages::SettingsReadError());
        // What was read before the bad line stays in the record and the lines after it are not
        // applied, so a caller that gets the error may hold a half-filled record.
        EXPECT_EQ(read.wipe, "True");
        EXPECT_EQ(read.ascii, "");
    }
}

TEST(LoadSettings, FirstLineSetsFirstStartUntilTheNextSave) {
    TempDir dir;
    WriteFile(dir / "tarn.ini", "[Window]\r\nFirstRun\r\nXPosition = 0\r\n");
    AppSettings read;
    EXPECT_EQ(LoadSettings(read, dir.path()), std::nullopt);
    EXPECT_TRUE(read.firstStart);

    // The record still has its first-start mark when it is saved, but the written file carries no
    // such line, so the next load finds none.
    ASSERT_EQ(SaveSettings(read, dir.path()), std::nullopt);
    AppSettings again;
    EXPECT_EQ(LoadSettings(again, dir.path()), std::nullopt);
    EXPECT_FALSE(again.firstStart);
}

TEST(SaveSettings, FailedSaveShowsTheErrorAndKeepsTheOldFile) {
    TempDir dir;
    // tarn.ini fits in this folder, but no new file can be created beside it.
    const std::filesystem::path full = FolderAtPathLimit(dir.path(), "tarn.ini");
    ASSERT_FALSE(full.empty()) << "the temporary folder's path is too long";
    const std::string old = "old settings\r\nWipe = True\r\n";
    WriteFile(full / "tarn.ini", old);
    // Confirms that the old file is really in place; otherwise the comparison after the failed
    // save would prove little.
    ASSERT_EQ(ReadFile(full / "tarn.ini"), old);
    EXPECT_EQ(SaveSettings(SampleSettings(), full), messages::SettingsSaveError());
    EXPECT_EQ(ReadFile(full / "tarn.ini"), old);
    EXPECT_EQ(NamesStartingWith(full, "tarn.ini.new"), std::vector<std::string>{});

    // Folders that cannot hold a file: one that is gone, and one that is a plain file.
    WriteFile(dir / "plain", "x");
    EXPECT_EQ(SaveSettings(SampleSettings(), dir / "vanished"), messages::SettingsSaveError());
    // Saving does not create a folder that is missing.
    EXPECT_FALSE(std::filesystem::exists(dir / "vanished"));
    EXPECT_EQ(SaveSettings(SampleSettings(), dir / "plain"), messages::SettingsSaveError());
    EXPECT_EQ(ReadFile(dir / "plain"), "x");
}

// Here the new file can be created and only the last step fails, so the save has to remove its own
// temporary file. The folder standing in the way keeps its content.
TEST(SaveSettings, FailedRenameLeavesNoNewFileBehind) {
    TempDir dir;
    // tarn.ini is a folder that holds a file, so nothing can be renamed over it.
    std::filesystem::create_directory(dir / "tarn.ini");
    WriteFile(dir / "tarn.ini" / "keep", "x");
    EXPECT_EQ(SaveSettings(SampleSettings(), dir.path()), messages::SettingsSaveError());
    EXPECT_EQ(ReadFile(dir / "tarn.ini" / "keep"), "x");
    EXPECT_EQ(NamesStartingWith(dir.path(), "tarn.ini.new"), std::vector<std::string>{});
}

// Several instances saving in one folder at once: each save must go through whole, the file
// must never read as a mix of two saves, and no temporary file may stay.
TEST(SaveSettings, RacingSavesNeverMixOrFail) {
    constexpr int kSavers = 4;
    constexpr int kSavesEach = 100;
    TempDir dir;
    std::vector<AppSettings> versions;
    std::vector<std::string> texts;
    for (int i = 0; i < kSavers; ++i) {
        AppSettings settings = SampleSettings();
        // Lengths that differ and need several writes, so a mix would show.
        settings.mainLeft = std::string(std::size_t{5000} * static_cast<std::size_t>(i + 1),
                                        static_cast<char>('1' + i));
        versions.push_back(settings);
        texts.push_back(SettingsFileText(settings));
    }
    // The list of texts is complete before the threads start and is only read from then on, so
    // they can share it without a lock.
    const auto isOneWholeSave = [&texts](const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };

    // Threads only count their failures here; the checks wait until all of them have ended.
    std::atomic<int> failedSaves = 0;
    std::atomic<int> mixedReads = 0;
    std::vector<std::thread> savers;
    for (int i = 0; i < kSavers; ++i) {
        // The index is captured by value, because the loop moves on while the thread runs;
        // everything else is shared by reference and outlives the threads.
        savers.emplace_back([&, i] {
            for (int n = 0; n < kSavesEach; ++n) {
                // A returned message means that the save failed.
                if (SaveSettings(versions[i], dir.path())) {
                    ++failedSaves;
                }
                // This thread has just saved, so the file should exist, but another thread may
                // have replaced it since. Any one of the complete texts is therefore right.
                if (!isOneWholeSave(ReadFile(dir / "tarn.ini"))) {
                    ++mixedReads;
                }
            }
        });
    }
    // Each thread must be joined before the vector is destroyed, or the program would be
    // terminated. It also makes the checks below see the final state.
    for (std::thread& saver : savers) {
        saver.join();
    }
    EXPECT_EQ(failedSaves, 0);
    EXPECT_EQ(mixedReads, 0);
    EXPECT_TRUE(isOneWholeSave(ReadFile(dir / "tarn.ini")));
    EXPECT_EQ(NamesStartingWith(dir.path(), "tarn.ini.new"), std::vector<std::string>{});
}

// Blank text counts as 0, while text that is no number gives nothing, so a caller can tell the two
// apart. Infinities and NaN give nothing as well, in any of the spellings listed.
TEST(MainLeft, ConvertsToANumberOrNothing) {
    EXPECT_EQ(MainLeftValue(""), 0.0);
    EXPECT_EQ(MainLeftValue("  "), 0.0);
    EXPECT_EQ(MainLeftValue(" 1590 "), 1590.0);
    EXPECT_EQ(MainLeftValue("12.5"), 12.5);
    EXPECT_EQ(MainLeftValue(" +15 "), 15.0);
    EXPECT_EQ(MainLeftValue("left"), std::nullopt);
    for (const char* notFinite : {"inf", "-inf", "+inf", "nan", "-nan", "INFINITY"}) {
        EXPECT_EQ(MainLeftValue(notFinite), std::nullopt) << notFinite;
    }
    // A whole number is written without a decimal point, matching the form "XPosition = 1590" in
    // the file.
    EXPECT_EQ(MainLeftText(1590.0f), "1590");
    EXPECT_EQ(MainLeftText(-15.5f), "-15.5");
}

}  // namespace
}  // namespace tarn
