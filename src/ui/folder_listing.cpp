// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/folder_listing.h"

#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/folder_entries.h"

namespace tarn::ui {

namespace {

bool IsHidden(const QString& name) {
    return name.startsWith(QLatin1Char('.'));
}

// A name with the key it is sorted by: folded case first, the order a reader expects, then the
// text shown, then the bytes, so the order is total even for names shown alike. Folding once per
// name keeps a large sort quick.
struct SortableName {
    // Must stay declared before name: members are initialised in declaration order, and the
    // constructor folds the shown text here before moving it into name.
    QString key;
    ListedName name;

    SortableName(QString shown, std::string_view bytes)
        : key(shown.toCaseFolded()),
          name{std::move(shown), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))} {}

    bool operator<(const SortableName& other) const {
        // "Readme" and "readme" fold to the same key, so the shown text decides, and its code
        // units put "Readme" first.
        if (const int folded = key.compare(other.key); folded != 0) {
            return folded < 0;
        }
        if (const int shown = name.shown.compare(other.name.shown); shown != 0) {
            return shown < 0;
        }
        return name.bytes < other.name.bytes;
    }
};

// Copies the names without their sort keys; the strings share their data, so a piece costs little.
ListedNames Names(std::vector<SortableName>::const_iterator first,
                  std::vector<SortableName>::const_iterator last) {
    ListedNames names;
    names.reserve(last - first);
    for (; first != last; ++first) {
        names.push_back(first->name);
    }
    return names;
}

}  // namespace

// Does the listing on the listing thread.
class FolderListing::Worker final : public QObject {
    Q_OBJECT

  public:
    Worker(FileFilter filter, std::shared_ptr<std::atomic<quint64>> latest)
        : filter_(std::move(filter)), latest_(std::move(latest)) {
        if (!filter_.pattern.isEmpty()) {
            // The converted wildcard is anchored, so it has to match the whole name: "*.exe" takes
            // "SETUP.EXE" but not "setup.exe.txt".
            matcher_ =
                QRegularExpression(QRegularExpression::wildcardToRegularExpression(filter_.pattern),
                                   QRegularExpression::CaseInsensitiveOption);
        }
    }

  public slots:
    // Runs in one go on the worker's thread, so a newer request can only reach it through latest_,
    // which it checks between steps.
    void List(quint64 request, const std::string& folder) {
        std::vector<SortableName> folders;
        std::vector<SortableName> files;
        ListFolder(folder, filter_.programsOnly, [&](std::string_view name, EntryKind kind) {
            if (Outdated(request)) {
                return false;
            }
            Sort(name, kind, folders, files);
            return true;
        });
        // An outdated listing may have stopped halfway, so its partial names are dropped rather
        // than sent.
        if (Outdated(request)) {
            return;
        }
        std::sort(folders.begin(), folders.end());
        emit Subfolders(request, Names(folders.cbegin(), folders.cend()));

        // The rows a list box shows first are sorted and handed over before the rest is.
        const auto firstPieceEnd =
            files.begin() + static_cast<std::ptrdiff_t>(std::min(files.size(), kFirstPieceSize));
        std::partial_sort(files.begin(), firstPieceEnd, files.end());
        // Sent even when there are no files, with an empty list marked as last, so a finished
        // request always has a closing piece.
        emit Files(request, Names(files.cbegin(), firstPieceEnd), firstPieceEnd == files.end());
        if (firstPieceEnd == files.end() || Outdated(request)) {
            return;
        }
        // The partial sort left nothing here that belongs before the first piece, so sorting the
        // tail alone completes the order.
        std::sort(firstPieceEnd, files.end());
        for (auto first = firstPieceEnd; first != files.end();) {
            if (Outdated(request)) {
                return;
            }
            // With 5000 files, 256 have gone already; this loop sends 4096, then the remaining 648
            // marked as last.
            const auto last = first + std::min<std::ptrdiff_t>(kPieceSize, files.end() - first);
            emit Files(request, Names(first, last), last == files.end());
            first = last;
        }
    }

  signals:
    // Unnamed, as in the definitions moc writes.
    void Subfolders(quint64, const tarn::ui::ListedNames&);
    void Files(quint64, const tarn::ui::ListedNames&, bool);

  private:
    static constexpr std::size_t kFirstPieceSize = 256;

    bool Outdated(quint64 request) const { return request != latest_->load(); }

    // Sorts into kinds, not into order. Hidden names go first, folders skip the filter, and
    // entries of other kinds are dropped.
    void Sort(std::string_view bytes, EntryKind kind, std::vector<SortableName>& folders,
              std::vector<SortableName>& files) const {
        QString shown = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
        if (IsHidden(shown)) {
            return;
        }
        if (kind == EntryKind::Folder) {
            folders.emplace_back(std::move(shown), bytes);
        } else if ((kind == EntryKind::File || kind == EntryKind::Program) && Shows(kind, shown)) {
            files.emplace_back(std::move(shown), bytes);
        }
    }

    // A pattern that gives no valid expression filters nothing; programsOnly still applies.
    bool Shows(EntryKind kind, const QString& name) const {
        if (matcher_.isValid() && !filter_.pattern.isEmpty() && !matcher_.match(name).hasMatch()) {
            return false;
        }
        return !filter_.programsOnly || kind == EntryKind::Program;
    }

    FileFilter filter_;
    QRegularExpression matcher_;
    std::shared_ptr<std::atomic<quint64>> latest_;
};

FolderListing::FolderListing(FileFilter filter, QObject* parent)
    : QObject(parent),
      latest_(std::make_shared<std::atomic<quint64>>(0)),
      thread_(new QThread(this)),
      worker_(new Worker(std::move(filter), latest_)) {
    // Only an object without a parent can change threads, so the worker has none and is deleted
    // when the thread finishes.
    worker_->moveToThread(thread_);
    connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
    connect(worker_, &Worker::Subfolders, this, &FolderListing::Subfolders);
    connect(worker_, &Worker::Files, this, &FolderListing::Files);
    thread_->start();
}

FolderListing::~FolderListing() {
    // Requests count from 1, so 0 makes each of them outdated and a running listing ends at its
    // next check. The wait must come before the thread object is destroyed as a child.
    latest_->store(0);
    thread_->quit();
    thread_->wait();
}

// Reads and stores the number in separate steps, so calls must all come from one thread. Pieces of
// an older request may still be queued when this returns; receivers tell them apart by number.
quint64 FolderListing::Request(const std::string& folder) {
    const quint64 request = latest_->load() + 1;
    latest_->store(request);
    // Queued to the worker's thread with its own copy of the folder; the number is stored first so
    // that a listing under way gives up its turn.
    QMetaObject::invokeMethod(
        worker_, [worker = worker_, request, folder] { worker->List(request, folder); });
    return request;
}

}  // namespace tarn::ui

#include "folder_listing.moc"
