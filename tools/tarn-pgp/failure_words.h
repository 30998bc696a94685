#pragma once

#include <string_view>

#include "tarn-pgp/console.h"
#include "tarn-pgp/gpg.h"

namespace tarn::pgp {

// After a decryption gpg did not finish: tells a user who has no secret key at all, and so
// could decrypt nothing made for a key, how to make one.
void ExplainFailedDecryption(Console& console, const Gpg& gpg, std::string_view status);

// After signing failed: tells a user who has no secret key at all how to make one.
void ExplainFailedSigning(Console& console, const Gpg& gpg);

}  // namespace tarn::pgp
