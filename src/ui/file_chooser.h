#pragma once

#include <QAbstractListModel>
#include <QObject>
#include <QString>
#include <QStringList>
#include <map>
#include <string>
#include <vector>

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

// What differs between the windows that carry a chooser.
struct FileChooserOptions {
    FileFilter filter;
    bool selectAllOnFocus = false;  // the name box selects its text when it gets the focus
    bool doubleClickRuns = true;    // a double-click on a file asks for the window's OK
};

// The names of the files of one folder, for the file list.
class FileNameModel final : public QAbstractListModel {
  public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void Clear();
    void Append(const QStringList& names);
    QString NameAt(int row) const { return names_.at(row); }

  private:
    std::vector<QString> names_;
};

// The name box with the file, directory and drive lists that fill it: the drive list sets the
// directory list, the directory list sets the file list, and a file clicked fills the name box.
class FileChooser final : public QObject {
    Q_OBJECT

  public:
    FileChooser(DialogBuilder& builder, const FileChooserLayout& layout,
                const FileChooserOptions& options, const QString& startFolder);

    QLineEdit& nameBox() { return *nameBox_; }
    QString fileName() const;

    // Sets the drive list and the directory list to the folder.
    void SetFolder(const QString& folder);
    // The directory list's path, which is also the file list's path.
    QString folder() const { return folder_; }
    // True until the file list holds every file of its folder.
    bool IsListing() const { return listing_; }

  signals:
    // A file was double-clicked in a window whose OK that starts.
    void FileActivated();
    // The file list holds every file of its folder.
    void FilesListed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void DriveChosen(int index);
    void FolderActivated(QTreeWidgetItem* item);
    void SetDirectoryPath(const QString& folder);
    void ShowDriveOf(const QString& folder);
    void FileClicked(const QModelIndex& index);
    void FileDoubleClicked(const QModelIndex& index);
    void SubfoldersListed(quint64 request, const QStringList& names);
    void FilesArrived(quint64 request, const QStringList& names, bool last);

    FileChooserOptions options_;
    QLineEdit* nameBox_;
    QListView* files_;
    QTreeWidget* folders_;
    QComboBox* drives_;
    FileNameModel* fileNames_;
    FolderListing* lister_;
    QTreeWidgetItem* currentFolderItem_ = nullptr;
    std::vector<std::string> mounts_;
    std::map<QString, QString> lastFolderOnDrive_;
    QString folder_;
    quint64 request_ = 0;
    bool listing_ = false;
};

}  // namespace tarn::ui
