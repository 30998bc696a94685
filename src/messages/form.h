// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace tarn {

// A text with its changing parts as %1 to %9, so that a translation can put them where its
// language wants them: each %N becomes part N, in one pass, so a part that holds "%2" stays as
// it is. Any other "%" is kept, and a %N without its part stays as written. The parts keep
// their bytes, whatever they are.
std::string FilledForm(std::string_view form, std::initializer_list<std::string_view> parts);

}  // namespace tarn
