// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// PGP 2.x data, carried out by gpg1: the one header through which the rest of tarn-pgp reaches
// it. Each entry point gives nothing when what it is asked about is not old data, and GnuPG
// then goes on as before; only packet headers and the small rings are read to tell.

#include <string>

#include "tarn-pgp/pgp2/making_old_data.h"
#include "tarn-pgp/pgp2/old_keys.h"
#include "tarn-pgp/pgp2/old_messages.h"

namespace tarn::pgp {

// What --help adds about old data.
std::string OldDataHelp();

}  // namespace tarn::pgp
