// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QObject>
#include <QString>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "messages/message.h"
#include "ui/folder_listing.h"
#include "ui/twips.h"

class QComboBox;
class QLineEdit;
class QListView;
class QTreeWidget;
class QTreeWidgetItem;

namespace tarn::ui {

class DialogBuilder;

// Where the chooser's controls stand in one window and what its name controls are called there.
struct FileChooserLayout {
    const char* captionName;  // the "File Name:" caption
    const char* nameBoxName;
    TwipsRect caption;
    TwipsRect nameBox;
    TwipsRect files;
    TwipsRect folders;
    TwipsRect drives;
};

// Files of one folder that the list leaves out.
struct HiddenFiles {
    std::string folder;
    std::vector<std::string> names;
};

// What differs between the windows that carry a chooser.
struct FileChooserOptions {
    FileFilter filter;
    bool selectAllOnFocus = false;  // the name box selects its text when it gets the focus
    bool doubleClickRuns = true;    // a double-click (or Enter) on a file asks for the window's OK
    HiddenFiles hidden;
    std::string home;  // what "~" in the name box stands for; empty: nothing
};

// The names of the files of one folder, for the file list; each row keeps its name's bytes.
class FileNameModel final : public QAbstractListModel {
  public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void Clear();
    void Append(const ListedNames& names);
    const QByteArray& BytesAt(int row) const { return names_.at(row).bytes; }
    // The row of the name with exactly these bytes; -1 when there is none.
    int RowOf(const std::string& bytes) const;

  private:
    std::vector<ListedName> names_;
};

// The name box with the file, directory and drive lists that fill it: the drive list sets the
// directory list, the directory list sets the file list, and a file clicked fills the name box.
// Folders and files are kept as the bytes the file system holds, so a name that is not UTF-8
// is still chosen exactly, however it is shown.
class FileChooser final : public QObject {
    Q_OBJECT

  public:
    FileChooser(DialogBuilder& builder, const FileChooserLayout& layout,
                const FileChooserOptions& options, const std::string& startFolder);

    // The name box's text as shown.
    QString fileName() const;
    // The bytes of the full name of the file the name box names: those of the file clicked while
    // the box still shows it, else the typed text in UTF-8, in the folder shown unless it is a
    // full name (or "~"). A typed text that UTF-8 cannot give back exactly is refused with a
    // message, since it would name some other file.
    Outcome<std::string> ChosenName() const;

    // Sets the drive list and the directory list to the folder.
    void SetFolder(const std::string& folder);
    // Sets the lists to the file's folder, puts its full name in the name box and selects its
    // row once the file list holds it; the name keeps its bytes exactly.
    void ChooseFile(const std::string& fullPath);
    // The directory list's path, which is also the file list's path.
    const std::string& folder() const { return folder_; }
    // True until the file list holds every file of its folder.
    bool IsListing() const { return listing_; }
    // When the name box names a folder (whole, or within the folder shown), shows that folder
    // in the lists, empties the box and gives true.
    bool OpenTypedFolder();

  signals:
    // A file was double-clicked in a window whose OK that starts.
    void FileActivated();
    // The file list holds every file of its folder.
    void FilesListed();
    // The lists show another folder.
    void FolderShown(const std::string& folder);

  private:
    // A full name as the name box shows it and as the file system holds it.
    struct Chosen {
        QString shown;
        std::string bytes;
    };

    void DriveChosen(int index);
    void FolderActivated(QTreeWidgetItem* item);
    void SetDirectoryPath(const std::string& folder);
    void ShowDriveOf(const std::string& folder);
    void Fill(const std::string& fullName);
    void FileClicked(const QModelIndex& index);
    void FileDoubleClicked(const QModelIndex& index);
    void SelectPendingRow();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void SubfoldersListed(quint64 request, const ListedNames& names);
    void FilesArrived(quint64 request, const ListedNames& names, bool last);

    FileChooserOptions options_;
    QLineEdit* nameBox_;
    QListView* files_;
    QTreeWidget* folders_;
    QComboBox* drives_;
    FileNameModel* fileNames_;
    FolderListing* lister_;
    QTreeWidgetItem* currentFolderItem_ = nullptr;
    std::vector<std::string> mounts_;
    std::map<std::string, std::string> lastFolderOnDrive_;
    std::string folder_;
    bool hidesHere_ = false;                 // the folder shown is the one whose files are hidden
    std::optional<Chosen> chosen_;           // the name the box was filled with, until it is edited
    std::optional<std::string> pendingRow_;  // a file's bytes to select once it is listed
    quint64 request_ = 0;
    bool listing_ = false;
};

}  // namespace tarn::ui
