#pragma once

#include <string>
#include <vector>

#include "tarn-pgp/pgp2/old_packets.h"
#include "tarn-pgp/session.h"

namespace tarn::pgp {

// A key file of version 2 or 3 keys met when decrypting: PGP's listing of it, then its question
// whether to add the keys to the old public ring.
ExitCode OfferOldKeyFile(Session& session, const std::string& input,
                         const std::vector<OldKey>& keys);

}  // namespace tarn::pgp
