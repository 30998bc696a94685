// SPDX-License-Identifier: GPL-3.0-or-later
// Any text read as a batch script by the console host; the launcher script that Tarn writes for
// a PGP path runs that program with the command's words, each passed on whole; and what the
// host shows of any text holds no control character.
#include <fuzzer/FuzzedDataProvider.h>

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

#include "batch_script.h"
#include "files/text_file.h"
#include "fuzz_check.h"
#include "invocation/escaped_text.h"
#include "invocation/launcher_script.h"
#include "invocation/words.h"

namespace {

void CheckAnyScript(const std::string& text) {
    const std::vector<tarn::BatchLine> lines = tarn::ReadBatchScript(text);
    // The old end-of-file mark ends the script.
    const auto expected = tarn::SplitLines(text.substr(0, text.find('\x1a')));
    TARN_FUZZ_CHECK(lines.size() == expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const tarn::BatchLine& line = lines[i];
        TARN_FUZZ_CHECK(line.number == static_cast<int>(i) + 1);
        if (line.kind == tarn::BatchLine::Kind::Command) {
            TARN_FUZZ_CHECK(!line.words.empty());
            TARN_FUZZ_CHECK(line.words == tarn::SplitWords(line.source));
        }
    }
}

// A PGP path with a folder, free of what ends a line, and of "%", which the script writes as it
// is, so that "%1" in a path is expanded. A path ending in ".BAT" names another script, which
// the host does not run from a script.
bool IsPlainPath(const std::string& path) {
    return path.find_first_of("\r\n\x1a%") == std::string::npos && !tarn::IsBatchScriptName(path);
}

void CheckLauncherScript(FuzzedDataProvider& provider) {
    const std::string pgpPath = "/" + provider.ConsumeRandomLengthString();
    std::vector<std::string> arguments;
    while (provider.remaining_bytes() > 0) {
        arguments.push_back(provider.ConsumeRandomLengthString());
    }
    if (!IsPlainPath(pgpPath)) {
        return;
    }
    const auto lines = tarn::ReadBatchScript(tarn::LauncherScriptText(pgpPath));
    TARN_FUZZ_CHECK(lines.size() == 4);
    TARN_FUZZ_CHECK(lines[0].kind == tarn::BatchLine::Kind::EchoOff && lines[0].quiet);
    TARN_FUZZ_CHECK(lines[1].kind == tarn::BatchLine::Kind::Command);

    std::vector<std::string> expected = {pgpPath, "+VERBOSE=0"};
    for (std::size_t i = 0; i < arguments.size() && i < 9; ++i) {
        if (!arguments[i].empty()) {
            expected.push_back(arguments[i]);
        }
    }
    const tarn::BatchArguments batchArguments(tarn::kLauncherScriptName, arguments);
    TARN_FUZZ_CHECK(tarn::ExpandCommand(lines[1].words, batchArguments) == expected);
}

// The characters that turn the text around them (Unicode's bidirectional controls).
bool TurnsText(wchar_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

// Whether text, decoded as UTF-8 by the C library, holds no C0 or C1 control, no DEL, no
// bidirectional control and no byte 0x80 to 0x9F outside a valid sequence: nothing a terminal
// would obey.
bool HoldsNoControls(const std::string& text) {
    std::mbstate_t state{};
    std::size_t i = 0;
    while (i < text.size()) {
        wchar_t c = 0;
        const std::size_t used = std::mbrtowc(&c, text.data() + i, text.size() - i, &state);
        // The C library also decodes forms beyond U+10FFFF, which are no valid UTF-8.
        if (used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2) ||
            static_cast<unsigned long>(c) > 0x10FFFF) {
            const auto byte = static_cast<unsigned char>(text[i]);
            if (byte >= 0x80 && byte <= 0x9F) {
                return false;
            }
            state = {};
            ++i;
            continue;
        }
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || TurnsText(c)) {
            return false;  // a NUL byte decodes as c == 0 with used == 0
        }
        i += used;
    }
    return true;
}

// What the host shows of outside text holds no control, and text without one is shown as it is.
void CheckShownText(const std::string& text) {
    const std::string shown = tarn::EscapeControls(text);
    TARN_FUZZ_CHECK(HoldsNoControls(shown));
    if (HoldsNoControls(text)) {
        TARN_FUZZ_CHECK(shown == text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckAnyScript(text);
    CheckShownText(text);
    FuzzedDataProvider provider(data, size);
    CheckLauncherScript(provider);
    return 0;
}
