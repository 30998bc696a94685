#include "ui/run_operation.h"

#include <QEvent>
#include <QFrame>
#include <QTimer>
#include <chrono>

#include "invocation/launcher_script.h"
#include "settings/settings.h"
#include "ui/dialog_look.h"
#include "ui/file_chooser.h"

namespace tarn::ui {

namespace {

// How long a window waits for the console to take the activation before it closes anyway.
constexpr std::chrono::seconds kHandOverLimit{5};

constexpr const char* kClosingMark = "tarnClosesAfterStart";

// Closes its window once the window is no longer the active one; owned by the window.
class CloseWhenDeactivated final : public QObject {
  public:
    explicit CloseWhenDeactivated(QWidget& window) : QObject(&window), window_(window) {
        window.setProperty(kClosingMark, true);
        window.installEventFilter(this);
        QTimer::singleShot(kHandOverLimit, this, [this] { window_.close(); });
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::ActivationChange &&
            !window_.isActiveWindow()) {
            // Not from inside Qt's activation handling, which goes on with the window.
            QTimer::singleShot(0, &window_, &QWidget::close);
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QWidget& window_;
};

}  // namespace

bool StartOperation(AppContext& context, const Outcome<CommandLine>& command) {
    if (!command.value) {
        context.messages().Show(command.Why());
        return false;
    }
    return context.Report(RunCommand(*command.value, context.starter()));
}

bool StartOperationAndClose(QWidget& window, AppContext& context,
                            const Outcome<CommandLine>& command) {
    if (window.property(kClosingMark).toBool()) {
        return false;
    }
    if (!StartOperation(context, command)) {
        return false;
    }
    if (window.isActiveWindow()) {
        new CloseWhenDeactivated(window);
    } else {
        // It has no activation for the window manager to hand on.
        window.close();
    }
    return true;
}

std::optional<std::string> ChosenFileName(AppContext& context, FileChooser& chooser) {
    if (chooser.OpenTypedFolder()) {
        return std::nullopt;
    }
    Outcome<std::string> name = chooser.ChosenName();
    if (!name) {
        context.messages().Show(name.Why());
    }
    return std::move(name.value);
}

FileChooser* AddFileChooser(DialogBuilder& build, const FileChooserLayout& layout,
                            FileChooserOptions options, AppContext& context,
                            const std::string& firstFolder) {
    const std::string window = build.frame().window()->objectName().toStdString();
    options.hidden = {context.ownDirectory().string(),
                      {kSettingsFileName, kLauncherScriptName, kWipeUtilityName}};
    const auto last = context.lastFolders.find(window);
    const std::string& start = last != context.lastFolders.end() ? last->second
                               : firstFolder.empty()             ? context.startFolder
                                                                 : firstFolder;
    auto* chooser = new FileChooser(build, layout, options, start);
    QObject::connect(
        chooser, &FileChooser::FolderShown, chooser,
        [&context, window](const std::string& folder) { context.lastFolders[window] = folder; });
    context.lastFolders[window] = chooser->folder();
    return chooser;
}

}  // namespace tarn::ui
