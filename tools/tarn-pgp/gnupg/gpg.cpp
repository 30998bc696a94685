// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/gnupg/gpg.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "messages/translatable.h"
#include "tarn-pgp/exit_codes.h"
#include "tarn-pgp/gnupg/failure_words.h"
#include "tarn-pgp/output/output_names.h"

namespace tarn::pgp {

namespace {

// What a run of gpg may ask on the terminal. gpg asks its questions there itself (through
// /dev/tty, whatever its input), and in batch mode none: then a file it reads can never make it
// wait for an answer the user was not meant to give (a lone signature in a message asking for
// the name of its text). Pass phrases are asked by the agent's pinentry on GPG_TTY either way.
enum class Asking {
    Nothing,     // batch mode, no input
    PassPhrase,  // no input, but not batch mode: an import, where gpg adds a secret key
                 // without asking its pass phrase, and a pass phrase gpg asks itself (loopback),
                 // which it asks in no batch mode
    Questions,   // the terminal as it is: the key editor, signing, deleting and generating keys
};

Asking AskingOf(const std::vector<std::string>& words) {
    constexpr std::array<std::string_view, 5> kAsking = {
        "--edit-key", "--sign-key", "--delete-keys", "--delete-secret-and-public-key",
        "--full-generate-key"};
    Asking asking = Asking::Nothing;
    for (const std::string& word : words) {
        if (word == "--") {
            break;  // files and names follow
        }
        if (std::find(kAsking.begin(), kAsking.end(), word) != kAsking.end()) {
            return Asking::Questions;
        }
        if (word == "--import" || word == "--pinentry-mode") {
            asking = Asking::PassPhrase;
        }
    }
    return asking;
}

// gpg writes file names (and the words it was given) into its messages as they are, and a ring
// file's name into its listings; what reaches the terminal is shown escaped. Its questions go to
// the terminal itself and its pass-phrase dialog to GPG_TTY, so neither passes through here.
RunOptions Shown(Asking asking) {
    RunOptions options;
    options.input = asking == Asking::Questions ? Input::Terminal : Input::Nothing;
    options.output = Stream::Escaped;
    options.errors = Stream::Escaped;
    // Left in by a libgcrypt that lacks an algorithm (SHA3, SM3); the reason is said plainly.
    // And gpg's advice to change a key being added whose preferences name such an algorithm:
    // adding a key never changes it.
    options.hiddenLines = {"gpg: DBG: ", "gpg: it is strongly suggested that you update your",
                           "gpg: re-distribute this key to avoid potential algorithm mismatch",
                           "gpg: you can update your preferences with: "};
    return options;
}

// PGP 2.x never went on the network, and a key looked up by mail address tells the address's
// domain whom the user writes to: no key server, WKD or DNS lookup for a recipient, none for a
// signature's signer, and no dirmngr at all. gpg 2.2 and 2.4 both take these, over gpg.conf.
void AddStayOffline(std::vector<std::string>& argv) {
    argv.insert(argv.end(), {"--no-auto-key-retrieve", "--auto-key-locate", "clear,local",
                             "--disable-dirmngr"});
}

// A listing we read: its output kept, gpg's complaints thrown away, never a question.
RunOptions ListingOptions() {
    RunOptions options;
    options.input = Input::Nothing;
    options.output = Stream::Captured;
    options.errors = Stream::Silenced;
    return options;
}

std::vector<std::string> ReadArgv(const std::vector<std::string>& words) {
    std::vector<std::string> argv = {"gpg", "--batch"};
    AddStayOffline(argv);
    argv.insert(argv.end(), words.begin(), words.end());
    return argv;
}

}  // namespace

std::vector<std::string> Gpg::Argv(const std::vector<std::string>& words, bool quiet) const {
    // Room for every word first: GCC 14 at -O3 takes the growing of a vector made from one
    // string for a write past its end.
    std::vector<std::string> argv;
    argv.reserve(words.size() + 8);
    argv.emplace_back("gpg");
    if (AskingOf(words) == Asking::Nothing) {
        argv.push_back("--batch");
    }
    AddStayOffline(argv);
    if (quiet) {
        argv.push_back("--quiet");
    }
    argv.insert(argv.end(), words.begin(), words.end());
    return argv;
}

RunResult Gpg::Run(const std::vector<std::string>& words) const {
    return RunProgram(Argv(words, quiet_), Shown(AskingOf(words)));
}

RunResult Gpg::RunListing(const std::vector<std::string>& words) const {
    RunOptions options = Shown(AskingOf(words));
    options.hiddenLines.emplace_back("gpg: error reading key: ");
    return RunProgram(Argv(words, quiet_), options);
}

RunResult Gpg::RunWithStatus(const std::vector<std::string>& words, GpgProgress* progress) const {
    const StatusRun run = KeepingStatus(words, Shown(AskingOf(words)), progress);
    return RunProgram(Argv(run.words, quiet_), run.options);
}

RunResult Gpg::RunDecryption(const std::vector<std::string>& words, GpgProgress* progress) const {
    std::vector<std::string> asked;
    if (decryptionPrompt_ == PassPhrasePrompt::Console) {
        asked = {"--pinentry-mode", "loopback"};
    }
    asked.insert(asked.end(), words.begin(), words.end());
    RunOptions options = Shown(AskingOf(asked));
    // What gpg says after meeting a packet of the newer format is not shown: it may call a
    // good signature bad. The caller says what the file is instead.
    options.quietFrom = std::string(kNewerPacketLine);
    const StatusRun run = KeepingStatus(asked, options, progress);
    return RunProgram(Argv(run.words, false), run.options);
}

RunResult Gpg::Read(const std::vector<std::string>& words) const {
    return RunProgram(ReadArgv(words), ListingOptions());
}

RunResult Gpg::ReadWithStatus(const std::vector<std::string>& words) const {
    const StatusRun run = KeepingStatus(words, ListingOptions());
    return RunProgram(ReadArgv(run.words), run.options);
}

StatusRun KeepingStatus(const std::vector<std::string>& words, RunOptions options,
                        GpgProgress* progress) {
    StatusRun run{{"--status-fd", std::to_string(kStatusDescriptor)}, std::move(options)};
    if (progress) {
        const std::vector<std::string> reporting = progress->Words();
        run.words.insert(run.words.end(), reporting.begin(), reporting.end());
        run.options.watcher = progress;
    }
    run.words.insert(run.words.end(), words.begin(), words.end());
    run.options.captureStatus = true;
    return run;
}

GpgFile::GpgFile(const std::string& name) : word_(FileWord(name)) {
    if (name.find('\n') == std::string::npos) {
        return;
    }
    const int opened = ::open(name.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    // Inherited by gpg, and kept clear of the numbers the runner gives gpg's own streams.
    fd_ = opened < 0 ? -1 : ::fcntl(opened, F_DUPFD, 10);
    if (opened >= 0) {
        ::close(opened);
    }
    if (fd_ < 0) {
        throw PgpFailure(ExitCode::FileNotFound, "Cannot open '" + name + "'.");
    }
    word_ = "/dev/fd/" + std::to_string(fd_);
}

GpgFile::~GpgFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void RequireSuccess(const RunResult& run, ExitCode failure, const char* complaint) {
    StopIfInterrupted(run);
    if (!run.started) {
        throw PgpFailure(failure, Translatable("pgp: cannot start gpg."));
    }
    if (run.exitCode != 0) {
        throw PgpFailure(failure, complaint);
    }
}

}  // namespace tarn::pgp
