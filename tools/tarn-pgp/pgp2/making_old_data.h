// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "tarn-pgp/invocation.h"

namespace tarn::pgp {

// -e to a key that is only in the old ring, -s with -u naming such a key: made by gpg1 --pgp2,
// after a question for each key, and handed over as GnuPG's files are (DeliverMadeFile).
std::optional<ExitCode> MakeOldData(Invocation& invocation);

}  // namespace tarn::pgp
