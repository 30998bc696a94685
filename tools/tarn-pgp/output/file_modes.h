// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <filesystem>

namespace tarn::pgp {

// tarn-pgp runs with umask 077, so that gpg's files and whatever a failure leaves are the user's
// alone, as PGP's were. What is made to be given to others (a letter, a signature, a public key)
// is then opened up as far as the user's own umask allows.

// Keeps the umask tarn-pgp was started with. main() calls it with what setting 077 gave back,
// before any thread runs: a umask is only read by setting it.
void KeepUsersUmask(mode_t umask);

// Gives `file` (in a private folder, so that nobody can swap it) the mode the user's umask gives
// a new file: 0666 less the umask; 0600 when none was kept. A failure leaves it the user's alone.
void OpenToOthers(const std::filesystem::path& file);

}  // namespace tarn::pgp
