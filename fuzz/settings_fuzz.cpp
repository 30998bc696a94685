// SPDX-License-Identifier: GPL-3.0-or-later
// Any text read as tarn.ini; a record read without error survives a save and a new read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "settings/settings.h"

namespace {

// The file keeps a flag as the last four characters of its item, so only a four-character text
// comes back as written; any other text (such as a never-set flag) must at least stay unset.
void CheckFlagSurvives(const std::string& before, const std::string& after) {
    if (before.size() == 4) {
        TARN_FUZZ_CHECK(after == before);
    }
    TARN_FUZZ_CHECK(tarn::IsSet(after) == tarn::IsSet(before));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    tarn::AppSettings read;
    if (tarn::ApplySettingsText(read, text)) {
        return 0;
    }
    tarn::AppSettings reread;
    TARN_FUZZ_CHECK(!tarn::ApplySettingsText(reread, tarn::SettingsFileText(read)));
    TARN_FUZZ_CHECK(reread.mainLeft == read.mainLeft);
    TARN_FUZZ_CHECK(reread.mainTop == read.mainTop);
    for (const tarn::FlagKey& flag : tarn::kFlagKeys) {
        CheckFlagSurvives(read.*flag.field, reread.*flag.field);
    }
    return 0;
}
