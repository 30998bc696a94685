// SPDX-License-Identifier: GPL-3.0-or-later
#include "invocation/ascii_case.h"

namespace tarn {

// Folds ASCII case and reads hex digits byte by byte with plain range tests, so no locale is
// consulted and bytes of 0x80 and above leave LowerAscii unchanged.
char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        c = LowerAscii(c);
    }
    return lower;
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace tarn
