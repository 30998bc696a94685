// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/resolved_name.h"

namespace tarn {

// Makes a name absolute by resolving its folder through symbolic links, leaving a plain last part
// as given.
std::filesystem::path ResolvedName(const std::filesystem::path& name,
                                   const std::filesystem::path& from) {
    std::filesystem::path whole = name.is_absolute() ? name : from / name;
    const std::filesystem::path last = whole.filename();
    // A name ending in "/", "." or ".." names a folder, resolved whole.
    const bool folder = last.empty() || last == "." || last == "..";
    std::error_code ec;
    const std::filesystem::path real =
        std::filesystem::canonical(folder ? whole : whole.parent_path(), ec);
    if (ec) {
        return whole;
    }
    // If /a/link leads to /b/c, /a/link/../f gives /b/f, even when f is missing.
    return folder ? real : real / last;
}

std::filesystem::path ResolvedName(const std::filesystem::path& name) {
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    // An absolute name does without the current folder, so only a relative one fails here.
    if (ec && !name.is_absolute()) {
        return {};
    }
    return ResolvedName(name, here);
}

}  // namespace tarn
