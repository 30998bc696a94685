// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

namespace tarn::ui {

// On the first start, puts the console settings files aside: srun.pif becomes srun.bak, then
// sdel.pif becomes sdel.bak. False when a file is missing or cannot be renamed; an existing
// .bak file is never overwritten.
bool RenameConsoleSettings(const std::filesystem::path& ownDirectory);

}  // namespace tarn::ui
