#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarn {

// Reads a whole file; nothing when it cannot be opened or read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// Splits text into lines: CR LF, a lone LF and a lone CR all end a line.
std::vector<std::string> SplitLines(const std::string& text);

// Replaces path with content: a new file beside it, flushed, then renamed over the old one,
// so a failure at any step leaves the old file whole. Gives false on any failure. The new file
// gets a random name of its own, created exclusively, so two instances saving at once never
// write into each other's file.
bool ReplaceFileAtomically(const std::filesystem::path& path, const std::string& content);

}  // namespace tarn
