// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/file_chooser.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>
#include <map>
#include <string_view>

#include "files/resolved_name.h"
#include "invocation/command_line.h"
#include "messages/messages.h"
#include "platform/mounted_file_systems.h"
#include "ui/accessibility.h"
#include "ui/dialog_look.h"

namespace tarn::ui {

namespace {

// Tree items carry their full path as bytes under this role; the item's text is for display and
// may not lead back to the folder.
constexpr int kPathRole = Qt::UserRole;
constexpr char kSeparator = '/';

// One icon of each kind for the program's life: Qt keeps an icon's drawn sizes in its pixmap cache
// under that icon, so a fresh icon for every folder shown grows the cache with every window.
const QIcon& StyleIcon(QStyle::StandardPixmap kind) {
    static std::map<QStyle::StandardPixmap, QIcon> icons;
    // The map never moves its entries, so a reference returned earlier stays valid when another
    // kind is added.
    auto [icon, made] = icons.try_emplace(kind);
    if (made) {
        icon->second = QApplication::style()->standardIcon(kind);
    }
    return icon->second;
}

// For display only: bytes that are not UTF-8 turn into U+FFFD and cannot be recovered from the
// result.
QString Shown(std::string_view bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string Bytes(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

QByteArray ByteArray(const std::string& bytes) {
    return {bytes.data(), static_cast<qsizetype>(bytes.size())};
}

// An absolute folder as the kernel finds it, without links, "." or ".." parts or a separator at
// its end; a folder that cannot be found keeps its parts, since dropping a ".." by text would
// name another folder.
std::string CleanFolder(const std::string& folder) {
    const std::filesystem::path resolved = ResolvedName(folder.empty() ? "./" : folder + "/");
    std::string clean = resolved.empty() ? folder : resolved.string();
    // The root keeps its single separator; "/home/ann/" becomes "/home/ann".
    while (clean.size() > 1 && clean.back() == kSeparator) {
        clean.pop_back();
    }
    return clean;
}

// The folders from the root down to folder: "/", "/home", "/home/ann".
std::vector<std::string> PathFromRoot(const std::string& folder) {
    std::vector<std::string> chain = {std::string(1, kSeparator)};
    std::string path;
    std::size_t start = 0;
    while (start < folder.size()) {
        const std::size_t end = std::min(folder.find(kSeparator, start), folder.size());
        // An empty part, from the leading or a doubled separator, adds nothing. For "/home/ann"
        // the first pass finds end 0 and skips, the second takes 1 to 5 and adds "/home", the
        // third takes 6 to 9 and adds "/home/ann".
        if (end > start) {
            path += kSeparator + folder.substr(start, end - start);
            chain.push_back(path);
        }
        start = end + 1;
    }
    return chain;
}

// "/home/ann" gives "ann", while "/" is returned whole so that the root's row has a text.
std::string LastPart(const std::string& path) {
    const std::size_t slash = path.rfind(kSeparator);
    return path.size() <= 1 || slash == std::string::npos ? path : path.substr(slash + 1);
}

// The root already ends in a separator, so "/" and "a" give "/a" and not "//a".
std::string JoinFolder(const std::string& folder, const std::string& name) {
    return !folder.empty() && folder.back() == kSeparator ? folder + name
                                                          : folder + kSeparator + name;
}

// A typed text as bytes, when UTF-8 gives back exactly that text: U+FFFD stands for bytes that
// are lost, a NUL would end the name early, and a lone surrogate has no UTF-8 at all.
std::optional<std::string> ExactUtf8(const QString& text) {
    if (text.contains(QChar::ReplacementCharacter) || text.contains(QChar::Null)) {
        return std::nullopt;
    }
    const QByteArray utf8 = text.toUtf8();
    if (QString::fromUtf8(utf8) != text) {
        return std::nullopt;
    }
    return Bytes(utf8);
}

}  // namespace

// A flat list: a valid parent is a row, and rows have no children.
int FileNameModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(names_.size());
}

QVariant FileNameModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole) {
        return {};
    }
    return names_[static_cast<std::size_t>(index.row())].shown;
}

void FileNameModel::Clear() {
    beginResetModel();
    names_.clear();
    endResetModel();
}

void FileNameModel::Append(const ListedNames& names) {
    if (names.isEmpty()) {
        return;
    }
    const int first = rowCount();
    // Qt wants the last row inclusive: two names added to three rows are rows 3 to 4. An empty
    // batch would give a last row before the first, hence the return above.
    beginInsertRows({}, first, first + static_cast<int>(names.size()) - 1);
    names_.insert(names_.end(), names.begin(), names.end());
    endInsertRows();
}

