// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "tarn-pgp/invocation.h"

namespace tarn::pgp {

// -e to a key only sq's store holds (alone, or with GnuPG's keys in one letter), and -s, -sb
// or -es with the user's key there: made by sq, after PGP's question for each key no one the
// user trusts has certified, and handed over as GnuPG's files are (DeliverMadeFile). Nothing
// when GnuPG has every key the command names.
std::optional<ExitCode> MakeNewerData(Invocation& invocation);

}  // namespace tarn::pgp
