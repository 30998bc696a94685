// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "tarn-pgp/exit_codes.h"

namespace tarn::pgp {

// The last line of a run that failed: PGP's exit code and what it means, so that the user need
// not look it up, in the user's language (the number is the same in all); empty for success.
std::string ExitLine(int code);

}  // namespace tarn::pgp
