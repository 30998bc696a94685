#include "ui/key_ring_names.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStandardItemModel>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "keys/user_id_rows.h"
#include "platform/program_folder.h"
#include "platform/program_output.h"

namespace tarn::ui {

namespace {

// gpg's listing of a ring of some hundred thousand keys; a longer one is not read.
constexpr std::size_t kListingLimit = std::size_t{256} << 20;

// Nothing when gpg could not be asked.
std::optional<std::vector<UserIdRow>> RowsInKeyRing(const std::filesystem::path& gnupgFolder) {
    // gpg would make its folder for a user who has none; there are no keys to offer then.
    std::error_code ec;
    if (!std::filesystem::is_directory(gnupgFolder, ec)) {
        return std::vector<UserIdRow>();
    }
    // No trust database check: reading the ring changes nothing in it.
    const auto listing = ReadProgramOutput(
        {"gpg", "--batch", "--no-tty", "--no-auto-check-trustdb", "--with-colons", "--list-keys"},
        kListingLimit);
    if (!listing) {
        return std::nullopt;
    }
    return UserIdRows(ReadColonKeys(*listing), OfferedKeys::Recipients);
}

// When and how large the ring's files were last written, in any of gpg's forms; equal stamps
// mean the ring has not changed, so a ring of many keys is not read again for nothing.
std::string RingStamp(const std::filesystem::path& gnupgFolder) {
    std::string stamp = gnupgFolder.string();
    for (const char* file : {"pubring.kbx", "pubring.gpg", "public-keys.d/pubring.db"}) {
        std::error_code ec;
        const auto written = std::filesystem::last_write_time(gnupgFolder / file, ec);
        const auto size = std::filesystem::file_size(gnupgFolder / file, ec);
        stamp += ec ? std::string("\n-")
                    : '\n' + std::to_string(written.time_since_epoch().count()) + ' ' +
                          std::to_string(size);
    }
    return stamp;
}

// The names the last reading of the ring found, shared by every box for the whole run.
class KeyRingNames final : public QObject {
  public:
    // Made on first use and gone with the application.
    static KeyRingNames& Shared() {
        static QPointer<KeyRingNames> names;
        if (names.isNull()) {
            names = new KeyRingNames(QCoreApplication::instance());
        }
        return *names;
    }

    ~KeyRingNames() override {
        const std::lock_guard lock(reading_->mutex);
        reading_->receiver = nullptr;
    }

    QStandardItemModel* model() { return &model_; }

    // Starts gpg unless a reading is under way or the ring is as it was last read; what it finds
    // replaces the names.
    void Refresh() {
        const std::filesystem::path folder = GnupgFolder();
        std::string stamp = RingStamp(folder);
        {
            const std::lock_guard lock(reading_->mutex);
            if (reading_->running || stamp == reading_->lastRead) {
                return;
            }
            reading_->running = true;
        }
        std::thread([reading = reading_, folder, stamp = std::move(stamp)] {
            std::optional<std::vector<UserIdRow>> names = RowsInKeyRing(folder);
            const std::lock_guard lock(reading->mutex);
            reading->running = false;
            if (names) {
                reading->lastRead = stamp;
            }
            if (reading->receiver != nullptr && names) {
                KeyRingNames* receiver = reading->receiver;
                QMetaObject::invokeMethod(
                    receiver, [receiver, names = std::move(*names)] { receiver->Show(names); },
                    Qt::QueuedConnection);
            }
        }).detach();
    }

  private:
    // What the reading thread shares with the names, which may go before it ends.
    struct Reading {
        std::mutex mutex;
        KeyRingNames* receiver = nullptr;
        bool running = false;
        std::string lastRead;  // the ring's stamp when its names were last read
    };

    explicit KeyRingNames(QObject* parent)
        : QObject(parent), reading_(std::make_shared<Reading>()) {
        reading_->receiver = this;
    }

    // A row shows what tells keys apart; choosing it gives the word that names its key alone.
    void Show(const std::vector<UserIdRow>& rows) {
        model_.clear();
        for (const UserIdRow& row : rows) {
            std::string shown = row.name;
            if (!row.address.empty()) {
                shown += (shown.empty() ? "<" : " <") + row.address + ">";
            }
            auto* item = new QStandardItem(QString::fromStdString(shown + "  " + row.shortKeyId));
            item->setData(QString::fromStdString(row.word), Qt::UserRole);
            model_.appendRow(item);
        }
    }

    QStandardItemModel model_;
    std::shared_ptr<Reading> reading_;
};

// Completes the word being typed rather than the whole text, which may name several users.
class UserIdCompleter final : public QCompleter {
  public:
    UserIdCompleter(QLineEdit& box, QAbstractItemModel* names) : QCompleter(names, &box) {
        setWidget(&box);
        setCaseSensitivity(Qt::CaseInsensitive);
        setFilterMode(Qt::MatchContains);
        setCompletionMode(QCompleter::PopupCompletion);
        // The list goes with the window rather than standing alone, where whoever closes every
        // window would take it from under the completer.
        list_ = popup();
        list_->setParent(box.window(), list_->windowFlags());
        connect(&box, &QLineEdit::textEdited, this, &UserIdCompleter::Suggest);
        connect(
            this, qOverload<const QModelIndex&>(&QCompleter::activated), this,
            [&box](const QModelIndex& row) {
                box.setText(QString::fromStdString(WithLastWord(
                    box.text().toStdString(), row.data(Qt::UserRole).toString().toStdString())));
            });
    }

  protected:
    // Enter with no name chosen in the list is the window's Enter, as if no list were shown.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (list_ != nullptr && watched == list_ && event->type() == QEvent::KeyPress &&
            list_->isVisible() && !list_->currentIndex().isValid()) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                list_->hide();
                QCoreApplication::sendEvent(widget(), event);
                return true;
            }
        }
        return QCompleter::eventFilter(watched, event);
    }

  private:
    void Suggest(const QString& text) {
        const std::string word = LastWord(text.toStdString()).word;
        if (word.empty()) {
            popup()->hide();
            return;
        }
        setCompletionPrefix(QString::fromStdString(word));
        if (completionCount() == 0) {
            popup()->hide();
            return;
        }
        complete();
    }

    QAbstractItemView* list_ = nullptr;
};

}  // namespace

void OfferKeyRingNames(QLineEdit& box) {
    KeyRingNames& names = KeyRingNames::Shared();
    new UserIdCompleter(box, names.model());
    names.Refresh();
}

}  // namespace tarn::ui
