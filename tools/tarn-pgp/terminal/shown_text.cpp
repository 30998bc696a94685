// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/terminal/shown_text.h"

namespace tarn::pgp {

// Escapes a whole text in one call, leaving keepLineBreaks unset, unlike ShownStream, so the
// result stays on one line.
std::string ShownLine(std::string_view text) {
    return EscapeControls(text, {.keepTabs = true, .validUtf8 = true});
}

}  // namespace tarn::pgp
