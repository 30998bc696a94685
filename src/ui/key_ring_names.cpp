// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/key_ring_names.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCompleter>
#include <QFileSystemWatcher>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/program_folder.h"
#include "platform/program_output.h"
#include "ui/accessibility.h"

namespace tarn::ui {

namespace {

// gpg's listing of a ring of some hundred thousand keys; a longer one is not read.
constexpr std::size_t kListingLimit = std::size_t{256} << 20;

// What one reading of the ring offers, for each kind of box.
struct RingRows {
    std::vector<UserIdRow> recipients;
    std::vector<UserIdRow> any;
    std::vector<UserIdRow> own;

    const std::vector<UserIdRow>& Of(OfferedKeys offered) const {
        switch (offered) {
            case OfferedKeys::Recipients:
                return recipients;
            case OfferedKeys::Any:
                return any;
            case OfferedKeys::Own:
                break;
        }
        return own;
    }
};

// Nothing when gpg could not be asked.
std::optional<RingRows> RowsInKeyRing(const std::filesystem::path& gnupgFolder) {
    // gpg would make its folder for a user who has none; there are no keys to offer then.
    std::error_code ec;
    if (!std::filesystem::is_directory(gnupgFolder, ec)) {
        return RingRows();
    }
    // No trust database check: reading the ring changes nothing in it. The secret marks pick the
    // user's own keys from the same listing.
    const auto listing = ReadProgramOutput({"gpg", "--batch", "--no-tty", "--no-auto-check-trustdb",
                                            "--with-colons", "--with-secret", "--list-keys"},
                                           kListingLimit);
    if (!listing) {
        return std::nullopt;
    }
    const std::vector<ColonKey> keys = ReadColonKeys(*listing);
    return RingRows{UserIdRows(keys, OfferedKeys::Recipients), UserIdRows(keys, OfferedKeys::Any),
                    UserIdRows(keys, OfferedKeys::Own)};
}

// The files whose change changes what the ring offers, in any of gpg's forms: the public keys,
// the trust database (validity), the folder of secret keys.
constexpr std::array kRingFiles = {"pubring.kbx", "pubring.gpg", "public-keys.d/pubring.db",
                                   "trustdb.gpg", "private-keys-v1.d"};

std::vector<std::filesystem::path> WatchedPaths(const std::filesystem::path& gnupgFolder) {
    std::vector<std::filesystem::path> paths = {gnupgFolder};
    for (const char* file : kRingFiles) {
        paths.push_back(gnupgFolder / file);
    }
    return paths;
}

// When and how large each of the ring's files was last written (a folder, or a file that is not
// there, has the same error values every time). Equal stamps mean the ring has not changed, so a
// ring of many keys is not read again for nothing (gpg's own lock files come and go in its folder
// whenever it runs, this reading's included).
struct FileStamp {
    std::filesystem::file_time_type written;
    std::uintmax_t size;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
struct RingStamp {
    std::filesystem::path folder;
    std::vector<FileStamp> files;

    friend bool operator==(const RingStamp&, const RingStamp&) = default;
};

RingStamp StampOf(const std::filesystem::path& gnupgFolder) {
    RingStamp stamp{gnupgFolder, {}};
    for (const char* file : kRingFiles) {
        const std::filesystem::path path = gnupgFolder / file;
        std::error_code ec;
        const auto written = std::filesystem::last_write_time(path, ec);
        stamp.files.push_back({written, std::filesystem::file_size(path, ec)});
    }
    return stamp;
}

// The rows the last reading of the ring found, shared by every box for the whole run, and read
// again when the ring's files change.
class KeyRing final : public QObject {
    Q_OBJECT

  public:
    // Made on first use and gone with the application.
    static KeyRing& Shared() {
        static QPointer<KeyRing> ring;
        if (ring.isNull()) {
            ring = new KeyRing(QCoreApplication::instance());
        }
        return *ring;
    }

    ~KeyRing() override {
        const std::lock_guard lock(reading_->mutex);
        reading_->receiver = nullptr;
    }

    const std::vector<UserIdRow>& Rows(OfferedKeys offered) const { return rows_.Of(offered); }

    // Starts gpg unless a reading is under way or the ring is as it was last read; what it finds
    // replaces the rows.
    void Refresh() {
        const std::filesystem::path folder = GnupgFolder();
        Watch(folder);
        RingStamp stamp = StampOf(folder);
        {
            const std::lock_guard lock(reading_->mutex);
            if (reading_->running || stamp == reading_->lastRead) {
                return;
            }
            reading_->running = true;
        }
        std::thread([reading = reading_, folder, stamp = std::move(stamp)] {
            std::optional<RingRows> rows = RowsInKeyRing(folder);
            const std::lock_guard lock(reading->mutex);
            reading->running = false;
            if (rows) {
                reading->lastRead = stamp;
            }
            if (reading->receiver != nullptr) {
                KeyRing* receiver = reading->receiver;
                QMetaObject::invokeMethod(
                    receiver,
                    [receiver, rows = std::move(rows)]() mutable {
                        if (rows) {
                            receiver->rows_ = std::move(*rows);
                            emit receiver->RowsChanged();
                            // The ring may have changed while gpg read it.
                            receiver->Refresh();
                        }
                    },
                    Qt::QueuedConnection);
            }
        }).detach();
    }

