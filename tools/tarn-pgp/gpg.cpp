#include "tarn-pgp/gpg.h"

#include <cstdio>

namespace tarn::pgp {

std::vector<std::string> Gpg::Argv(const std::vector<std::string>& words) const {
    std::vector<std::string> argv = {"gpg"};
    if (quiet_) {
        argv.push_back("--quiet");
    }
    argv.insert(argv.end(), words.begin(), words.end());
    return argv;
}

RunResult Gpg::Run(const std::vector<std::string>& words) const {
    return RunProgram(Argv(words));
}

RunResult Gpg::RunWithStatus(const std::vector<std::string>& words) const {
    std::vector<std::string> withStatus = {"--status-fd", "3"};
    withStatus.insert(withStatus.end(), words.begin(), words.end());
    RunOptions options;
    options.captureStatus = true;
    return RunProgram(Argv(withStatus), options);
}

RunResult Gpg::RunShowingOutput(const std::vector<std::string>& words) const {
    RunOptions options;
    options.captureOutput = true;
    RunResult run = RunProgram(Argv(words), options);
    std::fwrite(run.output.data(), 1, run.output.size(), stdout);
    std::fflush(stdout);
    return run;
}

RunResult Gpg::Read(const std::vector<std::string>& words) const {
    std::vector<std::string> argv = {"gpg", "--batch"};
    argv.insert(argv.end(), words.begin(), words.end());
    RunOptions options;
    options.captureOutput = true;
    options.silenceErrors = true;
    return RunProgram(argv, options);
}

}  // namespace tarn::pgp
