// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "invocation/command_line.h"

namespace tarn {

enum class KeyOperation {
    Generate,
    CheckSignatures,
    Remove,
    Edit,
    EditTrust,  // the same command as Edit, asked for through the trust editor
    View,
    RemoveSignature,
    Sign,
    Extract,
};

// The texts of a key dialog's boxes exactly as typed; any of them may be empty.
struct KeyFields {
    std::string userId;     // I, or H (their user ID) when signing
    std::string ownUserId;  // Y, signing only
    std::string keyFile;    // F, extracting only
    std::string keyRing;    // R
    bool asciiOutput = false;
};

// The key-ring command, started by the script's bare name in the own directory.
Outcome<CommandLine> BuildKeyCommand(KeyOperation operation, const KeyFields& fields,
                                     const CommandContext& own);

}  // namespace tarn
