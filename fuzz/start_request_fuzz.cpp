// SPDX-License-Identifier: GPL-3.0-or-later
// The message a later start hands the running Tarn over the local socket, as the running one
// reads it: anything read back is written out to the same bytes, and never names a file by a
// relative name (which would be read from the running Tarn's own folder).
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/arguments.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto request = tarn::DecodeRequest(bytes);
    if (!request) {
        return 0;
    }
    TARN_FUZZ_CHECK(request->file.empty() || request->file.front() == '/');
    TARN_FUZZ_CHECK(request->file.find('\0') == std::string::npos);
    TARN_FUZZ_CHECK(request->activationToken.find('\0') == std::string::npos);
    const std::string again = tarn::EncodeRequest(*request);
    TARN_FUZZ_CHECK(tarn::DecodeRequest(again) == request);
    TARN_FUZZ_CHECK(again == bytes);
    return 0;
}
