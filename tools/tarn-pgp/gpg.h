#pragma once

#include <string>
#include <vector>

#include "tarn-pgp/program_runner.h"

namespace tarn::pgp {

// Runs gpg by argv with the options every call shares.
class Gpg {
  public:
    explicit Gpg(bool quiet) : quiet_(quiet) {}

    // gpg with the words; its questions and pass-phrase dialog use the terminal, and what it
    // writes is shown with control characters escaped.
    RunResult Run(const std::vector<std::string>& words) const;
    // The same with gpg's status lines captured (--status-fd 3).
    RunResult RunWithStatus(const std::vector<std::string>& words) const;
    // gpg with its output captured as well as shown, for a listing we look through.
    RunResult RunShowingOutput(const std::vector<std::string>& words) const;
    // gpg for a listing we read: its output captured, its complaints thrown away.
    RunResult Read(const std::vector<std::string>& words) const;

  private:
    std::vector<std::string> Argv(const std::vector<std::string>& words) const;

    bool quiet_;
};

}  // namespace tarn::pgp
