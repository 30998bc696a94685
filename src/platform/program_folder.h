#pragma once

#include <filesystem>

namespace tarn {

// The folder that holds the running program file; the helper programs live beside it.
std::filesystem::path ProgramFolder();

}  // namespace tarn
