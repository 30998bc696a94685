#include "tarn-pgp/gnupg/gpg.h"

#include <fcntl.h>
#include <unistd.h>

#include "tarn-pgp/exit_codes.h"
#include "tarn-pgp/gnupg/failure_words.h"
#include "tarn-pgp/output/output_names.h"

namespace tarn::pgp {

namespace {

// gpg writes file names (and the words it was given) into its messages as they are, and a ring
// file's name into its listings; what reaches the terminal is shown escaped. Its questions go to
// the terminal itself and its pass-phrase dialog to GPG_TTY, so neither passes through here.
RunOptions Shown() {
    RunOptions options;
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
    std::vector<std::string> argv = {"gpg"};
    AddStayOffline(argv);
    if (quiet) {
        argv.push_back("--quiet");
    }
    argv.insert(argv.end(), words.begin(), words.end());
    return argv;
}

RunResult Gpg::Run(const std::vector<std::string>& words) const {
    return RunProgram(Argv(words, quiet_), Shown());
}

RunResult Gpg::RunWithStatus(const std::vector<std::string>& words) const {
    const StatusRun run = KeepingStatus(words, Shown());
    return RunProgram(Argv(run.words, quiet_), run.options);
}

RunResult Gpg::RunDecryption(const std::vector<std::string>& words) const {
    RunOptions options = Shown();
    // What gpg says after meeting a packet of the newer format is not shown: it may call a
    // good signature bad. The caller says what the file is instead.
    options.quietFrom = std::string(kNewerPacketLine);
    const StatusRun run = KeepingStatus(words, options);
    return RunProgram(Argv(run.words, false), run.options);
}

RunResult Gpg::Read(const std::vector<std::string>& words) const {
    return RunProgram(ReadArgv(words), ListingOptions());
}

RunResult Gpg::ReadWithStatus(const std::vector<std::string>& words) const {
    const StatusRun run = KeepingStatus(words, ListingOptions());
    return RunProgram(ReadArgv(run.words), run.options);
}

StatusRun KeepingStatus(const std::vector<std::string>& words, RunOptions options) {
    StatusRun run{{"--status-fd", std::to_string(kStatusDescriptor)}, std::move(options)};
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
        throw PgpFailure(failure, "pgp: cannot start gpg.");
    }
    if (run.exitCode != 0) {
        throw PgpFailure(failure, complaint);
    }
}

}  // namespace tarn::pgp
