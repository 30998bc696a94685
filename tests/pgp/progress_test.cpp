// SPDX-License-Identifier: GPL-3.0-or-later
// Long work shows how far it has come on the console's terminal, in one line redrawn in place
// that is gone when the work is done; a log that is no terminal gets none of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "invocation/commands.h"
#include "pgp_fixture.h"
#include "process_driver.h"
#include "support/processes.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Incompressible bytes, as most large files are.
void WriteNoise(const fs::path& file, std::size_t mebibytes) {
    std::ofstream out(file, std::ios::binary);
    std::vector<std::uint64_t> block(1 << 17);
    std::uint64_t state = 0x9e3779b97f4a7c15U;
    for (std::size_t written = 0; written < mebibytes; ++written) {
        for (auto& word : block) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            word = state;
        }
        out.write(reinterpret_cast<const char*>(block.data()),
                  static_cast<std::streamsize>(block.size() * sizeof block[0]));
    }
}

// The sanitizers' options that let a library be preloaded before their own.
std::string PreloadingSanitizerOptions() {
    const char* asan = std::getenv("ASAN_OPTIONS");
    return std::string(asan != nullptr ? asan : "") + ":detect_leaks=0:verify_asan_link_order=0";
}

// The program's words behind env, its writes to files slowed down as on a slow disk.
std::vector<std::string> Slowly(std::vector<std::string> words) {
    words.insert(words.begin(),
                 {"/usr/bin/env", std::string("LD_PRELOAD=") + TARN_SLOW_WRITES_PATH,
                  "TARN_SLOW_WRITES_MS=5", "ASAN_OPTIONS=" + PreloadingSanitizerOptions()});
    return words;
}

// Each drawing of the progress line in a terminal's transcript: what it says.
std::vector<std::string> Drawings(const std::string& transcript) {
    static const std::regex drawing("\r([^\r\n\x1b]*)\x1b\\[K");
    std::vector<std::string> drawings;
    for (auto match = std::sregex_iterator(transcript.begin(), transcript.end(), drawing);
         match != std::sregex_iterator(); ++match) {
        drawings.push_back((*match)[1]);
    }
    return drawings;
}

// The percentages of the drawings, which the last, empty one (the line taken away) ends.
std::vector<int> Percentages(const std::vector<std::string>& drawings, const std::string& what) {
    static const std::regex figures(R"(^(.+): (\d+)%, [\d.]+ of [\d.]+ MiB, [\d.]+ MiB/s, )"
                                    R"(\d+ s left$)");
    std::vector<int> percentages;
    for (std::size_t i = 0; i + 1 < drawings.size(); ++i) {
        std::smatch match;
        EXPECT_TRUE(std::regex_match(drawings[i], match, figures)) << drawings[i];
        if (!match.empty()) {
            EXPECT_EQ(match[1], what);
            percentages.push_back(std::stoi(match[2]));
        }
    }
    return percentages;
}

TEST(Progress, AWipeShowsItsProgressOnATerminalOnly) {
    TempDir dir;
    WriteNoise(dir / "large.bin", 8);
    WriteNoise(dir / "logged.bin", 8);

    testing::PtySession wipe(Slowly({TARN_SDEL_PATH, "large.bin"}), dir.path());
    ASSERT_TRUE(wipe.Expect("Wipe it (y/N)? "));
    wipe.Send("y\n");
    ASSERT_TRUE(wipe.Expect("Wiped \"", std::chrono::seconds(60))) << wipe.Transcript();
    ASSERT_EQ(wipe.WaitExit(), 0) << wipe.Transcript();
    const std::vector<std::string> drawings = Drawings(wipe.BeforeMatch());
    ASSERT_GE(drawings.size(), 3u) << wipe.Transcript();
    // Redrawn as the work goes, and taken away before the last line is written where it stood.
    const std::vector<int> percentages = Percentages(drawings, "Wiping (2 passes)");
    for (std::size_t i = 0; i + 1 < drawings.size(); ++i) {
        EXPECT_NE(drawings[i].find(" of 16.0 MiB, "), std::string::npos) << drawings[i];
    }
    EXPECT_TRUE(std::is_sorted(percentages.begin(), percentages.end())) << wipe.Transcript();
    EXPECT_LT(percentages.front(), percentages.back());
    EXPECT_EQ(drawings.back(), "");
    EXPECT_TRUE(wipe.BeforeMatch().ends_with("\r\x1b[K")) << wipe.Transcript();
    EXPECT_FALSE(fs::exists(dir / "large.bin"));

    const auto logged =
        testing::RunProgram(testing::Answering("y\n", Slowly({TARN_SDEL_PATH, "logged.bin"})),
                            dir.path(), {}, std::chrono::seconds(60));
    EXPECT_EQ(logged.exitCode, 0) << logged.output;
    EXPECT_EQ(logged.output.find("Wiping"), std::string::npos) << logged.output;
    EXPECT_EQ(logged.output.find('\r'), std::string::npos) << logged.output;
    EXPECT_FALSE(fs::exists(dir / "logged.bin"));
}

