#pragma once

#include "tarn-pgp/session.h"

namespace tarn::pgp {

// A file with no operation letters: decrypted, checked or its keys offered, by what it holds;
// d leaves the signature, b stores it apart, m shows the text, p uses the stored name.
ExitCode DecryptFile(Session& session);

}  // namespace tarn::pgp
