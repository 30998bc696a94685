// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tarn-pgp/invocation.h"

namespace tarn::pgp {

// -ka keyfile [ring]: the keys (or revocation certificates) of a file added to a ring, and
// what each did said key by key.
ExitCode AddKeys(Invocation& invocation);

}  // namespace tarn::pgp
