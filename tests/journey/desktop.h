// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/xvfb.h"

namespace tarn::testing {

using namespace std::chrono_literals;

// Polls `done` every 100 ms until it holds or `limit` has passed; true when it held.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

// An X server of its own on a display number it picks itself, one that answers clients.
class PrivateDisplay {
  public:
    explicit PrivateDisplay(const std::filesystem::path& logFile);

    // ":N", or empty when the server did not start.
    const std::string& name() const;
    pid_t pid() const;

  private:
    std::optional<Xvfb> server_;
};

// A user's hands on the display: finds windows by caption, focuses them, presses keys and
// types, all through xdotool.
class Hands {
  public:
    explicit Hands(std::string display) : display_(std::move(display)) {}

    // The ids of the mapped windows whose caption matches the regular expression.
    std::vector<std::string> Windows(const std::string& captionPattern) const;
    // Waits (bounded) for a window with that caption to be mapped and gives its id.
    std::optional<std::string> AwaitWindow(const std::string& captionPattern,
                                           std::chrono::milliseconds limit = 30s) const;
    bool AwaitNoWindow(const std::string& captionPattern,
                       std::chrono::milliseconds limit = 30s) const;

    bool Focus(const std::string& window) const;
    bool Keys(const std::vector<std::string>& keys) const;
    bool Type(const std::string& text) const;
    // Every window's caption, for failure messages.
    std::string WindowTree() const;

  private:
    bool Xdotool(std::vector<std::string> words, std::string* output = nullptr) const;

    std::string display_;
};

// Processes of this test (with the test as child subreaper, every orphan is ours).
bool HasDescendantNamed(const std::vector<std::string>& names);
// The running descendants of this process with one of these names.
std::vector<pid_t> DescendantsNamed(const std::vector<std::string>& names);
// Whether a console host has run its command and waits for its window to close: it has no
// process of its own left and sits in read() on its terminal. Any terminal shows this alike.
bool WaitsToBeClosed(pid_t host);
// Whether the terminal a console opens in is xterm, whose log holds the text it showed; other
// terminals keep no log.
bool ConsolesAreXterm();
// Ends a process that need not be a child: SIGTERM, then SIGKILL if it lingers.
void End(pid_t pid);
// Every running process, as "pid parent name" lines, for failure messages.
std::string ProcessList();
// Asks every child but `spare` to end, kills the stubborn ones, and reaps them all.
void EndChildrenExcept(pid_t spare);

}  // namespace tarn::testing
