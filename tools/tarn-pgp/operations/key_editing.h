// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tarn-pgp/invocation.h"

namespace tarn::pgp {

// The -k operations that make, change or remove keys and their signatures, with gpg asking.
ExitCode GenerateKey(Invocation& invocation);       // -kg
ExitCode EditKey(Invocation& invocation);           // -ke userid [ring]
ExitCode RemoveKey(Invocation& invocation);         // -kr userid [ring]
ExitCode RemoveSignatures(Invocation& invocation);  // -krs userid [ring]
ExitCode SignKey(Invocation& invocation);           // -ks their-id [-u own-id] [ring]

}  // namespace tarn::pgp
