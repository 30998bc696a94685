#include "ui/run_operation.h"

#include "ui/file_chooser.h"

namespace tarn::ui {

bool StartOperation(AppContext& context, const Outcome<CommandLine>& command) {
    if (!command) {
        context.messages().Show(*command.message);
        return false;
    }
    return context.Report(RunCommand(*command.value, context.starter()));
}

std::optional<std::string> ChosenFileName(AppContext& context, const FileChooser& chooser) {
    Outcome<std::string> name = chooser.ChosenName();
    if (!name) {
        context.messages().Show(*name.message);
    }
    return std::move(name.value);
}

}  // namespace tarn::ui
