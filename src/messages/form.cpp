// SPDX-License-Identifier: GPL-3.0-or-later
#include "messages/form.h"

namespace tarn {

// Puts numbered parts into a text by copying it once from left to right; inserted parts go only to
// the output, which is not read back.
std::string FilledForm(std::string_view form, std::initializer_list<std::string_view> parts) {
    std::string filled;
    filled.reserve(form.size());
    for (std::size_t i = 0; i < form.size(); ++i) {
        if (form[i] == '%' && i + 1 < form.size() && form[i + 1] >= '1' && form[i + 1] <= '9') {
            // Digits count from 1: "%1" takes index 0, and "%12" is part 1 followed by a plain
            // "2".
            const auto part = static_cast<std::size_t>(form[i + 1] - '1');
            if (part < parts.size()) {
                filled += *(parts.begin() + part);
                ++i;
                continue;
            }
        }
        filled += form[i];
    }
    return filled;
}

}  // namespace tarn
