// SPDX-License-Identifier: GPL-3.0-or-later
// Any text read as SRUN.BAT; and the input taken as a PGP path comes back from the script
// written for it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "invocation/launcher_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::string held = "held";
    const auto readError = tarn::ReadPgpPathFromScriptText(text, held);
    if (readError) {
        TARN_FUZZ_CHECK(held == "held");
    }

    // A line ends at CR or LF, so only paths free of those can come back; a "+" in the path
    // does not cut it, since the line ends as the script was written.
    if (text.find_first_of("\r\n") == std::string::npos) {
        std::string path = "held";
        TARN_FUZZ_CHECK(!tarn::ReadPgpPathFromScriptText(tarn::LauncherScriptText(text), path));
        TARN_FUZZ_CHECK(path == text);
    }
    return 0;
}
