// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tarn {

// What a program (argv[0] found on PATH) writes to its standard output, read to its end, up to
// `limit` bytes; it gets no input and no terminal, and its complaints are thrown away. Nothing
// when it could not be started or wrote more than `limit`. Blocks until the program ends: for a
// worker thread.
std::optional<std::string> ReadProgramOutput(const std::vector<std::string>& argv,
                                             std::size_t limit);

}  // namespace tarn
