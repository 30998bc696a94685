// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings_ok.h"

namespace tarn {

namespace {

// Compares what the Settings window shows with what the program holds, flag by flag and by exact
// text, to decide whether OK saves and whether it rewrites the launcher script.
bool FlagsDiffer(const AppSettings& a, const AppSettings& b) {
    for (const FlagKey& flag : kFlagKeys) {
        if (a.*flag.field != b.*flag.field) {
            return true;
        }
    }
    return false;
}

}  // namespace

SettingsOkSteps DecideSettingsOk(const SettingsShown& shown, const AppSettings& held) {
    const bool typedNewPath = !shown.path.empty() && shown.path != shown.heldPath;
    if (!shown.browsed && !typedNewPath && !FlagsDiffer(shown.flags, held)) {
        return {};
    }
    SettingsOkSteps steps{.scriptPath = std::nullopt, .save = true};
    // Browsing and then emptying the box still saves, but leaves scriptPath unset.
    if ((shown.browsed && !shown.path.empty()) || typedNewPath) {
        steps.scriptPath = shown.path;
    }
    return steps;
}

}  // namespace tarn
