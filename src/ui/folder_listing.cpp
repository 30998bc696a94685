#include "ui/folder_listing.h"

#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <filesystem>

namespace tarn::ui {

namespace fs = std::filesystem;

namespace {

bool IsHidden(const QString& name) {
    return name.startsWith(QLatin1Char('.'));
}

bool IsProgram(const fs::directory_entry& entry) {
    std::error_code ec;
    const auto permissions = entry.status(ec).permissions();
    return !ec && (permissions & (fs::perms::owner_exec | fs::perms::group_exec |
                                  fs::perms::others_exec)) != fs::perms::none;
}

void SortNames(QStringList& names) {
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
}

}  // namespace

// Does the listing on the listing thread.
class FolderListing::Worker final : public QObject {
    Q_OBJECT

  public:
    Worker(FileFilter filter, std::shared_ptr<std::atomic<quint64>> latest)
        : filter_(std::move(filter)), latest_(std::move(latest)) {
        if (!filter_.pattern.isEmpty()) {
            matcher_ =
                QRegularExpression(QRegularExpression::wildcardToRegularExpression(filter_.pattern),
                                   QRegularExpression::CaseInsensitiveOption);
        }
    }

  public slots:
    void List(quint64 request, const QString& folder) {
        QStringList folders;
        QStringList files;
        std::error_code ec;
        fs::directory_iterator it(fs::path(folder.toStdString()), ec);
        for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
            if (Outdated(request)) {
                return;
            }
            Sort(*it, folders, files);
        }
        SortNames(folders);
        emit Subfolders(request, folders);
        SortNames(files);
        for (qsizetype first = 0; first < files.size() || first == 0; first += kPieceSize) {
            if (Outdated(request)) {
                return;
            }
            const qsizetype count = std::min<qsizetype>(kPieceSize, files.size() - first);
            emit Files(request, files.mid(first, count), first + count >= files.size());
        }
    }

  signals:
    void Subfolders(quint64 request, const QStringList& names);
    void Files(quint64 request, const QStringList& names, bool last);

  private:
    bool Outdated(quint64 request) const { return request != latest_->load(); }

    void Sort(const fs::directory_entry& entry, QStringList& folders, QStringList& files) const {
        const QString name = QString::fromStdString(entry.path().filename().string());
        if (IsHidden(name)) {
            return;
        }
        std::error_code ec;
        if (entry.is_directory(ec)) {
            folders.push_back(name);
        } else if (entry.is_regular_file(ec) && Shows(entry, name)) {
            files.push_back(name);
        }
    }

    bool Shows(const fs::directory_entry& entry, const QString& name) const {
        if (matcher_.isValid() && !filter_.pattern.isEmpty() && !matcher_.match(name).hasMatch()) {
            return false;
        }
        return !filter_.programsOnly || IsProgram(entry);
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
    worker_->moveToThread(thread_);
    connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
    connect(worker_, &Worker::Subfolders, this, &FolderListing::Subfolders);
    connect(worker_, &Worker::Files, this, &FolderListing::Files);
    thread_->start();
}

FolderListing::~FolderListing() {
    latest_->store(0);
    thread_->quit();
    thread_->wait();
}

quint64 FolderListing::Request(const QString& folder) {
    const quint64 request = latest_->load() + 1;
    latest_->store(request);
    QMetaObject::invokeMethod(
        worker_, [worker = worker_, request, folder] { worker->List(request, folder); });
    return request;
}

}  // namespace tarn::ui

#include "folder_listing.moc"
