// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarn {

// A program started on its own, or the step at which starting it failed.
struct DetachedStart {
    pid_t pid = 0;           // 0 when nothing started
    std::string failedStep;  // what could not be done, when nothing started
    int error = 0;           // errno of that step

    explicit operator bool() const { return pid > 0; }
};

// Variables whose value a started program is given in place of ours: each name with its
// value, or with none to leave it out of the program's environment.
using EnvironmentChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

// Starts argv[0] (a path) with the remaining words as its arguments, in a session of its own,
// in `folder` (empty: ours), with our environment as `changes` change it, every signal at its
// default and none blocked; without a shell and without waiting. A failure is also written to
// standard error. The program is reaped when it ends, so it never lingers as a zombie.
DetachedStart StartDetached(const std::vector<std::string>& argv,
                            const std::filesystem::path& folder = {},
                            const EnvironmentChanges& changes = {});

// As StartDetached, and calls `ended` with the program's exit status (or -1 when a signal ended
// it) from the one thread that reaps started programs.
DetachedStart StartWatched(const std::vector<std::string>& argv, std::function<void(int)> ended,
                           const std::filesystem::path& folder = {});

}  // namespace tarn
