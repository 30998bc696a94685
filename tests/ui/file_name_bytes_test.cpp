// The five file windows hand on the exact bytes of the row clicked, in the exact folder, where a
// name that is not UTF-8 is shown just as its twin holding U+FFFD is.
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <filesystem>

#include "messages/messages.h"
#include "support/file_rows.h"
#include "support/ui_test.h"
#include "support/window_names.h"
#include "ui/windows/add_key_window.h"
#include "ui/windows/decrypt_window.h"
#include "ui/windows/encrypt_window.h"
#include "ui/windows/sign_window.h"
#include "ui/windows/wipe_window.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using testing::Click;
using testing::kLatin1Name;
using testing::kLatin1Twin;

struct FileWindow {
    const char* name;
    QWidget* (*make)(ui::AppContext&);
    const char* nameBox;
    std::string program;  // in the own folder
    std::string before;   // the words before the bare name
    std::string after;    // what follows it
};

const FileWindow kWindows[] = {
    {"Encrypt", &ui::MakeEncryptWindow, testing::encrypt::kFileName, "SRUN.BAT", " -E ", " Bob"},
    {"Decrypt", &ui::MakeDecryptWindow, testing::decrypt::kFileName, "SRUN.BAT", " ", ""},
    {"Sign", &ui::MakeSignWindow, testing::sign::kFileName, "SRUN.BAT", " -S ", " "},
    {"Add Key", &ui::MakeAddKeyWindow, testing::add_key::kFileName, "SRUN.BAT", " -KA ", " "},
    {"Wipe", &ui::MakeWipeWindow, testing::wipe::kFileName, "SDEL.COM", " ", ""},
};

// The own folder and the files' folder both have names that are not UTF-8.
class FileNameBytesTest : public testing::WindowTest {
  protected:
    void SetUp() override {
        fs::create_directory(ownBytes);
        fs::create_directory(folder);
        fs::create_directory(own / testing::kStrayByteFolderTwin);
        for (const std::string& name : {kLatin1Name, kLatin1Twin}) {
            testing::WriteFile(folder / name, name);
            testing::WriteFile(own / testing::kStrayByteFolderTwin / name, name);
        }
    }

    QWidget& OpenInFolder(const FileWindow& w) {
        QWidget& window = testing::Open(w.make, bytesContext);
        testing::ListedChooser(window).SetFolder(folder.string());
        testing::ListedChooser(window);
        if (w.make == &ui::MakeEncryptWindow) {
            testing::Type(window, testing::encrypt::kUserIds, "Bob");
        }
        return window;
    }

    const fs::path ownBytes = own / "tarn\xfe";
    const fs::path folder = own / testing::kStrayByteFolder;
    ui::AppContext bytesContext{ownBytes, {starter, messages, desktop}};
};

TEST_F(FileNameBytesTest, OkHandsOnTheClickedRowsOwnBytesInItsOwnFolder) {
    for (const FileWindow& w : kWindows) {
        for (const std::string& name : {kLatin1Name, kLatin1Twin}) {
            SCOPED_TRACE(std::string(w.name) + " " + name);
            starter.started.clear();
            QWidget& window = OpenInFolder(w);
            testing::ClickFileBytes(window, name);
            QPointer<QWidget> open(&window);
            Click(window, testing::kOk);
            EXPECT_EQ(starter.started, (std::vector<CommandLine>{{(ownBytes / w.program).string() +
                                                                      w.before + name + w.after,
                                                                  folder.string()}}));
            EXPECT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, testing::kWaitMs));
        }
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(FileNameBytesTest, ATypedNameUtf8CannotHoldIsRefusedAndNothingStarts) {
    for (const FileWindow& w : kWindows) {
        SCOPED_TRACE(w.name);
        messages.shown.clear();
        QWidget& window = OpenInFolder(w);
        // The text a row not in UTF-8 shows, pasted into the box, would name its twin.
        QGuiApplication::clipboard()->setText(QString::fromUtf8((folder / kLatin1Name).string()));
        auto& box = testing::Find<QLineEdit>(window, w.nameBox);
        box.clear();
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(box.text(), QGuiApplication::clipboard()->text());
        Click(window, testing::kOk);
        EXPECT_EQ(messages.shown, std::vector<Message>{messages::NameNotExact()});
        EXPECT_TRUE(starter.started.empty());
        EXPECT_TRUE(window.isVisible());
        window.close();
    }
}

}  // namespace
}  // namespace tarn