  signals:
    void RowsChanged();

  private:
    // What the reading thread shares with the ring, which may go before it ends.
    struct Reading {
        std::mutex mutex;
        KeyRing* receiver = nullptr;
        bool running = false;
        std::optional<RingStamp> lastRead;  // the ring's stamp when its rows were last read
    };

    explicit KeyRing(QObject* parent)
        : QObject(parent), reading_(std::make_shared<Reading>()), watcher_(this), settle_(this) {
        reading_->receiver = this;
        // gpg writes a key in several steps; one reading after the last.
        settle_.setSingleShot(true);
        settle_.setInterval(200);
        connect(&settle_, &QTimer::timeout, this, &KeyRing::Refresh);
        connect(&watcher_, &QFileSystemWatcher::fileChanged, &settle_, qOverload<>(&QTimer::start));
        connect(&watcher_, &QFileSystemWatcher::directoryChanged, &settle_,
                qOverload<>(&QTimer::start));
    }

    // The folder and the ring's files that are there: a file replaced by a new one, or made
    // since, is watched from the next change of the folder on. (The watcher passes over what it
    // watches already and what is not there, and lets go of what is removed.)
    void Watch(const std::filesystem::path& folder) {
        QStringList paths;
        for (const std::filesystem::path& path : WatchedPaths(folder)) {
            paths.push_back(QString::fromStdString(path.string()));
        }
        watcher_.addPaths(paths);
    }

    std::shared_ptr<Reading> reading_;
    RingRows rows_;
    QFileSystemWatcher watcher_;
    QTimer settle_;
};

enum Column { kName, kAddress, kKeyId, kColumns };

// What choosing a row puts in the box.
constexpr int kWordRole = Qt::UserRole;

QString Text(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The rows a box offers for what is typed, a column each for what tells keys apart.
class KeyRowModel final : public QAbstractTableModel {
  public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : kColumns;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount()) {
            return {};
        }
        const UserIdRow& row = rows_[static_cast<std::size_t>(index.row())];
        const QString address = row.address.empty() ? QString() : "<" + Text(row.address) + ">";
        switch (role) {
            case Qt::DisplayRole:
                return index.column() == kName      ? Text(row.name)
                       : index.column() == kAddress ? address
                                                    : Text(row.shortKeyId);
            case kWordRole:
                return Text(row.word);
            case Qt::AccessibleTextRole: {
                // A screen reader reads the row's first cell: it says all that the row shows.
                QStringList parts;
                for (const QString& part : {Text(row.name), address}) {
                    if (!part.isEmpty()) {
                        parts.push_back(part);
                    }
                }
                parts.push_back(QCoreApplication::translate("Accessibility", "key ID %1")
                                    .arg(Text(row.shortKeyId)));
                return parts.join(QStringLiteral(", "));
            }
            default:
                return {};
        }
    }

    void SetRows(std::vector<UserIdRow> rows) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }

