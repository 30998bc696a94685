// SPDX-License-Identifier: GPL-3.0-or-later
// The reference for Tarn's long run: a bare Qt main window with Tarn's menu bar whose Encrypt,
// Decrypt, Key Management and Settings entries open a plain tool window (line edits, check
// boxes, a 50-row list and a 20-row tree) that Escape closes and deletes, so the benchmark
// shows what Tarn keeps beyond what Qt itself keeps.
#include <QApplication>
#include <QCheckBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>

namespace {

// Each call builds a fresh window. Every widget, and the shortcut, has it as parent, so deleting
// the window frees them all; main in turn owns a window still open at exit.
void OpenToolWindow(QWidget* main, const QString& title) {
    auto* window = new QWidget(main, Qt::Tool);
    // Without this, close() would only hide the window, and each opening would leave another one
    // allocated under main until exit.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(title);
    window->setFixedSize(372, 275);
    auto* name = new QLineEdit(window);
    name->setGeometry(4, 8, 177, 19);
    auto* list = new QListWidget(window);
    list->setGeometry(4, 48, 177, 121);
    for (int row = 0; row < 50; ++row) {
        list->addItem(QStringLiteral("file-%1.txt").arg(row));
    }
    auto* tree = new QTreeWidget(window);
    tree->setGeometry(184, 25, 185, 122);
    tree->setHeaderHidden(true);
    QTreeWidgetItem* parent = nullptr;
    // Rows 0 to 4 nest, each inside the one before; parent then stays at folder-4, so rows 5 to 19
    // become its 15 children, six levels deep.
    for (int row = 0; row < 20; ++row) {
        const QStringList text{QStringLiteral("folder-%1").arg(row)};
        auto* item =
            parent == nullptr ? new QTreeWidgetItem(tree, text) : new QTreeWidgetItem(parent, text);
        // Expansion is kept by the view, so the item must already be in the tree here.
        item->setExpanded(true);
        if (row < 5) {
            parent = item;
        }
    }
    int top = 180;
    for (const char* caption : {"&ASCII Output", "&Wipe Out the Original", "&Sign the Output"}) {
        auto* box = new QCheckBox(QString::fromLatin1(caption), window);
        box->setGeometry(16, top, 120, 20);
        top += 20;
    }
    auto* ids = new QLineEdit(window);
    ids->setGeometry(184, 200, 185, 19);
    auto* ok = new QPushButton(QStringLiteral("&OK"), window);
    ok->setGeometry(148, 234, 101, 25);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), window);
    cancel->setGeometry(260, 234, 101, 25);
    QObject::connect(cancel, &QPushButton::clicked, window, &QWidget::close);
    // A plain QWidget does not close on Escape by itself. The shortcut works whichever child has
    // the focus, and close() then leads to deletion.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    QObject::connect(escape, &QShortcut::activated, window, &QWidget::close);
    window->show();
    window->activateWindow();
    name->setFocus();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tarn v1.2"));
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("E&xit"), &app, &QApplication::quit);
    QMenu* operations = window.menuBar()->addMenu(QStringLiteral("&PGP Operations"));
    for (const char* caption : {"&Encrypt a File ...", "&Decrypt a File ..."}) {
        // The ampersand marks the menu key and has no place in a window title: "&Encrypt a File
        // ..." gives "Encrypt a File ...".
        const QString title = QString::fromLatin1(caption).remove(QLatin1Char('&'));
        // The title is captured by value because it ends with this pass of the loop, while window
        // lives until main returns.
        operations->addAction(QString::fromLatin1(caption), &window,
                              [&window, title] { OpenToolWindow(&window, title); });
    }
    for (const char* caption : {"&Key Management", "&Settings"}) {
        const QString title = QString::fromLatin1(caption).remove(QLatin1Char('&'));
        // These actions sit on the menu bar itself, so Alt+K or Alt+S opens the window with no
        // drop-down between.
        QObject::connect(window.menuBar()->addAction(QString::fromLatin1(caption)),
                         &QAction::triggered, &window,
                         [&window, title] { OpenToolWindow(&window, title); });
    }
    // Taken after the menus are added, since the height hint depends on them.
    window.setFixedSize(370, window.menuBar()->sizeHint().height());
    window.show();
    return QApplication::exec();
}
