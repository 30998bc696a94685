// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/pgp2/gpg1.h"

#include "tarn-pgp/gnupg/gpg.h"

namespace tarn::pgp {

namespace fs = std::filesystem;

namespace {

fs::path RequireGpg1(ExitCode failure) {
    if (FindProgram("gpg1").empty()) {
        throw PgpFailure(failure, kGpg1Missing);
    }
    return fs::temp_directory_path();
}

}  // namespace

Gpg1::Gpg1(Console& console, const OldRings& rings, bool quiet, ExitCode failure)
    : rings_(rings), quiet_(quiet), home_(console, RequireGpg1(failure)) {}

namespace {

// gpg1 repeats user IDs and file names from old data in its lines; what would reach the
// terminal goes through the escaping. Its questions and pass phrases use the terminal itself.
RunOptions Shown(Gpg1Asks asks) {
    RunOptions options;
    options.input = asks == Gpg1Asks::PassPhrase ? Input::Terminal : Input::Nothing;
    options.output = Stream::Escaped;
    options.errors = Stream::Escaped;
    return options;
}

}  // namespace

std::vector<std::string> Gpg1::Argv(const std::vector<std::string>& words, bool reading,
                                    Gpg1Asks asks) const {
    // gpg1 reads its home before anything else: given later, it would make ~/.gnupg first.
    std::vector<std::string> argv = {"gpg1", "--homedir", home_.path().string()};
    if (asks == Gpg1Asks::Nothing) {
        argv.push_back("--batch");
    }
    argv.insert(argv.end(), {"--no-use-agent", "--no-default-keyring"});
    // gpg1 would make a ring that is missing, even for reading.
    std::error_code ec;
    if (fs::is_regular_file(rings_.publicRing, ec)) {
        argv.insert(argv.end(), {"--keyring", rings_.publicRing.string()});
    }
    if (!rings_.secretRing.empty() && fs::is_regular_file(rings_.secretRing, ec)) {
        argv.insert(argv.end(), {"--secret-keyring", rings_.secretRing.string()});
    }
    argv.insert(argv.end(), {"--no-auto-check-trustdb", "--allow-weak-digest-algos"});
    if (reading) {
        argv.push_back("--allow-non-selfsigned-uid");
    }
    if (quiet_) {
        argv.push_back("--quiet");
    }
    argv.insert(argv.end(), words.begin(), words.end());
    return argv;
}

RunResult Gpg1::Read(const std::vector<std::string>& words, Gpg1Asks asks) const {
    return RunProgram(Argv(words, true, asks), Shown(asks));
}

RunResult Gpg1::ReadWithStatus(const std::vector<std::string>& words, Gpg1Asks asks) const {
    const StatusRun run = KeepingStatus(words, Shown(asks));
    return RunProgram(Argv(run.words, true, asks), run.options);
}

RunResult Gpg1::Write(const std::vector<std::string>& words, Gpg1Asks asks) const {
    return RunProgram(Argv(words, false, asks), Shown(asks));
}

RunResult Gpg1::WriteWithStatus(const std::vector<std::string>& words, Gpg1Asks asks) const {
    const StatusRun run = KeepingStatus(words, Shown(asks));
    return RunProgram(Argv(run.words, false, asks), run.options);
}

}  // namespace tarn::pgp