  private:
    std::vector<UserIdRow> rows_;
};

// Offers the rows holding the word being typed, in a list of aligned columns.
class UserIdCompleter final : public QCompleter {
  public:
    UserIdCompleter(QLineEdit& box, OfferedKeys offered, UserIdBox kind, KeyRing& ring)
        : QCompleter(&box),
          box_(box),
          offered_(offered),
          kind_(kind),
          ring_(ring),
          rows_(new KeyRowModel(this)),
          list_(MakeListOfRows()) {
        setModel(rows_);
        setWidget(&box);
        // The rows are picked here, as the core matches them.
        setCompletionMode(QCompleter::UnfilteredPopupCompletion);
        list_->setHeaderHidden(true);
        list_->setRootIsDecorated(false);
        list_->setUniformRowHeights(true);
        list_->setSelectionBehavior(QAbstractItemView::SelectRows);
        list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list_->header()->setStretchLastSection(false);
        setPopup(list_);
        // The list goes with the window rather than standing alone, where whoever closes every
        // window would take it from under the completer.
        list_->setParent(box.window(), list_->windowFlags());
        // A window of its own takes no font from the window it stands on.
        list_->setFont(box.font());
        // A click beside the list is handed on below, here and nowhere else.
        list_->setAttribute(Qt::WA_NoMouseReplay);
        list_->header()->setSectionResizeMode(kName, QHeaderView::Stretch);
        list_->header()->setSectionResizeMode(kAddress, QHeaderView::ResizeToContents);
        list_->header()->setSectionResizeMode(kKeyId, QHeaderView::ResizeToContents);

        connect(&box, &QLineEdit::textEdited, this, &UserIdCompleter::Suggest);
        connect(this, qOverload<const QModelIndex&>(&QCompleter::activated), this,
                [this](const QModelIndex& row) { Choose(row.data(kWordRole).toString()); });
        // A reading that ends while the list shows, or while the user types, brings it up to
        // date.
        connect(&ring, &KeyRing::RowsChanged, this, [this] {
            if (list_->isVisible() || (typing_ && box_.hasFocus())) {
                Suggest(box_.text());
            }
        });
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == list_ && list_->isVisible()) {
            if (event->type() == QEvent::KeyPress &&
                static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                // Put away: a ring read again does not bring it back.
                typing_ = false;
            }
            if (event->type() == QEvent::KeyPress && !list_->currentIndex().isValid()) {
                // Enter with no row chosen is the window's Enter, as if no list were shown.
                const int key = static_cast<QKeyEvent*>(event)->key();
                if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                    list_->hide();
                    QCoreApplication::sendEvent(widget(), event);
                    return true;
                }
            }
            // A press the list gets itself, and none of its rows or its scroll bar, is beside
            // them.
            if (event->type() == QEvent::MouseButtonPress) {
                PassOn(*static_cast<QMouseEvent*>(event));
                return true;
            }
        }
        return QCompleter::eventFilter(watched, event);
    }

  private:
    // The list holds every press while it shows; one beside it closes the list and is a click on
    // what it lands on in the box's window, so that one click on OK or Cancel does its work. The
    // whole click is given at once: Qt would drop the release that follows, which comes to a
    // window whose press it never saw.
    void PassOn(const QMouseEvent& press) {
        list_->hide();
        const QPoint global = press.globalPosition().toPoint();
        QPointer<QWidget> target = QApplication::widgetAt(global);
        if (target.isNull() || target->window() != box_.window()) {
            return;
        }
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            if (target.isNull()) {
                return;
            }
            const bool down = type == QEvent::MouseButtonPress;
            QMouseEvent again(type, QPointF(target->mapFromGlobal(global)),
                              QPointF(target->window()->mapFromGlobal(global)),
                              press.globalPosition(), press.button(),
                              down ? press.buttons() : press.buttons() & ~press.button(),
                              press.modifiers());
            QCoreApplication::sendEvent(target, &again);
        }
    }

    WordInProgress Word(const QString& text) const {
        if (kind_ == UserIdBox::SeveralUserIds) {
            return LastWord(text.toStdString());
        }
        std::string whole = text.toStdString();
        if (whole.starts_with('"')) {
            whole.erase(0, 1);
        }
        return {{}, whole};
    }

    void Choose(const QString& word) {
        typing_ = false;
        const std::string text =
            kind_ == UserIdBox::SeveralUserIds ? box_.text().toStdString() : "";
        box_.setText(Text(WithLastWord(text, word.toStdString())));
    }

    void Suggest(const QString& text) {
        typing_ = true;
        const std::string word = Word(text).word;
        rows_->SetRows(word.empty() ? std::vector<UserIdRow>()
                                    : RowsMatching(ring_.Rows(offered_), word));
        if (rows_->rowCount() == 0) {
            list_->hide();
            return;
        }
        complete(Place());
        // Nothing is chosen until the user moves to a row.
        list_->setCurrentIndex({});
    }

    // Where the list shows, beside the box in box coordinates: as wide as its columns need, so
    // that what tells two keys apart is never cut off, its right edge under the box's (the
    // boxes stand on the right of their windows), and above the box where the screen has room,
    // since every window's OK and Cancel are below its user-ID boxes.
    QRect Place() const {
        // QTreeView keeps its measures protected; they are the view's own.
        const QAbstractItemView& view = *list_;
        int width = 2 * list_->frameWidth();
        for (int column = 0; column < kColumns; ++column) {
            width += view.sizeHintForColumn(column);
        }
        const int shown = std::min(maxVisibleItems(), rows_->rowCount());
        if (rows_->rowCount() > shown) {
            width += list_->verticalScrollBar()->sizeHint().width();
        }
        // The completer keeps it on the screen.
        width = std::max(width, box_.width());
        const int left = box_.width() - width;
        // The height the completer gives a list of this many rows.
        const int height = std::max(view.sizeHintForRow(0) * shown + 6, list_->minimumHeight());
        const QRect screen = box_.screen()->availableGeometry();
        if (box_.mapToGlobal(QPoint(0, 0)).y() - height < screen.top()) {
            return {left, 1, width, box_.height()};
        }
        // The completer puts the list's top at the rectangle's bottom.
        return {left, -height - box_.height() + 1, width, box_.height()};
    }

    QLineEdit& box_;
    OfferedKeys offered_;
    UserIdBox kind_;
    KeyRing& ring_;
    KeyRowModel* rows_;
    QTreeView* list_;
    bool typing_ = false;  // the text was typed since a row was last chosen
};

}  // namespace

void OfferKeyRingNames(QLineEdit& box, OfferedKeys offered, UserIdBox kind) {
    KeyRing& ring = KeyRing::Shared();
    new UserIdCompleter(box, offered, kind, ring);
    ring.Refresh();
}

}  // namespace tarn::ui

#include "key_ring_names.moc"
