// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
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

// What another engine lists after GnuPG's ring, for -kv and -kc on the default rings; gives
// how many keys it listed.
using ListBesideGnupg = std::function<std::size_t()>;

// -kv, -kvv, -kc, -kx and -ka on old rings and version 3 key files.
std::optional<ExitCode> OldKeyOperation(Invocation& invocation,
                                        const ListBesideGnupg& listBeside = {});

}  // namespace tarn::pgp
