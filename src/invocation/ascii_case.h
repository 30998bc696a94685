// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace tarn {

// A to Z lowered and every other byte left as it is: how PGP 2.x, the batch interpreter and gpg
// compare words and names, whatever the locale.
char LowerAscii(char c);
std::string LowerAscii(std::string_view text);

// The value of a hexadecimal digit in either case; -1 for any other byte.
int HexDigitValue(char c);

}  // namespace tarn
