// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tarn-pgp/gnupg/gpg.h"
#include "tarn-pgp/terminal/console.h"

namespace tarn::pgp {

// Why the first key of a `--with-colons` listing cannot take an encrypted message (revoked,
// expired, disabled, no encryption subkey); nothing when it can, or when the listing holds no
// key.
std::optional<std::string> WhyNotForEncryption(std::string_view colons);

// After encrypting failed: one plain line for each recipient whose key gpg cannot use at all.
void ExplainUnusableRecipients(Console& console, const Gpg& gpg,
                               const std::vector<std::string>& names);

}  // namespace tarn::pgp
