// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <csignal>

namespace tarn::pgp {

// Ctrl-C, a hang-up, termination and quit: noted as a flag, never obeyed at once, so that a
// question gives up and the private folders are still wiped on the way out.
inline constexpr std::array<int, 4> kCaughtSignals = {SIGINT, SIGHUP, SIGTERM, SIGQUIT};

// Installs the handlers that turn the caught signals into the flag.
void CatchInterrupts();
bool WasInterrupted();

// Ends the operation as PGP did when the user pressed Ctrl-C.
[[noreturn]] void StopAtUsersRequest();

}  // namespace tarn::pgp
