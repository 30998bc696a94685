#include "app/instance_channel.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QTimer>
#include <memory>

namespace tarn {

namespace {

constexpr int kConnectMs = 1000;
constexpr int kAnswerMs = 3000;
// Far more than a file name and an operation take.
constexpr qint64 kLargestMessage = 64 * 1024;
const QByteArray kTaken = QByteArrayLiteral("taken\n");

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

InstanceChannel::InstanceChannel(QString socket, QObject* parent)
    : QObject(parent), socket_(std::move(socket)) {}

bool InstanceChannel::HandOver(const StartRequest& request) {
    QLocalSocket client;
    client.connectToServer(socket_);
    if (!client.waitForConnected(kConnectMs)) {
        return false;
    }
    client.write(QByteArray::fromStdString(EncodeRequest(request)));
    if (!client.waitForBytesWritten(kConnectMs)) {
        return false;
    }
    QByteArray answer;
    while (!answer.contains('\n') && client.waitForReadyRead(kAnswerMs)) {
        answer += client.readAll();
    }
    return answer == kTaken;
}

bool InstanceChannel::Listen(RequestHandler handler) {
    handler_ = std::move(handler);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &InstanceChannel::Accept);
    if (server_.listen(socket_)) {
        return true;
    }
    if (server_.serverError() != QAbstractSocket::AddressInUseError) {
        return false;
    }
    // Nobody answered on it (HandOver came first), so the socket is a leftover.
    QLocalServer::removeServer(socket_);
    return server_.listen(socket_);
}

void InstanceChannel::Accept() {
    while (QLocalSocket* client = server_.nextPendingConnection()) {
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        auto buffer = std::make_shared<QByteArray>();
        connect(client, &QLocalSocket::readyRead, this, [this, client, buffer] {
            *buffer += client->readAll();
            if (buffer->size() > kLargestMessage) {
                client->abort();
                return;
            }
            if (buffer->count('\0') < 2) {
                return;
            }
            const auto request = DecodeRequest(buffer->toStdString());
            if (!request) {
                client->abort();
                return;
            }
            client->write(kTaken);
            client->flush();
            client->disconnectFromServer();
            // Answered first, so the later start ends at once even if a message box opens.
            QTimer::singleShot(0, this, [this, taken = *request] { handler_(taken); });
        });
    }
}

}  // namespace tarn
