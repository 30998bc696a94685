// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tarn-pgp/invocation.h"

namespace tarn::pgp {

// The -k operations that list a ring's keys and check their signatures.
ExitCode ViewKeys(Invocation& invocation);         // -kv[v] [userid] [ring]
ExitCode CheckSignatures(Invocation& invocation);  // -kc [userid] [ring]

}  // namespace tarn::pgp
