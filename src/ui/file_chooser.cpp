#include "ui/file_chooser.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QStyle>
#include <QTreeWidget>

#include "platform/mounted_file_systems.h"
#include "ui/dialog_look.h"

namespace tarn::ui {

namespace {

constexpr int kPathRole = Qt::UserRole;
const QString kSeparator = QStringLiteral("/");

QString CleanFolder(const QString& folder) {
    return QDir::cleanPath(QDir(folder).absolutePath());
}

// The folders from the root down to folder: "/", "/home", "/home/ann".
QStringList PathFromRoot(const QString& folder) {
    QStringList chain = {kSeparator};
    QString path;
    for (const QString& part : folder.split(kSeparator, Qt::SkipEmptyParts)) {
        path += kSeparator + part;
        chain.push_back(path);
    }
    return chain;
}

QString ShownName(const QString& path) {
    return path == kSeparator ? path : path.section(kSeparator, -1);
}

QString JoinFolder(const QString& folder, const QString& name) {
    return folder.endsWith(kSeparator) ? folder + name : folder + kSeparator + name;
}

}  // namespace

int FileNameModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(names_.size());
}

QVariant FileNameModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole) {
        return {};
    }
    return names_[static_cast<std::size_t>(index.row())];
}

void FileNameModel::Clear() {
    beginResetModel();
    names_.clear();
    endResetModel();
}

void FileNameModel::Append(const QStringList& names) {
    if (names.isEmpty()) {
        return;
    }
    const int first = rowCount();
    beginInsertRows({}, first, first + static_cast<int>(names.size()) - 1);
    names_.insert(names_.end(), names.begin(), names.end());
    endInsertRows();
}

FileChooser::FileChooser(DialogBuilder& builder, const FileChooserLayout& layout,
                         const FileChooserOptions& options, const QString& startFolder)
    : QObject(&builder.frame()),
      options_(options),
      nameBox_(builder.TextBox(layout.nameBoxName, layout.nameBox)),
      files_(builder.Add<QListView>("File1", layout.files)),
      folders_(builder.Add<QTreeWidget>("Dir1", layout.folders)),
      drives_(builder.Add<QComboBox>("Drive1", layout.drives)),
      fileNames_(new FileNameModel(this)),
      lister_(new FolderListing(options.filter, this)) {
    setObjectName(QStringLiteral("FileChooser"));
    builder.Caption(layout.captionName, QStringLiteral("File Name:"), layout.caption);

    files_->setModel(fileNames_);
    files_->setUniformItemSizes(true);
    files_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    files_->setLayoutMode(QListView::Batched);
    files_->setBatchSize(2000);

    folders_->setHeaderHidden(true);
    folders_->setRootIsDecorated(false);
    folders_->setItemsExpandable(false);
    folders_->setIndentation(QFontMetrics(folders_->font()).height());
    folders_->setUniformRowHeights(true);
    folders_->setEditTriggers(QAbstractItemView::NoEditTriggers);

    mounts_ = MountedFileSystems();
    for (const std::string& mount : mounts_) {
        drives_->addItem(QString::fromStdString(mount));
    }

    connect(drives_, &QComboBox::activated, this, &FileChooser::DriveChosen);
    connect(folders_, &QTreeWidget::itemActivated, this, &FileChooser::FolderActivated);
    connect(files_, &QListView::clicked, this, &FileChooser::FileClicked);
    // A file chosen with the keys fills the name box as a click does.
    connect(files_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                if (!selected.indexes().isEmpty()) {
                    FileClicked(selected.indexes().constFirst());
                }
            });
    connect(files_, &QListView::doubleClicked, this, &FileChooser::FileDoubleClicked);
    connect(lister_, &FolderListing::Subfolders, this, &FileChooser::SubfoldersListed);
    connect(lister_, &FolderListing::Files, this, &FileChooser::FilesArrived);
    if (options_.selectAllOnFocus) {
        nameBox_->installEventFilter(this);
    }
    SetFolder(startFolder);
}

