// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "invocation/command_line.h"
#include "ui/app_context.h"

namespace tarn::ui {

// Starts a composed command through the runner; a refused composition or a failed start is shown
// to the user. True when the command started, so the window may close.
bool StartOperation(AppContext& context, const Outcome<CommandLine>& command);

// StartOperation for a window that closes once its command started: it closes after handing
// the activation over to the console (CloseAfterHandOver), so that a screen reader follows the
// console rather than another Tarn window. Until it closes, another OK starts nothing. True when
// the command started.
bool StartOperationAndClose(QWidget& window, AppContext& context,
                            const Outcome<CommandLine>& command);

class DialogBuilder;
class FileChooser;
struct FileChooserLayout;
struct FileChooserOptions;

// The bytes of the file the chooser's name box names; a name that cannot be handed on exactly
// is shown to the user and gives nothing, so nothing starts. A name box that names a folder
// opens it in the lists instead, and gives nothing either.
std::optional<std::string> ChosenFileName(AppContext& context, FileChooser& chooser);

// Adds a file window's chooser: it opens in the folder the window showed last in this run,
// else in `firstFolder`, else in the context's start folder, and never lists Tarn's own
// working files.
FileChooser* AddFileChooser(DialogBuilder& build, const FileChooserLayout& layout,
                            FileChooserOptions options, AppContext& context,
                            const std::string& firstFolder = {});

}  // namespace tarn::ui
