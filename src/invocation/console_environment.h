// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tarn {

// Set to "1" in the environment of a console opened while a screen reader runs, and left out of
// every other console's, whatever Tarn's own environment holds: the programs in the console
// (tarn-pgp) ask for what must not be echoed where the screen reader cannot hear it.
inline constexpr const char* kScreenReaderVariable = "TARN_SCREEN_READER";

}  // namespace tarn
