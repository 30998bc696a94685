#pragma once

#include "invocation/command_line.h"
#include "ui/app_context.h"

namespace tarn::ui {

// Starts a composed command through the runner; a refused composition or a failed start is shown
// to the user. True when the command started, so the window may close.
bool StartOperation(AppContext& context, const Outcome<CommandLine>& command);

}  // namespace tarn::ui
