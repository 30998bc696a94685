// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "invocation/command_line.h"

namespace tarn {

// What the five file dialogs hand over: the name box exactly as it holds it, and the rest.
struct EncryptRequest {
    std::string fileName;
    std::string userIds;
    bool ascii = false;
    bool wipe = false;
    bool sign = false;
    bool idea = false;
};

struct DecryptRequest {
    std::string fileName;
    bool leaveSignature = false;
    bool separateSignature = false;
    bool viewOnScreen = false;
    bool originalName = false;
    bool signatureOnly = false;  // the file is a separate signature, which the command checks
};

struct SignRequest {
    std::string fileName;
    bool separate = false;
};

struct AddKeyRequest {
    std::string fileName;
    std::string keyRing;
};

struct WipeRequest {
    std::string fileName;
};

// Each checks its inputs in order and composes the command for the file's directory.
Outcome<CommandLine> BuildEncryptCommand(const EncryptRequest& request, const CommandContext& own);
Outcome<CommandLine> BuildDecryptCommand(const DecryptRequest& request, const CommandContext& own);
Outcome<CommandLine> BuildSignCommand(const SignRequest& request, const CommandContext& own);
Outcome<CommandLine> BuildAddKeyCommand(const AddKeyRequest& request, const CommandContext& own);
Outcome<CommandLine> BuildWipeCommand(const WipeRequest& request, const CommandContext& own);

// A bare file name as exactly one word that cannot be taken for a switch; empty stays empty.
std::string BareNameWord(std::string_view bareName, PathStyle style);

}  // namespace tarn
