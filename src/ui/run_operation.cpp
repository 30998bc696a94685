// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/run_operation.h"

#include <QFrame>

#include "invocation/launcher_script.h"
#include "settings/settings.h"
#include "ui/dialog_look.h"
#include "ui/file_chooser.h"
#include "ui/show_window.h"

namespace tarn::ui {

bool StartOperation(AppContext& context, const Outcome<CommandLine>& command) {
    // A refused composition carries its reason instead of a value, so it is shown here and
    // RunCommand is not reached.
    if (!command.value) {
        context.messages().Show(command.Why());
        return false;
    }
    return context.Report(RunCommand(*command.value, context.starter()));
}

bool StartOperationAndClose(QWidget& window, AppContext& context,
                            const Outcome<CommandLine>& command) {
    // The waiting mark is tested first, so a second OK before the window closes neither starts the
    // command again nor shows a message. A failed start leaves the window open for another try.
    if (ClosesAfterHandOver(window) || !StartOperation(context, command)) {
        return false;
    }
    // The console's terminal takes the activation.
    CloseAfterHandOver(window);
    return true;
}

std::optional<std::string> ChosenFileName(AppContext& context, FileChooser& chooser) {
    // This comes before the name is read: a typed folder is a move in the lists, not a file name
    // to be refused with a message.
    if (chooser.OpenTypedFolder()) {
        return std::nullopt;
    }
    Outcome<std::string> name = chooser.ChosenName();
    if (!name) {
        context.messages().Show(name.Why());
    }
    // After a refusal the value is empty, so the caller gets nothing, just as for a folder.
    return std::move(name.value);
}

FileChooser* AddFileChooser(DialogBuilder& build, const FileChooserLayout& layout,
                            FileChooserOptions options, AppContext& context,
                            const std::string& firstFolder) {
    // The top-level window's object name is the key into lastFolders, so the window must be named
    // before its chooser is added.
    const std::string window = build.frame().window()->objectName().toStdString();
    options.hidden = {context.ownDirectory().string(),
                      {kSettingsFileName, kLauncherScriptName, kWipeUtilityName}};
    options.home = context.commandContext().homeDirectory;
    const auto last = context.lastFolders.find(window);
    const std::string& start = last != context.lastFolders.end() ? last->second
                               : firstFolder.empty()             ? context.startFolder
                                                                 : firstFolder;
    auto* chooser = new FileChooser(build, layout, options, start);
    // The key is captured by value because the local is gone when the signal comes; the context is
    // captured by reference and must outlive the chooser.
    QObject::connect(
        chooser, &FileChooser::FolderShown, chooser,
        [&context, window](const std::string& folder) { context.lastFolders[window] = folder; });
    // A signal sent while the chooser was being constructed came before the connection, so its
    // first folder is recorded by hand.
    context.lastFolders[window] = chooser->folder();
    return chooser;
}

}  // namespace tarn::ui
