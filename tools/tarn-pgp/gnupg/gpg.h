// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "messages/translatable.h"
#include "tarn-pgp/exit_codes.h"
#include "tarn-pgp/gnupg/gpg_progress.h"
#include "tarn-pgp/terminal/program_runner.h"

namespace tarn::pgp {

// Where gpg asks for the pass phrase a decryption needs.
enum class PassPhrasePrompt {
    Pinentry,  // gpg-agent's pinentry, as the agent is set up (maybe a desktop window)
    Console,   // gpg itself, on the console without echo (pinentry loopback): one try per run
};

// Runs gpg by argv with the options every call shares.
class Gpg {
  public:
    explicit Gpg(bool quiet, PassPhrasePrompt decryption = PassPhrasePrompt::Pinentry)
        : quiet_(quiet), decryptionPrompt_(decryption) {}

    PassPhrasePrompt decryptionPrompt() const { return decryptionPrompt_; }

    // gpg with the words; what it writes is shown with control characters escaped, its output
    // also kept in the result for a listing we look through. Its pass-phrase dialog uses the
    // terminal; its questions only where the user is to answer them (editing, signing,
    // deleting and generating keys), and any other run is in batch mode with no input.
    RunResult Run(const std::vector<std::string>& words) const;
    // A key listing shown as Run shows it, less gpg's complaint that nothing matched, which the
    // caller says in PGP's words.
    RunResult RunListing(const std::vector<std::string>& words) const;
    // The same with gpg's status lines kept, and its progress with a file shown as it goes.
    RunResult RunWithStatus(const std::vector<std::string>& words,
                            GpgProgress* progress = nullptr) const;
    // The same never quiet, for decrypting: when quiet, gpg 2.2 leaves out both the key a pass
    // phrase is asked for (which PGP named even when quiet) and the status line that tells a
    // cancelled pass-phrase dialog. The pass phrase is asked where decryptionPrompt() says.
    // Nothing is shown from gpg's line about a packet of the newer format on (MetNewerPacket).
    RunResult RunDecryption(const std::vector<std::string>& words,
                            GpgProgress* progress = nullptr) const;
    // gpg for a listing we read: its output captured, its complaints thrown away.
    RunResult Read(const std::vector<std::string>& words) const;
    // The same with gpg's status lines kept, for what gpg only says in them.
    RunResult ReadWithStatus(const std::vector<std::string>& words) const;

  private:
    std::vector<std::string> Argv(const std::vector<std::string>& words, bool quiet) const;

    bool quiet_;
    PassPhrasePrompt decryptionPrompt_;
};

// A run of gpg, or of gpg1, that keeps its status lines in RunResult::status: the words with
// --status-fd naming the descriptor the runner keeps, and the options that keep it.
struct StatusRun {
    std::vector<std::string> words;
    RunOptions options;
};
StatusRun KeepingStatus(const std::vector<std::string>& words, RunOptions options,
                        GpgProgress* progress = nullptr);

// A file named on gpg's command line. gpg repeats the names it is given in its messages, line
// breaks and all; a name holding a line break is handed over as /dev/fd/N, a descriptor of the
// file open for reading, so that no file name can print a line of its own on the terminal.
// Other names beginning with "-" are given as "./NAME".
class GpgFile {
  public:
    // A file that cannot be opened ends the program with PGP's complaint.
    explicit GpgFile(const std::string& name);
    ~GpgFile();
    GpgFile(const GpgFile&) = delete;
    GpgFile& operator=(const GpgFile&) = delete;

    const std::string& word() const { return word_; }
    // True when gpg sees the descriptor rather than the name.
    bool byDescriptor() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
    std::string word_;
};

// Ends the operation after a gpg run that did not succeed.
void RequireSuccess(const RunResult& run, ExitCode failure,
                    const char* complaint = Translatable("pgp: gpg did not succeed."));

}  // namespace tarn::pgp
