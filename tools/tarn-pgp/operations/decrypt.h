// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tarn-pgp/invocation.h"

namespace tarn::pgp {

// A file with no operation letters: decrypted, checked or its keys offered, by what it holds;
// d leaves the signature, b stores it apart, m shows the text, p uses the stored name.
ExitCode DecryptFile(Invocation& invocation);

}  // namespace tarn::pgp
