#include "app/instance_channel.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>

namespace tarn {

namespace {

constexpr int kConnectMs = 1000;
constexpr int kAnswerMs = 3000;
// Far more than a file name and an operation take.
constexpr std::size_t kLargestMessage = std::size_t{64} * 1024;
constexpr std::string_view kTaken = "taken\n";

// The user's runtime folder is private to the user; the temporary folder is the fallback, and
// the socket itself is made accessible to the user alone.
QString SocketFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(QFile::decodeName(runtime)).exists()) {
        return QFile::decodeName(runtime);
    }
    return QDir::tempPath();
}

}  // namespace

QString InstanceChannel::SocketFor(const std::filesystem::path& workingFolder) {
    const QByteArray folder = QByteArray::fromStdString(workingFolder.string());
    const QByteArray digest =
        QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(16);
    return SocketFolder() +
           QStringLiteral("/tarn-%1-%2").arg(::getuid()).arg(QString::fromLatin1(digest));
}

InstanceChannel::InstanceChannel(const QString& socket, QObject* parent)
    : QObject(parent), socket_(QFile::encodeName(socket).toStdString()) {}

InstanceChannel::~InstanceChannel() = default;

bool InstanceChannel::HandOver(const StartRequest& request) {
    const LocalSocket running = ConnectLocal(socket_, kConnectMs);
    std::string answer;
    return running && SendAll(running, EncodeRequest(request), kConnectMs) &&
           ReceiveUntil(running, '\n', kTaken.size(), kAnswerMs, answer) && answer == kTaken;
}

bool InstanceChannel::Listen(RequestHandler handler) {
    handler_ = std::move(handler);
    listener_ = LocalListener::Listen(socket_);
    // A socket nobody answers on (HandOver came first) is a leftover; one that answers now
    // belongs to a Tarn that started at the same moment, and stays its own.
    if (listener_.problem() == LocalListener::Problem::InUse &&
        !ConnectLocal(socket_, kConnectMs) && RemoveLocalSocket(socket_)) {
        listener_ = LocalListener::Listen(socket_);
    }
    if (!listener_) {
        return false;
    }
    auto* waiting = new QSocketNotifier(listener_.fd(), QSocketNotifier::Read, this);
    connect(waiting, &QSocketNotifier::activated, this, &InstanceChannel::Accept);
    return true;
}

void InstanceChannel::Accept() {
    while (LocalSocket taken = listener_.AcceptWaiting()) {
        const int fd = taken.fd();
        auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        callers_[fd] = Caller{std::move(taken), {}, notifier};
        connect(notifier, &QSocketNotifier::activated, this, [this, fd] { Read(fd); });
    }
}

void InstanceChannel::Read(int fd) {
    Caller& caller = callers_.at(fd);
    const Arrival arrival = ReadArrived(caller.socket, caller.received);
    if (caller.received.size() > kLargestMessage || arrival == Arrival::Failed) {
        Drop(fd);
        return;
    }
    if (std::count(caller.received.begin(), caller.received.end(), '\0') < 3) {
        if (arrival == Arrival::Ended) {
            Drop(fd);
        }
        return;
    }
    const auto request = DecodeRequest(caller.received);
    if (request) {
        SendAll(caller.socket, kTaken, kConnectMs);
        // Answered first, so the later start ends at once even if a message box opens.
        QTimer::singleShot(0, this, [this, taken = *request] { handler_(taken); });
    }
    Drop(fd);
}

void InstanceChannel::Drop(int fd) {
    const auto found = callers_.find(fd);
    // The notifier may be the one whose signal is being handled.
    found->second.notifier->setEnabled(false);
    found->second.notifier->deleteLater();
    callers_.erase(found);
}

}  // namespace tarn
