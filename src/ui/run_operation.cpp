#include "ui/run_operation.h"

namespace tarn::ui {

bool StartOperation(AppContext& context, const Outcome<CommandLine>& command) {
    if (!command) {
        context.messages().Show(*command.message);
        return false;
    }
    return context.Report(RunCommand(*command.value, context.starter()));
}

}  // namespace tarn::ui
