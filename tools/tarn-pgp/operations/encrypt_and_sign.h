// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tarn-pgp/invocation.h"

namespace tarn::pgp {

// -e and -c: encrypt to user IDs or with a pass phrase, [a]rmoured, [s]igned, the original
// [w]iped once the output is in place.
ExitCode EncryptFile(Invocation& invocation);

// -s and -sb: a signed file, or a separate signature.
ExitCode SignFile(Invocation& invocation);

}  // namespace tarn::pgp
