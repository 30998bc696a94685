// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "messages/translatable.h"
#include "tarn-pgp/exit_codes.h"
#include "tarn-pgp/output/private_folder.h"
#include "tarn-pgp/pgp2/old_rings.h"
#include "tarn-pgp/terminal/program_runner.h"

namespace tarn::pgp {

// Whether a run of gpg1 may have to ask for a pass phrase, which gpg1 asks on the terminal
// itself. A run that cannot is in batch mode with no input, so that nothing in what it reads
// (a lone signature asking for the name of its text) can make it wait there for an answer.
enum class Gpg1Asks { Nothing, PassPhrase };

// GnuPG 1.4 (gpg1), the one engine here that still reads PGP 2.x keys and messages. Each run
// has a home folder of its own, so the user's GnuPG home is never read or written.
class Gpg1 {
  public:
    // Without gpg1 the operation ends with `failure` and one line naming the package.
    Gpg1(Console& console, const OldRings& rings, bool quiet, ExitCode failure);

    // gpg1 on the old rings; the weak digests and keys without self-signatures are accepted,
    // which only reading may do.
    RunResult Read(const std::vector<std::string>& words, Gpg1Asks asks = Gpg1Asks::Nothing) const;
    // The same with gpg1's status lines kept.
    RunResult ReadWithStatus(const std::vector<std::string>& words,
                             Gpg1Asks asks = Gpg1Asks::Nothing) const;
    // gpg1 where it writes a ring or makes new data: keys without self-signatures stay refused.
    RunResult Write(const std::vector<std::string>& words, Gpg1Asks asks = Gpg1Asks::Nothing) const;
    // The same with gpg1's status lines kept.
    RunResult WriteWithStatus(const std::vector<std::string>& words,
                              Gpg1Asks asks = Gpg1Asks::Nothing) const;

  private:
    std::vector<std::string> Argv(const std::vector<std::string>& words, bool reading,
                                  Gpg1Asks asks) const;

    const OldRings& rings_;
    bool quiet_;
    PrivateFolder home_;
};

// The line said when gpg1 is missing.
inline constexpr const char* kGpg1Missing =
    Translatable("pgp: PGP 2.x data needs gpg1, which the Debian package gnupg1 brings.");

}  // namespace tarn::pgp