QString FileChooser::fileName() const {
    return nameBox_->text();
}

void FileChooser::SetFolder(const QString& folder) {
    const QString clean = CleanFolder(folder);
    ShowDriveOf(clean);
    SetDirectoryPath(clean);
}

void FileChooser::ShowDriveOf(const QString& folder) {
    const std::string mount = MountPointOf(folder.toStdString(), mounts_);
    const int index = drives_->findText(QString::fromStdString(mount));
    if (index >= 0) {
        drives_->setCurrentIndex(index);
    }
}

void FileChooser::DriveChosen(int index) {
    const QString drive = drives_->itemText(index);
    if (!CanListFolder(drive.toStdString())) {
        // A drive that cannot be read puts the list back without a word.
        ShowDriveOf(folder_);
        return;
    }
    const auto last = lastFolderOnDrive_.find(drive);
    SetDirectoryPath(last != lastFolderOnDrive_.end() ? last->second : drive);
}

void FileChooser::FolderActivated(QTreeWidgetItem* item) {
    const QString path = item->data(0, kPathRole).toString();
    if (path == folder_) {
        return;
    }
    ShowDriveOf(path);
    SetDirectoryPath(path);
}

void FileChooser::SetDirectoryPath(const QString& folder) {
    folder_ = folder;
    const std::string mount = MountPointOf(folder.toStdString(), mounts_);
    lastFolderOnDrive_[QString::fromStdString(mount)] = folder;

    folders_->clear();
    const QIcon open = folders_->style()->standardIcon(QStyle::SP_DirOpenIcon);
    QTreeWidgetItem* parent = nullptr;
    for (const QString& path : PathFromRoot(folder)) {
        auto* item =
            parent == nullptr ? new QTreeWidgetItem(folders_) : new QTreeWidgetItem(parent);
        item->setText(0, ShownName(path));
        item->setIcon(0, open);
        item->setData(0, kPathRole, path);
        item->setExpanded(true);
        parent = item;
    }
    currentFolderItem_ = parent;
    folders_->setCurrentItem(parent);

    // The file list follows the directory list.
    fileNames_->Clear();
    listing_ = true;
    request_ = lister_->Request(folder);
}

void FileChooser::SubfoldersListed(quint64 request, const QStringList& names) {
    if (request != request_ || currentFolderItem_ == nullptr) {
        return;
    }
    const QIcon closed = folders_->style()->standardIcon(QStyle::SP_DirClosedIcon);
    QList<QTreeWidgetItem*> items;
    items.reserve(names.size());
    for (const QString& name : names) {
        auto* item = new QTreeWidgetItem(QStringList{name});
        item->setIcon(0, closed);
        item->setData(0, kPathRole, JoinFolder(folder_, name));
        items.push_back(item);
    }
    currentFolderItem_->addChildren(items);
    currentFolderItem_->setExpanded(true);
}

void FileChooser::FilesArrived(quint64 request, const QStringList& names, bool last) {
    if (request != request_) {
        return;
    }
    fileNames_->Append(names);
    if (last) {
        listing_ = false;
        emit FilesListed();
    }
}

void FileChooser::FileClicked(const QModelIndex& index) {
    if (!index.isValid()) {
        return;
    }
    nameBox_->setText(JoinFolder(folder_, fileNames_->NameAt(index.row())));
}

void FileChooser::FileDoubleClicked(const QModelIndex& index) {
    FileClicked(index);
    if (options_.doubleClickRuns && index.isValid()) {
        emit FileActivated();
    }
}

bool FileChooser::eventFilter(QObject* watched, QEvent* event) {
    if (watched == nameBox_ && event->type() == QEvent::FocusIn) {
        // After the click that brought the focus has placed the caret.
        QMetaObject::invokeMethod(nameBox_, &QLineEdit::selectAll, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tarn::ui
