// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/startup.h"

namespace tarn::ui {

namespace {

namespace fs = std::filesystem;

bool RenameAside(const fs::path& folder, const char* from, const char* to) {
    std::error_code ec;
    // The target is checked because a POSIX rename silently replaces an existing file.
    if (!fs::exists(folder / from, ec) || fs::exists(folder / to, ec)) {
        return false;
    }
    fs::rename(folder / from, folder / to, ec);
    return !ec;
}

}  // namespace

bool RenameConsoleSettings(const fs::path& ownDirectory) {
    // If the first rename fails, the second is not tried; if the second fails, the first stays
    // done.
    return RenameAside(ownDirectory, "srun.pif", "srun.bak") &&
           RenameAside(ownDirectory, "sdel.pif", "sdel.bak");
}

}  // namespace tarn::ui
