// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/instance_channel.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>

namespace tarn {

namespace {

constexpr int kConnectMs = 1000;
constexpr int kAnswerMs = 3000;
// With no file handle left, accepting waits this long (or until a caller leaves) before it
// tries again, instead of being woken at once by the connection still waiting.
constexpr int kPauseMs = 200;
// Far more than a file name and an operation take.
constexpr std::size_t kLargestMessage = std::size_t{64} * 1024;
constexpr std::string_view kTaken = "taken\n";

// The user's runtime folder is private to the user; else a folder of the user's own in the
// temporary folder, where another user could otherwise plant a link at the socket's name.
std::optional<std::filesystem::path> SocketFolder() {
    return PrivateSocketFolder(
        QFile::encodeName(qEnvironmentVariable("XDG_RUNTIME_DIR")).toStdString(),
        QFile::encodeName(QDir::tempPath()).toStdString());
}

}  // namespace

QString InstanceChannel::SocketFor(const std::filesystem::path& workingFolder) {
    const std::optional<std::filesystem::path> folder = SocketFolder();
    if (!folder) {
        return {};
    }
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(workingFolder.string()),
                                 QCryptographicHash::Sha256)
            .toHex()
            .left(16);
    return QFile::decodeName(QByteArray::fromStdString(folder->string())) +
           QStringLiteral("/tarn-%1-%2").arg(::getuid()).arg(QString::fromLatin1(digest));
}

InstanceChannel::InstanceChannel(const QString& socket, QObject* parent)
    : QObject(parent), socket_(QFile::encodeName(socket).toStdString()) {}

InstanceChannel::~InstanceChannel() = default;

InstanceChannel::HandedOver InstanceChannel::HandOver(const StartRequest& request) {
    if (socket_.empty()) {
        return HandedOver::NoTarn;
    }
    const Reached running = ConnectLocal(socket_, kConnectMs);
    if (running.reach == Reach::Busy) {
        return HandedOver::NoAnswer;
    }
    if (!running) {
        return HandedOver::NoTarn;
    }
    std::string answer;
    if (SendAll(running.socket, EncodeRequest(request), kConnectMs) &&
        ReceiveUntil(running.socket, '\n', kTaken.size(), kAnswerMs, answer) && answer == kTaken) {
        return HandedOver::Taken;
    }
    return HandedOver::NoAnswer;
}

InstanceChannel::Claim InstanceChannel::ClaimSocket() {
    if (listener_) {
        return Claim::Claimed;
    }
    if (socket_.empty()) {
        return Claim::Failed;
    }
    listener_ = LocalListener::Listen(socket_);
    if (listener_.problem() == LocalListener::Problem::InUse) {
        // A socket nobody answers on (HandOver came first) is a leftover; one that takes a
        // connection belongs to a Tarn that runs, even one too busy to answer.
        const Reach found = ConnectLocal(socket_, kConnectMs).reach;
        if (found == Reach::Connected || found == Reach::Busy) {
            return Claim::AnotherRuns;
        }
        if (found == Reach::Nobody && RemoveLocalSocket(socket_)) {
            listener_ = LocalListener::Listen(socket_);
        }
    }
    return listener_ ? Claim::Claimed : Claim::Failed;
}

bool InstanceChannel::Listen(RequestHandler handler) {
    if (ClaimSocket() != Claim::Claimed) {
        return false;
    }
    handler_ = std::move(handler);
    waiting_ = new QSocketNotifier(listener_.fd(), QSocketNotifier::Read, this);
    connect(waiting_, &QSocketNotifier::activated, this, &InstanceChannel::Accept);
    resume_ = new QTimer(this);
    resume_->setSingleShot(true);
    connect(resume_, &QTimer::timeout, this, [this] {
        waiting_->setEnabled(true);
        Accept();
    });
    return true;
}

void InstanceChannel::Accept() {
    for (;;) {
        int failure = 0;
        LocalSocket taken = listener_.AcceptWaiting(&failure);
        if (!taken) {
            const bool outOfHandles =
                failure == EMFILE || failure == ENFILE || failure == ENOBUFS || failure == ENOMEM;
            if (outOfHandles && !callers_.empty()) {
                // A caller that said nothing yet gives its handle to the one waiting.
                DropOldest();
                continue;
            }
            if (outOfHandles) {
                // The connection stays queued and would wake the notifier at once, for ever.
                waiting_->setEnabled(false);
                resume_->start(kPauseMs);
            }
            return;
        }
        if (callers_.size() >= kMostCallers) {
            DropOldest();
        }
        const int fd = taken.fd();
        auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        auto* deadline = new QTimer(this);
        deadline->setSingleShot(true);
        callers_[fd] = Caller{std::move(taken), {}, notifier, deadline, ++arrivals_};
        connect(notifier, &QSocketNotifier::activated, this, [this, fd] { Read(fd); });
        connect(deadline, &QTimer::timeout, this, [this, fd] { Drop(fd); });
        deadline->start(kCallerMs);
        // A later start sends its request at once; read what is there before more arrive.
        Read(fd);
    }
}

void InstanceChannel::Read(int fd) {
    const auto found = callers_.find(fd);
    if (found == callers_.end()) {
        return;
    }
    Caller& caller = found->second;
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

void InstanceChannel::DropOldest() {
    const auto oldest = std::min_element(
        callers_.begin(), callers_.end(),
        [](const auto& a, const auto& b) { return a.second.arrival < b.second.arrival; });
    if (oldest != callers_.end()) {
        Drop(oldest->first);
    }
}

void InstanceChannel::Drop(int fd) {
    const auto found = callers_.find(fd);
    if (found == callers_.end()) {
        return;
    }
    // The notifier or the timer may be the one whose signal is being handled.
    found->second.notifier->setEnabled(false);
    found->second.notifier->deleteLater();
    found->second.deadline->stop();
    found->second.deadline->deleteLater();
    callers_.erase(found);
    // A handle is free again: accept what waited for one.
    if (resume_ != nullptr && resume_->isActive()) {
        resume_->start(0);
    }
}

}  // namespace tarn
