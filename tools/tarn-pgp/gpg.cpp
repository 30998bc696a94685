#include "tarn-pgp/gpg.h"

namespace tarn::pgp {

namespace {

// gpg writes file names (and the words it was given) into its messages as they are, and a ring
// file's name into its listings; what reaches the terminal is shown escaped. Its questions go to
// the terminal itself and its pass-phrase dialog to GPG_TTY, so neither passes through here.
RunOptions Shown() {
    RunOptions options;
    options.output = Stream::Escaped;
    options.errors = Stream::Escaped;
    return options;
}

}  // namespace

std::vector<std::string> Gpg::Argv(const std::vector<std::string>& words) const {
    std::vector<std::string> argv = {"gpg"};
    if (quiet_) {
        argv.push_back("--quiet");
    }
    argv.insert(argv.end(), words.begin(), words.end());
    return argv;
}

RunResult Gpg::Run(const std::vector<std::string>& words) const {
    return RunProgram(Argv(words), Shown());
}

RunResult Gpg::RunWithStatus(const std::vector<std::string>& words) const {
    std::vector<std::string> withStatus = {"--status-fd", "3"};
    withStatus.insert(withStatus.end(), words.begin(), words.end());
    RunOptions options = Shown();
    options.captureStatus = true;
    return RunProgram(Argv(withStatus), options);
}

RunResult Gpg::RunShowingOutput(const std::vector<std::string>& words) const {
    return RunProgram(Argv(words), Shown());
}

RunResult Gpg::Read(const std::vector<std::string>& words) const {
    std::vector<std::string> argv = {"gpg", "--batch"};
    argv.insert(argv.end(), words.begin(), words.end());
    RunOptions options;
    options.output = Stream::Captured;
    options.errors = Stream::Silenced;
    return RunProgram(argv, options);
}

}  // namespace tarn::pgp
