// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace tarn::pgp {

// The two digests OpenPGP names keys by: SHA-1 for version 4 fingerprints, SHA-256 for
// version 6 ones. Raw digest octets.
std::string Sha1(std::string_view data);
std::string Sha256(std::string_view data);

}  // namespace tarn::pgp
