// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/desktop_requests.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <array>
#include <filesystem>

#include "files/resolved_name.h"
#include "messages/form.h"
#include "messages/messages.h"
#include "ui/accessibility.h"
#include "ui/file_chooser.h"
#include "ui/show_window.h"
#include "ui/translation.h"
#include "ui/window_table.h"

namespace tarn::ui {

namespace {

// The controls where Enter keeps the meaning the chooser gives it.
constexpr std::array kListNames = {"File1", "Dir1", "Drive1"};

const char* ProblemForm(FileProblem problem) {
    switch (problem) {
        case FileProblem::Missing:
            return QT_TRANSLATE_NOOP("Messages", "There is no file %1.");
        case FileProblem::Folder:
            return QT_TRANSLATE_NOOP("Messages",
                                     "%1 is a folder. Tarn acts on one file at a time.");
        case FileProblem::NotAFile:
            return QT_TRANSLATE_NOOP(
                "Messages",
                "%1 is not a file: it is a pipe, a device or a socket. Tarn acts on files only.");
        case FileProblem::Unreadable:
            break;
    }
    return QT_TRANSLATE_NOOP("Messages", "Tarn may not read the file %1.");
}

Message ProblemMessage(FileProblem problem, const std::string& file) {
    return messages::Error(FilledForm(MessageText(ProblemForm(problem)), {file}).c_str());
}

// The windows of the program, by the names the table gives them; message boxes and menus
// are none of these.
bool IsProgramWindow(const QWidget& window) {
    const std::string name = window.objectName().toStdString();
    return name == kMainWindowName || KindNamed(name) != nullptr;
}

std::vector<std::string> LocalFiles(const QMimeData& data) {
    std::vector<std::string> files;
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile()) {
            files.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
        }
    }
    return files;
}

void Press(QWidget& window, const char* button) {
    if (auto* found = window.findChild<QPushButton*>(QString::fromLatin1(button));
        found != nullptr && found->isVisible() && found->isEnabled()) {
        found->click();
    }
}

}  // namespace

void ChooseFileIn(QWidget& dialog, const std::string& file) {
    if (auto* chooser = dialog.findChild<FileChooser*>(QStringLiteral("FileChooser"))) {
        // The name's own bytes, made whole without a round trip through QString, its folder as
        // the kernel finds it.
        chooser->ChooseFile(ResolvedName(file).string());
        FocusFirstToFill(dialog);
    }
}

QWidget* OpenWithFile(AppContext& context, std::optional<FileOperation> operation,
                      const std::string& given) {
    // The name told in a message and read is the one the dialog acts on.
    const std::filesystem::path resolved = ResolvedName(given);
    const std::string file = resolved.empty() ? given : resolved.string();
    if (const auto problem = ProblemWith(file)) {
        context.messages().Show(ProblemMessage(*problem, file));
        return nullptr;
    }
    // Windows opened later without a file offer its folder first.
    context.startFolder = std::filesystem::absolute(file).lexically_normal().parent_path().string();
    if (!operation) {
        operation = OperationForFile(file);
        if (!operation) {
            context.messages().Show(ProblemMessage(FileProblem::Unreadable, file));
            return nullptr;
        }
    }
    QWidget* dialog = ShowWindow(context, DialogOf(*operation));
    ChooseFileIn(*dialog, file);
    return dialog;
}

DesktopEvents::DesktopEvents(AppContext& context, QObject* parent)
    : QObject(parent), context_(context) {}

bool DesktopEvents::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::DragEnter && type != QEvent::DragMove &&
        type != QEvent::Drop && type != QEvent::KeyPress) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    QWidget* window = widget != nullptr ? widget->window() : nullptr;
    if (window == nullptr || !IsProgramWindow(*window)) {
        return false;
    }
    if (type == QEvent::Show) {
        // Files may be dropped anywhere on the program's windows.
        if (widget == window) {
            window->setAcceptDrops(true);
        }
        return false;
    }
    if (type == QEvent::KeyPress) {
        return KeyPressed(*widget, *event);
    }
    return Dropped(*window, *event);
}

bool DesktopEvents::Dropped(QWidget& window, QEvent& event) {
    auto& drop = static_cast<QDropEvent&>(event);
    const QMimeData* data = drop.mimeData();
    if (data == nullptr || !data->hasUrls()) {
        return false;
    }
    const std::vector<std::string> files = LocalFiles(*data);
    const bool mainWindow = window.objectName() == QLatin1String(kMainWindowName);
    const bool chooses = window.findChild<FileChooser*>(QStringLiteral("FileChooser")) != nullptr;
    if (files.empty() || (!mainWindow && !chooses)) {
        return false;
    }
    drop.acceptProposedAction();
    if (event.type() != QEvent::Drop) {
        return true;
    }
    if (files.size() > 1) {
        context_.messages().Show(messages::Error(QT_TRANSLATE_NOOP(
            "Messages", "Tarn takes one file at a time. Please drop a single file.")));
    } else if (mainWindow) {
        OpenWithFile(context_, std::nullopt, files.front());
    } else {
        ChooseFileIn(window, files.front());
    }
    return true;
}

bool DesktopEvents::KeyPressed(QWidget& focus, QEvent& event) {
    const auto& key = static_cast<const QKeyEvent&>(event);
    if (key.modifiers() & ~Qt::KeypadModifier) {
        return false;
    }
    QWidget& window = *focus.window();
    // A key a control let pass travels on to the frame and the window; only the control that
    // had it decides, so a list's own Enter stays its own.
    if (&focus == &window || focus.focusPolicy() == Qt::NoFocus) {
        return false;
    }
    if (key.key() == Qt::Key_Escape) {
        // The main window has no Cancel; Escape there is the menu's.
        const WindowKind* kind = KindNamed(window.objectName().toStdString());
        if (kind == nullptr ||
            window.findChild<QPushButton*>(QString::fromLatin1(kind->escapeButton)) == nullptr) {
            return false;
        }
        Press(window, kind->escapeButton);
        return true;
    }
    if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter) {
        return false;
    }
    for (const char* list : kListNames) {
        if (focus.objectName() == QString::fromLatin1(list) ||
            (focus.parentWidget() != nullptr &&
             focus.parentWidget()->objectName() == QString::fromLatin1(list))) {
            return false;
        }
    }
    // A button with the focus is the one Enter presses, as on the desktop the dialogs come from.
    if (auto* button = qobject_cast<QPushButton*>(&focus)) {
        button->click();
        return true;
    }
    if (window.findChild<QPushButton*>(QStringLiteral("Decrypt")) == nullptr) {
        return false;
    }
    Press(window, "Decrypt");
    return true;
}

}  // namespace tarn::ui
