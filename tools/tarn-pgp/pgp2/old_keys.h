#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tarn-pgp/invocation.h"
#include "tarn-pgp/pgp2/old_packets.h"

namespace tarn::pgp {

// A key file of version 2 or 3 keys met when decrypting: PGP's listing of it, then its question
// whether to add the keys to the old public ring.
ExitCode OfferOldKeyFile(Invocation& invocation, const std::string& input,
                         const std::vector<OldKey>& keys);

// -kv, -kvv, -kc, -kx and -ka on old rings and version 3 key files.
std::optional<ExitCode> OldKeyOperation(Invocation& invocation);

}  // namespace tarn::pgp
