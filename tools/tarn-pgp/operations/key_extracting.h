// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tarn-pgp/invocation.h"

namespace tarn::pgp {

// -kx[a] userid keyfile [ring]: a key file of the keys a user ID names, or of the whole ring.
ExitCode ExtractKey(Invocation& invocation);

}  // namespace tarn::pgp
