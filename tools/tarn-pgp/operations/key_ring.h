// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "tarn-pgp/gnupg/rings.h"
#include "tarn-pgp/invocation.h"

namespace tarn::pgp {

// What the -k operations share. A ring argument is PGP's ring file; without one, GnuPG's own
// ring.

// The ring, after saying what PGP 2.x keys in it (or in PGP's own folder) gpg will not see.
KeyRing OpenRing(Invocation& invocation, const std::string& word, RingRule rule, ExitCode failure);

// PGP's code for a gpg run that asked the user itself: Ok, else `failure`; a run that did not
// start or was interrupted ends the operation.
ExitCode ExitOfRun(const RunResult& run, ExitCode failure);

std::vector<std::string> Joined(std::vector<std::string> first,
                                const std::vector<std::string>& second);

}  // namespace tarn::pgp
