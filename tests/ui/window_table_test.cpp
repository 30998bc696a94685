// SPDX-License-Identifier: GPL-3.0-or-later
// Every window the program opens by its id opens as itself: under the object name tests and the
// accessibility tools know it by, with its own title, and only once.
#include "ui/window_table.h"

#include <QApplication>
#include <algorithm>

#include "support/window_flow.h"

namespace tarn {
namespace {

using ui::WindowId;

// Walks the window table and checks each entry's window against expectations held on the test
// side: ObjectName supplies the object name and TitleOf the title, so neither is read from the
// window under test. Each pass opens a window, asks for it a second time, counts the visible ones
// of that name and closes it before the next entry.
const char* TitleOf(WindowId id) {
    switch (id) {
        case WindowId::About:
            return "About Tarn ...";
        case WindowId::Encrypt:
            return "Encrypt a File ";
        case WindowId::Decrypt:
            return "Decrypt a File";
        case WindowId::Sign:
            return "Sign a File";
        case WindowId::Wipe:
            return "Wipe Out a File";
        case WindowId::AddKey:
            return "Add a Key to a KeyRing";
        case WindowId::KeyPanel:
            return "Key Management";
        case WindowId::RemoveKey:
            return "Remove a Key from KeyRing";
        case WindowId::EditKey:
            return "Change Password or User ID";
        case WindowId::ViewKeys:
            return "View the Contents of a KeyRing";
        case WindowId::RemoveSignature:
            return "Remove User's Signature on a KeyRing";
        case WindowId::SignKey:
            return "Sign Someone's Public Key";
        case WindowId::ExtractKey:
            return "Extract a Key to a File";
        case WindowId::Settings:
            return "Settings";
        case WindowId::Browse:
            break;
    }
    // Browse breaks out of the switch to this title. The switch has no default, so a compiler that
    // checks enum switches can point out an id added without a case.
    return "Path to PGP.EXE";
}

class WindowTableTest : public testing::WindowTest {};

TEST_F(WindowTableTest, EachWindowOpensOnceUnderItsNameAndTitle) {
    for (const ui::WindowKind& kind : ui::WindowTable()) {
        const QString name = QString::fromLatin1(testing::ObjectName(kind.id));
        // One test covers the whole table, so a failure has to say which entry it happened on.
        SCOPED_TRACE(name.toStdString());
        QWidget& window = testing::ShowAndWait(context, kind.id);
        EXPECT_EQ(window.objectName(), name);
        EXPECT_EQ(window.windowTitle(), QString::fromLatin1(TitleOf(kind.id)));

        // Asked for again while it is open, it comes forward.
        EXPECT_EQ(&testing::ShowAndWait(context, kind.id), &window);
        const QWidgetList open = QApplication::topLevelWidgets();
        // The same address twice does not rule out a second window on screen, so they are counted.
        // Qt lists hidden top-level widgets too, hence the visibility test.
        EXPECT_EQ(std::count_if(
                      open.begin(), open.end(),
                      [&](const QWidget* w) { return w->objectName() == name && w->isVisible(); }),
                  1);
        window.close();
        testing::Settle();
    }
}

}  // namespace
}  // namespace tarn
