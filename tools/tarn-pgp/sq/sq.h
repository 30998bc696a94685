// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Data of the newer OpenPGP format (RFC 9580: version 6 keys and signatures, SEIPD version 2,
// secret keys protected with AEAD or Argon2), carried out by Sequoia's sq: the one header
// through which the rest of tarn-pgp reaches it. Each entry point gives nothing when what it
// is asked about is GnuPG's to handle, which then goes on as before; only packet headers tell.

#include <string>

#include "tarn-pgp/sq/making_newer_data.h"
#include "tarn-pgp/sq/newer_keys.h"
#include "tarn-pgp/sq/newer_messages.h"

namespace tarn::pgp {

// What --help adds about the newer format.
std::string NewerDataHelp();

}  // namespace tarn::pgp
