// SPDX-License-Identifier: GPL-3.0-or-later
// The PGP path typed in the Settings window against a held one: blanks at either end go unless
// the path is the held one, and only a blank inside refuses it.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "invocation/launcher_script.h"
#include "messages/messages.h"

namespace {

std::string_view TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool HasEndBlank(std::string_view text) {
    return !text.empty() && (text.front() == ' ' || text.back() == ' ');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    const std::string held = provider.ConsumeRandomLengthString();
    const std::string typed = provider.ConsumeRemainingBytesAsString();
    const std::string_view trimmed = TrimBlanks(typed);

    const auto outcome = tarn::NormalisePgpPath(typed, held);
    if (outcome.value) {
        const std::string& path = *outcome.value;
        TARN_FUZZ_CHECK(!outcome.message);
        TARN_FUZZ_CHECK(typed.find(path) != std::string::npos);
        TARN_FUZZ_CHECK(path == held || !HasEndBlank(path));
        TARN_FUZZ_CHECK(path == held || path.find(' ') == std::string::npos);
        TARN_FUZZ_CHECK(path == held || path == trimmed);
    } else {
        TARN_FUZZ_CHECK(outcome.message == tarn::messages::PathHasBlank());
        TARN_FUZZ_CHECK(trimmed.find(' ') != std::string_view::npos);
        TARN_FUZZ_CHECK(trimmed != held);
    }
    return 0;
}
