// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QTest>
#include <string>

#include "support/ui_test.h"

namespace tarn::testing {

// The list of key-ring rows a user-ID box offers; fails the test when the box offers none.
inline QAbstractItemView& UserIdList(QLineEdit& box) {
    auto* completer = box.findChild<QCompleter*>(QString(), Qt::FindDirectChildrenOnly);
    if (completer == nullptr) {
        ADD_FAILURE() << "no list for " << box.objectName().toStdString();
        throw std::runtime_error("no list");
    }
    return *completer->popup();
}

// The rows the list shows, each as "name | <address> | short key ID"; none while it is hidden.
inline QStringList ShownRows(QLineEdit& box) {
    QAbstractItemView& list = UserIdList(box);
    QStringList rows;
    if (!list.isVisible()) {
        return rows;
    }
    const QAbstractItemModel& model = *list.model();
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column) {
            cells.push_back(model.index(row, column).data().toString());
        }
        rows.push_back(cells.join(QStringLiteral(" | ")));
    }
    return rows;
}

// Waits until the list shows these rows, in any order (gpg's reading may still be under way).
inline ::testing::AssertionResult ShowsRows(QLineEdit& box, QStringList expected) {
    expected.sort();
    QStringList shown;
    const bool seen = QTest::qWaitFor(
        [&] {
            shown = ShownRows(box);
            shown.sort();
            return shown == expected;
        },
        kWaitMs);
    if (seen) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "shown: {" << shown.join("; ").toStdString() << "}, expected: {"
           << expected.join("; ").toStdString() << "}";
}

// Types at the end of the box, key by key, as the user does.
inline void TypeMore(QLineEdit& box, const QString& text) {
    box.setFocus();
    box.end(false);
    QTest::keyClicks(&box, text);
}

// Chooses the shown row with the keys: Down to it, then Enter.
inline void ChooseRow(QLineEdit& box, const QString& wanted) {
    QAbstractItemView& list = UserIdList(box);
    const QStringList rows = ShownRows(box);
    const qsizetype at = rows.indexOf(wanted);
    ASSERT_GE(at, 0) << wanted.toStdString() << " not in " << rows.join("; ").toStdString();
    for (qsizetype down = 0; down <= at; ++down) {
        QTest::keyClick(&list, Qt::Key_Down);
    }
    QTest::keyClick(&list, Qt::Key_Return);
}

// A row as the list shows it.
inline QString Row(const std::string& name, const std::string& address, const std::string& keyId) {
    return QString::fromStdString(name + " | " + (address.empty() ? "" : "<" + address + ">") +
                                  " | " + keyId.substr(8));
}

}  // namespace tarn::testing
