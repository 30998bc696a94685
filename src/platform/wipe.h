// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarn {

struct WipeResult {
    bool wiped = false;
    std::string message;  // one line for the user: what was done, or why refused
};

// Told, as the passes go, how many bytes of all of them are written, and of how many.
using WipeProgress = std::function<void(std::uint64_t written, std::uint64_t total)>;

// Overwrites a regular file in place (random bytes, then zeros), flushes it, renames it to a
// random name in its folder, truncates and removes it, each step on the disk before the next.
// Refuses, touching nothing, anything that is not a regular file with a single link (a missing
// file, a directory, a symbolic link (its target is never touched), a hard-linked file, a
// device, a pipe or a socket), a file whose name this process may not remove, and a file larger
// than this process may write. A message beginning "Not wiped:" means the file is as it was; a
// wipe that fails partway says so and is never reported as done.
WipeResult WipeFile(const std::filesystem::path& file, const WipeProgress& progress = {});

// The same for the file `name` in the folder held open as `folder`, named `shown` in messages:
// every step is taken relative to the descriptor, so that a rename of the folder or a link put
// at its name changes nothing the wipe touches.
WipeResult WipeFileAt(int folder, const std::string& name, const std::filesystem::path& shown,
                      const WipeProgress& progress = {});

// A stretch of a file that holds data.
struct ByteRange {
    std::int64_t offset = 0;
    std::int64_t length = 0;
    bool operator==(const ByteRange&) const = default;
};

// The stretches of the first `size` bytes of an open file that hold data: the whole file less
// the holes of a sparse file, which take no room on the disk and hold nothing to overwrite.
// Nothing when the system cannot tell.
std::optional<std::vector<ByteRange>> DataRangesOf(int fd, std::int64_t size);

// Overwrites the ranges of an open file in place, once with random bytes and once with zeros,
// each pass flushed to the disk; holes stay holes, so no new room is taken. Gives nothing when
// done, else the step that failed with the system's reason. A write past the process's file
// size limit fails with that reason instead of ending the process.
std::optional<std::string> OverwriteRanges(int fd, const std::vector<ByteRange>& ranges,
                                           const WipeProgress& progress = {});

}  // namespace tarn
