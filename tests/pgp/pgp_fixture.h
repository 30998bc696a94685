// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "invocation/commands.h"
#include "process_driver.h"
#include "support/temp_dir.h"

namespace tarn::testing {

// A GnuPG home of its own per test, copied from one made for the whole suite: Alice and Bob
// with unprotected keys, Carol's public key in a file only. Tarn's own folder holds SRUN.BAT
// naming tarn-pgp, and `work` is the folder of the chosen files. Agents stop at the end.
class PgpEndToEnd : public ::testing::Test {
  protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path Work() const { return root_ / "work"; }
    std::filesystem::path Own() const { return root_ / "own"; }
    std::filesystem::path Home() const { return root_ / "home"; }
    static std::filesystem::path CarolKeyFile();
    CommandContext Context() const { return {Own().string(), PathStyle::Posix}; }

    // Starts a composed command as the console window does, tarn-console with the command's
    // words in the command's folder, and waits (bounded) for it, with no terminal. The exit
    // code is tarn-pgp's, as tarn-console reports it.
    ProgramRun Tarn(const Outcome<CommandLine>& composed);
    // The same on a pseudo-terminal, for the rows where gpg or our program asks.
    std::unique_ptr<PtySession> TarnOnTerminal(const Outcome<CommandLine>& composed);
    // Waits for the script's last line, closes the window (end of input) and gives tarn-pgp's
    // exit code; nothing when the console did not end in time.
    static std::optional<int> CloseWindow(PtySession& session);

    // Plain gpg in the test's home, in the work folder.
    ProgramRun Gpg(std::vector<std::string> words);
    std::string Fingerprint(const std::string& userId);
    std::string WorkFile(const std::string& name) const;
    void PutWorkFile(const std::string& name, const std::string& content) const;
    bool InWork(const std::string& name) const;

    // The text's lines, without their line ends.
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        for (std::size_t at = 0; at < text.size();) {
            const auto end = text.find('\n', at);
            lines.push_back(text.substr(at, end - at));
            at = end == std::string::npos ? text.size() : end + 1;
        }
        return lines;
    }

  private:
    std::filesystem::path root_;
    std::unique_ptr<TempDir> dir_;
};

// Answers the agent's dialog titled `title` that asks for a new pass phrase, and its
// repetition.
::testing::AssertionResult EnterNewPassPhrase(PtySession& session, std::string_view title,
                                              const std::string& passPhrase);

}  // namespace tarn::testing
