// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "tarn-pgp/pgp2/old_rings.h"
#include "tarn-pgp/terminal/console.h"

namespace tarn::pgp {

// What gpg1's status lines say about the signatures it checked, in PGP's words; false when a
// signature was bad or could not be checked.
bool ReportSignatures(Console& console, const OldRings& rings, const std::string& status);

// The line PGP's users needed after reading old data: what it could not promise.
void SayNoIntegrity(Console& console);

}  // namespace tarn::pgp
