// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

#include "platform/desktop_programs.h"
#include "support/printers.h"
#include "support/recording_starter.h"
#include "support/temp_dir.h"
#include "support/window_names.h"
#include "ui/app_context.h"
#include "ui/file_chooser.h"
#include "ui/message_sink.h"

// Readable failure output for Qt texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* os) {
    *os << '{' << texts.join(QStringLiteral("|")).toStdString() << '}';
}

namespace tarn::testing {

// Records every message box instead of showing it.
class RecordingMessages final : public ui::MessageSink {
  public:
    void Show(const Message& message) override { shown.push_back(message); }
    std::vector<Message> shown;
};

// Records the desktop programs the menu asks for.
class RecordingDesktop final : public DesktopStarter {
  public:
    bool Start(DesktopProgram program) override {
        started.push_back(program);
        return succeed;
    }
    std::vector<DesktopProgram> started;
    bool succeed = true;
};

// Records every command as RecordingStarter does; a command that starts opens a window that
// takes the activation a moment later, as the console's terminal does.
class ConsoleOpeningStarter final : public RecordingStarter {
  public:
    ConsoleOpeningStarter() = default;
    ConsoleOpeningStarter(const ConsoleOpeningStarter&) = delete;
    ConsoleOpeningStarter& operator=(const ConsoleOpeningStarter&) = delete;
    ~ConsoleOpeningStarter() override { delete console_.data(); }

    bool Start(const CommandLine& command) override {
        const bool result = RecordingStarter::Start(command);
        if (result && consoleTakesActivation) {
            QTimer::singleShot(0, [this] {
                if (console_.isNull()) {
                    console_ = new QWidget;
                    console_->setObjectName(QStringLiteral("console"));
                    console_->setWindowTitle(QStringLiteral("console"));
                }
                console_->show();
                console_->activateWindow();
            });
        }
        return result;
    }

    bool consoleTakesActivation = true;

  private:
    QPointer<QWidget> console_;
};

// Upper bound of every wait in a window test.
inline constexpr int kWaitMs = 10000;

// A temporary own working directory, recorders for starts and messages, and the context the
// windows are made with; every window still open is deleted at the end.
class WindowTest : public ::testing::Test {
  protected:
    void TearDown() override {
        std::vector<QPointer<QWidget>> windows;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            // A popup without a parent (a completer's list) belongs to the object that made it.
            if (window->parentWidget() == nullptr && window->windowType() != Qt::Popup) {
                windows.emplace_back(window);
            }
        }
        for (const QPointer<QWidget>& window : windows) {
            delete window.data();
        }
    }

    std::string Own(const std::string& name) const { return (own / name).string(); }

    TempDir own;
    ConsoleOpeningStarter starter;
    RecordingMessages messages;
    RecordingDesktop desktop;
    ui::AppContext context{own.path(), {starter, messages, desktop}};
};

// The control of that name in the window; fails the test when there is none.
template <typename Control>
Control& Find(QWidget& window, const char* name) {
    auto* control = window.findChild<Control*>(QString::fromLatin1(name));
    if (control == nullptr) {
        ADD_FAILURE() << "no control " << name << " in " << window.objectName().toStdString();
        throw std::runtime_error(name);
    }
    return *control;
}

inline void Click(QWidget& window, const char* buttonName) {
    QTest::mouseClick(&Find<QPushButton>(window, buttonName), Qt::LeftButton);
}

inline void Tick(QWidget& window, const char* boxName, bool ticked) {
    auto& box = Find<QCheckBox>(window, boxName);
    if (box.isChecked() != ticked) {
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(6, box.height() / 2));
    }
}

inline void Type(QWidget& window, const char* boxName, const QString& text) {
    auto& box = Find<QLineEdit>(window, boxName);
    box.clear();
    QTest::keyClicks(&box, text);
}

// A double-click as a user makes it: a click, then the second press.
inline void DoubleClick(QWidget& target, QPoint place) {
    QTest::mouseClick(&target, Qt::LeftButton, {}, place);
    QTest::mouseDClick(&target, Qt::LeftButton, {}, place);
}

// The window's file chooser, once its file list holds every file of its folder.
inline ui::FileChooser& ListedChooser(QWidget& window) {
    auto& chooser = *window.findChild<ui::FileChooser*>(QStringLiteral("FileChooser"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !chooser.IsListing(); }, kWaitMs));
    return chooser;
}

// Clicks (or double-clicks) the file of that name in the window's file list.
inline void ClickFile(QWidget& window, const QString& name, bool twice = false) {
    ListedChooser(window);
    auto& files = Find<QAbstractItemView>(window, kFileList);
    const QModelIndexList found = files.model()->match(files.model()->index(0, 0), Qt::DisplayRole,
                                                       name, 1, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    files.scrollTo(found.front());
    const QPoint centre = files.visualRect(found.front()).center();
    if (twice) {
        DoubleClick(*files.viewport(), centre);
    } else {
        QTest::mouseClick(files.viewport(), Qt::LeftButton, {}, centre);
    }
}

// Whether the window closes within the wait, as one that started a command does once the console
// has taken the activation from it.
inline bool Closes(QWidget& window) {
    const QPointer<QWidget> open(&window);
    return QTest::qWaitFor([&] { return open.isNull(); }, kWaitMs);
}

// Opens a window made by the factory, shown as the program shows it.
template <typename Factory>
QWidget& Open(Factory make, ui::AppContext& context) {
    QWidget* window = make(context);
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window, kWaitMs));
    return *window;
}

}  // namespace tarn::testing
