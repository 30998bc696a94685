// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tarn {

// Marks an English text of the console programs for their message catalogue (xgettext reads the
// mark) where it is written down before it is shown; it is translated where it is shown, with
// Translated (platform/message_catalogue.h). The core itself never translates.
constexpr const char* Translatable(const char* english) {
    return english;
}

}  // namespace tarn
