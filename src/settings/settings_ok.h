// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "settings/settings.h"

namespace tarn {

// What the Settings window shows when OK is pressed, beside what the program holds.
struct SettingsShown {
    std::string path;      // the path box, blanks trimmed
    std::string heldPath;  // the path last read from the launcher script or picked by browsing
    bool browsed = false;  // the window shows a path picked by browsing
    AppSettings flags;     // the held settings with the boxes' ticks put in
};

// What OK does: when nothing changed it only closes; otherwise it rewrites the launcher script
// when there is a path to write, then saves the settings.
struct SettingsOkSteps {
    std::optional<std::string> scriptPath;  // the path the launcher script is rewritten with
    bool save = false;
};

// Decides the steps of OK. A browsed path is written even when it equals the held one, since
// browsing set it; an empty box never replaces the script, as it would leave no program to run.
SettingsOkSteps DecideSettingsOk(const SettingsShown& shown, const AppSettings& held);

}  // namespace tarn
