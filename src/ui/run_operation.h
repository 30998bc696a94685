#pragma once

#include <optional>
#include <string>

#include "invocation/command_line.h"
#include "ui/app_context.h"

namespace tarn::ui {

// Starts a composed command through the runner; a refused composition or a failed start is shown
// to the user. True when the command started, so the window may close.
bool StartOperation(AppContext& context, const Outcome<CommandLine>& command);

class FileChooser;

// The bytes of the file the chooser's name box names; a name that cannot be handed on exactly
// is shown to the user and gives nothing, so nothing starts.
std::optional<std::string> ChosenFileName(AppContext& context, const FileChooser& chooser);

}  // namespace tarn::ui
