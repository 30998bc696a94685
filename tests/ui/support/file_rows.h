// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractItemView>
#include <QTest>
#include <string>
#include <vector>

#include "support/ui_test.h"
#include "ui/file_chooser.h"

namespace tarn::testing {

// Names that are not UTF-8 and their twins: each pair is shown alike, only the bytes differ.
inline const std::string kLatin1Name = "r\xe9sum\xe9.txt";
inline const std::string kLatin1Twin = "r\xef\xbf\xbdsum\xef\xbf\xbd.txt";  // U+FFFD twice
inline const std::string kStrayByteFolder = "caf\xe9 \xff";
inline const std::string kStrayByteFolderTwin = "caf\xef\xbf\xbd \xef\xbf\xbd";

inline const ui::FileNameModel& FileRows(QWidget& window) {
    return dynamic_cast<const ui::FileNameModel&>(
        *Find<QAbstractItemView>(window, kFileList).model());
}

// The bytes of every row of the window's file list, in order.
inline std::vector<std::string> RowBytes(QWidget& window) {
    ListedChooser(window);
    const ui::FileNameModel& rows = FileRows(window);
    std::vector<std::string> bytes;
    for (int row = 0; row < rows.rowCount(); ++row) {
        bytes.push_back(rows.BytesAt(row).toStdString());
    }
    return bytes;
}

// Clicks the row whose name has exactly these bytes, as a user tells twins apart by place.
inline void ClickFileBytes(QWidget& window, const std::string& bytes) {
    ListedChooser(window);
    const ui::FileNameModel& rows = FileRows(window);
    for (int row = 0; row < rows.rowCount(); ++row) {
        if (rows.BytesAt(row).toStdString() == bytes) {
            auto& files = Find<QAbstractItemView>(window, kFileList);
            const QModelIndex index = rows.index(row, 0);
            files.scrollTo(index);
            QTest::mouseClick(files.viewport(), Qt::LeftButton, {},
                              files.visualRect(index).center());
            return;
        }
    }
    ADD_FAILURE() << "no row named " << bytes;
}

}  // namespace tarn::testing
