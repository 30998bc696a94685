// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/file_kind.h"

namespace tarn {

// What one start of the program asks for: a dialog with a file chosen in it, a dialog without
// one (an operation and an empty file), or only the program (neither).
struct StartRequest {
    std::optional<ui::FileOperation> operation;
    std::string file;
    // The desktop's leave for the window to take the focus (XDG_ACTIVATION_TOKEN, which a
    // Wayland desktop gives a program it starts), passed on to the Tarn that runs.
    std::string activationToken;

    friend bool operator==(const StartRequest&, const StartRequest&) = default;
};

// The command line read: run with a request, print the help or the version, or refuse.
struct Arguments {
    enum class Action { Run, Help, Version, Refuse };
    Action action = Action::Run;
    StartRequest request;
    std::string problem;  // why the command line was refused
};

// Reads `tarn [--encrypt | --decrypt | --sign | --wipe | --add-key] [--] [FILE]`, `--help`
// and `--version` (the program's name is not among the words).
Arguments ReadArguments(const std::vector<std::string>& words);

// The text --help prints.
std::string UsageText();

// Writes a request as one message of the channel between two starts of the program, and
// reads it back; nothing when the bytes are no such message or name a file by a relative name.
std::string EncodeRequest(const StartRequest& request);
std::optional<StartRequest> DecodeRequest(const std::string& bytes);

}  // namespace tarn