// The line's words in the user's language, its figures as they are; today's English in C.
TEST(Progress, AWipesProgressIsInTheUsersLanguage) {
    const struct {
        const char* locale;
        const char* question;
        const char* figures;  // a drawing before the last: what, percentage, figures
    } cases[] = {
        {"C.UTF-8", "Wipe it (y/N)? ",
         R"(^Wiping \(2 passes\): (\d+)%, [\d.]+ of 16\.0 MiB, [\d.]+ MiB/s, \d+ s left$)"},
        {"de_DE.UTF-8", "Sicher löschen (j/N)? ",
         R"(^Sicheres Löschen \(2 Durchgänge\): (\d+) %, [\d.]+ von 16\.0 MiB, [\d.]+ MiB/s, )"
         R"(noch \d+ s$)"},
        {"fr_FR.UTF-8", "Le détruire (o/N) ? ",
         R"(^Destruction \(2 passes\) : (\d+) %, [\d.]+ sur 16\.0 Mio, [\d.]+ Mio/s, )"
         R"(reste \d+ s$)"},
        {"ja_JP.UTF-8", "抹消しますか? (y/N) ",
         R"(^抹消中 \(2 パス\): (\d+)%、[\d.]+ / 16\.0 MiB、[\d.]+ MiB/秒、残り \d+ 秒$)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        TempDir dir;
        WriteNoise(dir / "large.bin", 8);
        std::vector<std::string> words = Slowly({TARN_SDEL_PATH, "large.bin"});
        words.insert(words.begin() + 1, {std::string("LC_ALL=") + c.locale, "LANGUAGE="});
        testing::PtySession wipe(words, dir.path());
        ASSERT_TRUE(wipe.Expect(c.question)) << wipe.Transcript();
        wipe.Send("y\n");
        ASSERT_EQ(wipe.WaitExit(std::chrono::seconds(60)), 0) << wipe.Transcript();
        const std::vector<std::string> drawings = Drawings(wipe.Transcript());
        ASSERT_GE(drawings.size(), 2u) << wipe.Transcript();
        const std::regex figures(c.figures);
        for (std::size_t i = 0; i + 1 < drawings.size(); ++i) {
            EXPECT_TRUE(std::regex_match(drawings[i], figures)) << drawings[i];
        }
        EXPECT_EQ(drawings.back(), "");
    }
}

class GpgProgressRows : public testing::PgpEndToEnd {
  protected:
    std::string Full(const std::string& name) const { return (Work() / name).string(); }
};

TEST_F(GpgProgressRows, EncryptDecryptAndSignShowGpgsProgressOnATerminalOnly) {
    // 3 ms for each 8 KiB written: some 3 s for 8 MiB, in which gpg reports about every second.
    const testing::ScopedEnv preload("LD_PRELOAD", TARN_SLOW_WRITES_PATH);
    const testing::ScopedEnv slowly("TARN_SLOW_WRITES_MS", "3");
    const testing::ScopedEnv inBlocks("TARN_SLOW_WRITES_BLOCK", "8192");
    const std::string sanitizers = PreloadingSanitizerOptions();
    const testing::ScopedEnv asan("ASAN_OPTIONS", sanitizers.c_str());
    WriteNoise(Work() / "a.bin", 8);
    WriteNoise(Work() / "b.bin", 8);
    const struct {
        const char* what;
        std::function<Outcome<CommandLine>()> command;
        std::function<void()> before;
        const char* after;  // the line that follows the work
    } rows[] = {
        {"Encrypting",
         [&] {
             // Signed too, so that gpg's own lines about the signature follow the work.
             return BuildEncryptCommand({Full("a.bin"), "bob", false, false, true}, Context());
         },
         [] {}, "Ciphertext file: "},
        {"Decrypting", [&] { return BuildDecryptCommand({Full("a.bin.pgp")}, Context()); },
         [&] { fs::remove(Work() / "a.bin"); }, "Plaintext filename: "},
        {"Signing",
         [&] {
             return BuildSignCommand({Full("b.bin"), false}, Context());
         },
         [] {}, "Signed file: "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        row.before();
        const auto console = TarnOnTerminal(row.command());
        ASSERT_TRUE(console->Expect(row.after, std::chrono::seconds(60))) << console->Transcript();
        const std::vector<std::string> drawings = Drawings(console->BeforeMatch());
        ASSERT_GE(drawings.size(), 2u) << console->Transcript();
        const std::vector<int> percentages = Percentages(drawings, row.what);
        EXPECT_TRUE(std::is_sorted(percentages.begin(), percentages.end()))
            << console->Transcript();
        // Redrawn or taken away before any other text, gpg's included, and before the next line
        // is written where it stood.
        static const std::regex drawnThenText("\r[^\r\n\x1b]+\x1b\\[K[^\r]");
        EXPECT_FALSE(std::regex_search(console->BeforeMatch(), drawnThenText))
            << console->Transcript();
        EXPECT_EQ(drawings.back(), "");
        EXPECT_EQ(CloseWindow(*console), 0) << console->Transcript();
    }
    EXPECT_EQ(WorkFile("a.bin").size(), std::size_t{8} << 20);

    // Not on a terminal, as in a log: none of it.
    fs::remove(Work() / "a.bin.pgp");
    const testing::ProgramRun logged = Tarn(BuildEncryptCommand({Full("a.bin"), "bob"}, Context()));
    EXPECT_EQ(logged.exitCode, 0) << logged.output;
    EXPECT_EQ(logged.output.find("Encrypting"), std::string::npos) << logged.output;
    EXPECT_EQ(logged.output.find('\r'), std::string::npos) << logged.output;
    EXPECT_TRUE(InWork("a.bin.pgp"));
}

// The line's words in the user's language, as gpg's own lines beside it.
TEST_F(GpgProgressRows, GpgsProgressIsInTheUsersLanguage) {
    const testing::ScopedEnv preload("LD_PRELOAD", TARN_SLOW_WRITES_PATH);
    const testing::ScopedEnv slowly("TARN_SLOW_WRITES_MS", "3");
    const std::string sanitizers = PreloadingSanitizerOptions();
    const testing::ScopedEnv asan("ASAN_OPTIONS", sanitizers.c_str());
    WriteNoise(Work() / "a.bin", 8);
    // The console window starts in the user's environment.
    const testing::ScopedEnv locale("LC_ALL", "de_DE.UTF-8");
    const testing::ScopedEnv language("LANGUAGE", "");
    const auto console = TarnOnTerminal(BuildEncryptCommand({Full("a.bin"), "bob"}, Context()));
    ASSERT_TRUE(console->Expect("Verschlüsselte Datei: ", std::chrono::seconds(60)))
        << console->Transcript();
    const std::vector<std::string> drawings = Drawings(console->BeforeMatch());
    ASSERT_GE(drawings.size(), 2u) << console->Transcript();
    static const std::regex figures(
        R"(^Verschlüsseln: \d+ %, [\d.]+ von 8\.0 MiB, [\d.]+ MiB/s, noch \d+ s$)");
    for (std::size_t i = 0; i + 1 < drawings.size(); ++i) {
        EXPECT_TRUE(std::regex_match(drawings[i], figures)) << drawings[i];
    }
    EXPECT_EQ(drawings.back(), "");
    EXPECT_TRUE(CloseWindow(*console).has_value()) << console->Transcript();
    EXPECT_TRUE(InWork("a.bin.pgp"));
}

}  // namespace
}  // namespace tarn
