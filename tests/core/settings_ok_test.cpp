// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings_ok.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

// A decision table for DecideSettingsOk, which compares what the settings window shows with what
// is held and touches no file. Its answer has two parts: the path to write into the launcher
// script, if any, and whether to save the settings. Held() is the starting point for each row, and
// two helpers change one flag each.
const std::string kHeld = "/opt/pgp/bin/pgp";

AppSettings Held() {
    AppSettings held;
    held.wipe = "True";
    held.ascii = "Fals";
    return held;
}

AppSettings WithAsciiTicked() {
    AppSettings shown = Held();
    shown.ascii = "True";
    return shown;
}

// A flag never set reads back as unticked: showing it is a change that gets saved.
AppSettings WithXAsciiShown() {
    AppSettings shown = Held();
    shown.xascii = "Fals";
    return shown;
}

struct Case {
    const char* name;
    std::string path;
    // A browsed path counts as a change even when it equals the held one.
    bool browsed;
    AppSettings flags;
    std::optional<std::string> scriptPath;
    bool save;
};

TEST(DecideSettingsOkTest, WritesTheScriptAndSavesOnlyWhatChanged) {
    // An empty path box never writes the script. On its own it saves nothing either, but after
    // browsing, or with a box ticked, the settings are still saved.
    const Case cases[] = {
        {"nothing changed", kHeld, false, Held(), std::nullopt, false},
        {"a box ticked", kHeld, false, WithAsciiTicked(), std::nullopt, true},
        {"a flag never set shown unticked", kHeld, false, WithXAsciiShown(), std::nullopt, true},
        {"a new path typed", "/usr/local/bin/pgp", false, Held(), "/usr/local/bin/pgp", true},
        {"a new path and a box", "/usr/bin/pgp", false, WithAsciiTicked(), "/usr/bin/pgp", true},
        {"the box cleared", "", false, Held(), std::nullopt, false},
        {"the box cleared and a box ticked", "", false, WithAsciiTicked(), std::nullopt, true},
        {"a browsed path", kHeld, true, Held(), kHeld, true},
        {"a browsed path then the box cleared", "", true, Held(), std::nullopt, true},
        {"a browsed path then another typed", "/usr/bin/pgp", true, Held(), "/usr/bin/pgp", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SettingsOkSteps steps = DecideSettingsOk(
            {.path = c.path, .heldPath = kHeld, .browsed = c.browsed, .flags = c.flags}, Held());
        EXPECT_EQ(steps.scriptPath, c.scriptPath);
        EXPECT_EQ(steps.save, c.save);
    }
}

}  // namespace
}  // namespace tarn