// Compares bytes and not shown texts, since two different names can look the same once shown.
int FileNameModel::RowOf(const std::string& bytes) const {
    const QByteArray wanted = ByteArray(bytes);
    for (std::size_t row = 0; row < names_.size(); ++row) {
        if (names_[row].bytes == wanted) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

namespace {

// Qt tells a screen reader of a list's new current row as if the list had the focus. A row the
// program chooses in a list without the focus would be read before the window the list is in,
// or over the box the user is in; it is chosen quietly.
template <typename Choose>
void ChooseQuietly(QAbstractItemView& list, Choose choose) {
    if (list.hasFocus()) {
        choose();
        return;
    }
    {
        const QSignalBlocker quiet(list.selectionModel());
        choose();
    }
    // The blocked signals would also have told the view to repaint, so it is asked to here.
    list.viewport()->update();
}

}  // namespace

FileChooser::FileChooser(DialogBuilder& builder, const FileChooserLayout& layout,
                         const FileChooserOptions& options, const std::string& startFolder)
    : QObject(&builder.frame()),
      options_(options),
      nameBox_(builder.TextBox(layout.nameBoxName, layout.nameBox)),
      files_(builder.Add<QListView>("File1", layout.files)),
      folders_(builder.Add<QTreeWidget>("Dir1", layout.folders)),
      drives_(builder.Add<QComboBox>("Drive1", layout.drives)),
      fileNames_(new FileNameModel(this)),
      lister_(new FolderListing(options.filter, this)) {
    setObjectName(QStringLiteral("FileChooser"));
    builder.Caption(layout.captionName, QCoreApplication::translate("FileChooser", "File Name:"),
                    layout.caption);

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

    // The drive list's rows stand in the order of mounts_, which keeps each one's bytes.
    mounts_ = MountedFileSystems();
    for (const std::string& mount : mounts_) {
        drives_->addItem(Shown(mount));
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
    files_->installEventFilter(this);
    MarkAsRequired(*nameBox_);
    // What the user types is a name of its own: the file clicked before no longer counts.
    connect(nameBox_, &QLineEdit::textEdited, this, [this] {
        chosen_.reset();
        pendingRow_.reset();
    });
    connect(lister_, &FolderListing::Subfolders, this, &FileChooser::SubfoldersListed);
    connect(lister_, &FolderListing::Files, this, &FileChooser::FilesArrived);
    if (options_.selectAllOnFocus) {
        SelectAllOnFocus(*nameBox_);
    }
    SetFolder(startFolder);
}

QString FileChooser::fileName() const {
    return nameBox_->text();
}

Outcome<std::string> FileChooser::ChosenName() const {
    const QString text = nameBox_->text();
    if (chosen_ && chosen_->shown == text) {
        return Outcome<std::string>::Success(chosen_->bytes);
    }
    if (auto bytes = ExactUtf8(text)) {
        return Outcome<std::string>::Success(
            TypedFileName(*bytes, folder_, options_.home, PathStyle::Posix));
    }
    return Outcome<std::string>::Failure(messages::NameNotExact());
}

bool FileChooser::OpenTypedFolder() {
    const QString text = nameBox_->text();
    if (text.isEmpty() || (chosen_ && chosen_->shown == text)) {
        return false;
    }
    const std::optional<std::string> typed = ExactUtf8(text);
    if (!typed) {
        return false;
    }
    const std::string folder = TypedFileName(*typed, folder_, options_.home, PathStyle::Posix);
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error) || !CanListFolder(folder)) {
        return false;
    }
    nameBox_->clear();
    SetFolder(folder);
    return true;
}

bool FileChooser::eventFilter(QObject* watched, QEvent* event) {
    if (watched == files_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && files_->currentIndex().isValid()) {
            // Enter on a file does what a double-click does in this window.
            FileDoubleClicked(files_->currentIndex());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Cleaning comes first so that the drive lookup and the tree work from the same path.
void FileChooser::SetFolder(const std::string& folder) {
    const std::string clean = CleanFolder(folder);
    ShowDriveOf(clean);
    SetDirectoryPath(clean);
}

void FileChooser::ChooseFile(const std::string& fullPath) {
    const std::size_t slash = fullPath.rfind(kSeparator);
    // The separator stays with the folder, so "/a.txt" gives "/" and not an empty folder. A name
    // without one is looked for in the current directory.
    const std::string folder = slash == std::string::npos ? "." : fullPath.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? fullPath : fullPath.substr(slash + 1);
    SetFolder(folder);
    // Uses folder_, which SetFolder has just cleaned, so the box shows the resolved path.
    Fill(JoinFolder(folder_, name));
    // Must follow SetFolder, since SetDirectoryPath clears any waiting row.
    pendingRow_ = name;
}

void FileChooser::ShowDriveOf(const std::string& folder) {
    const std::string mount = MountPointOf(folder, mounts_);
    const auto found = std::find(mounts_.begin(), mounts_.end(), mount);
    if (found != mounts_.end()) {
        const int row = static_cast<int>(found - mounts_.begin());
        drives_->setCurrentIndex(row);
        // A screen reader takes a closed drop-down's value from the row its list selects.
        drives_->view()->selectionModel()->select(drives_->model()->index(row, 0),
                                                  QItemSelectionModel::ClearAndSelect);
    }
}

void FileChooser::DriveChosen(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= mounts_.size()) {
        return;
    }
    const std::string& drive = mounts_[static_cast<std::size_t>(index)];
    if (!CanListFolder(drive)) {
        // A drive that cannot be read puts the list back without a word.
        ShowDriveOf(folder_);
        return;
    }
    // Returning to a drive reopens the folder last shown on it, or its mount point on the first
    // visit.
    const auto last = lastFolderOnDrive_.find(drive);
    SetDirectoryPath(last != lastFolderOnDrive_.end() ? last->second : drive);
}

void FileChooser::FolderActivated(QTreeWidgetItem* item) {
    // A copy, because SetDirectoryPath clears the tree and deletes this item.
    const std::string path = Bytes(item->data(0, kPathRole).toByteArray());
    if (path == folder_) {
        return;
    }
    ShowDriveOf(path);
    SetDirectoryPath(path);
}

void FileChooser::SetDirectoryPath(const std::string& folder) {
    folder_ = folder;
    lastFolderOnDrive_[MountPointOf(folder, mounts_)] = folder;
    std::error_code error;
    hidesHere_ = !options_.hidden.folder.empty() &&
                 std::filesystem::equivalent(folder, options_.hidden.folder, error);

    folders_->clear();
    const QIcon& open = StyleIcon(QStyle::SP_DirOpenIcon);
    QTreeWidgetItem* parent = nullptr;
    for (const std::string& path : PathFromRoot(folder)) {
        auto* item =
            parent == nullptr ? new QTreeWidgetItem(folders_) : new QTreeWidgetItem(parent);
        item->setText(0, Shown(LastPart(path)));
        item->setIcon(0, open);
        item->setData(0, kPathRole, ByteArray(path));
        item->setExpanded(true);
        parent = item;
    }
    currentFolderItem_ = parent;
    ChooseQuietly(*folders_, [&] { folders_->setCurrentItem(parent); });
    folders_->scrollToItem(parent);
    // The lists' names say what they are; the folder they show is said with them.
    files_->setAccessibleDescription(Shown(folder));
    folders_->setAccessibleDescription(Shown(folder));

    // The file list follows the directory list.
    fileNames_->Clear();
    pendingRow_.reset();
    listing_ = true;
    request_ = lister_->Request(folder);
    emit FolderShown(folder_);
}

void FileChooser::SubfoldersListed(quint64 request, const ListedNames& names) {
    if (request != request_ || currentFolderItem_ == nullptr) {
        return;
    }
    const QIcon& closed = StyleIcon(QStyle::SP_DirClosedIcon);
    QList<QTreeWidgetItem*> items;
    items.reserve(names.size());
    for (const ListedName& name : names) {
        auto* item = new QTreeWidgetItem(QStringList{name.shown});
        item->setIcon(0, closed);
        item->setData(0, kPathRole, ByteArray(JoinFolder(folder_, Bytes(name.bytes))));
        items.push_back(item);
    }
    // Added in one call, so the tree handles a single insertion instead of one for each subfolder.
    currentFolderItem_->addChildren(items);
    currentFolderItem_->setExpanded(true);
}

// Files may come in several batches; last marks the final one, and only then is the waiting row
// looked for.
void FileChooser::FilesArrived(quint64 request, const ListedNames& names, bool last) {
    if (request != request_) {
        return;
    }
    if (hidesHere_) {
        ListedNames shown;
        for (const ListedName& name : names) {
            const std::string bytes = Bytes(name.bytes);
            if (std::find(options_.hidden.names.begin(), options_.hidden.names.end(), bytes) ==
                options_.hidden.names.end()) {
                shown.append(name);
            }
        }
        fileNames_->Append(shown);
    } else {
        fileNames_->Append(names);
    }
    if (last) {
        // Cleared before the signal, so a receiver of FilesListed that asks IsListing gets false.
        listing_ = false;
        SelectPendingRow();
        emit FilesListed();
    }
}

void FileChooser::SelectPendingRow() {
    if (!pendingRow_) {
        return;
    }
    const int row = fileNames_->RowOf(*pendingRow_);
    // Dropped whether or not the row is found: a name that is filtered out or hidden gets one try,
    // and the name box keeps it.
    pendingRow_.reset();
    if (row < 0) {
        return;
    }
    const QModelIndex index = fileNames_->index(row, 0);
    ChooseQuietly(*files_, [&] {
        files_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    });
    files_->scrollTo(index);
}

// Stores the bytes along with the exact text they are shown as; ChosenName relies on the two being
// set together.
void FileChooser::Fill(const std::string& fullName) {
    chosen_ = Chosen{Shown(fullName), fullName};
    nameBox_->setText(chosen_->shown);
}

void FileChooser::FileClicked(const QModelIndex& index) {
    if (!index.isValid()) {
        return;
    }
    // A click that moves the selection arrives here twice, by both signals, and simply fills in
    // the same name again.
    Fill(JoinFolder(folder_, Bytes(fileNames_->BytesAt(index.row()))));
}

void FileChooser::FileDoubleClicked(const QModelIndex& index) {
    // The box is filled before FileActivated is sent, so the window's OK finds the name in place.
    FileClicked(index);
    if (options_.doubleClickRuns && index.isValid()) {
        emit FileActivated();
    }
}

}  // namespace tarn::ui
