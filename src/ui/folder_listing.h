// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <string>

namespace tarn::ui {

// Which files a file list shows.
struct FileFilter {
    QString pattern;            // a wildcard such as "*.exe", matched ignoring case; empty: all
    bool programsOnly = false;  // only files the user may run
};

// A name as the folder holds it, and the text it is shown as: a name that is not UTF-8 is shown
// with U+FFFD in place of what cannot be read, so only its bytes tell it from a twin.
struct ListedName {
    QString shown;
    QByteArray bytes;
};
using ListedNames = QList<ListedName>;

// Lists one folder at a time on a thread of its own and hands the sorted names back in pieces,
// so a folder of any size never holds up the windows. A newer request makes an older one stop.
class FolderListing final : public QObject {
    Q_OBJECT

  public:
    // After a short first piece, names are handed over in pieces of this many.
    static constexpr int kPieceSize = 4096;

    explicit FolderListing(FileFilter filter, QObject* parent = nullptr);
    ~FolderListing() override;

    // Starts listing the folder; results carry the number returned here.
    quint64 Request(const std::string& folder);

  signals:
    void Subfolders(quint64 request, const tarn::ui::ListedNames& names);
    void Files(quint64 request, const tarn::ui::ListedNames& names, bool last);

  private:
    class Worker;
    std::shared_ptr<std::atomic<quint64>> latest_;
    QThread* thread_;
    Worker* worker_;
};

}  // namespace tarn::ui
