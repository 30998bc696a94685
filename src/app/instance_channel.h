#pragma once

#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "app/arguments.h"
#include "platform/local_socket.h"

class QSocketNotifier;

namespace tarn {

// Keeps one Tarn per user and working folder, since two would both write tarn.ini on Exit:
// a later start hands its request over a local socket, private to the user, to the one that
// runs.
class InstanceChannel final : public QObject {
  public:
    using RequestHandler = std::function<void(const StartRequest&)>;

    // The socket of this user's Tarn in that working folder.
    static QString SocketFor(const std::filesystem::path& workingFolder);

    explicit InstanceChannel(const QString& socket, QObject* parent = nullptr);
    ~InstanceChannel() override;

    // Gives the request to the Tarn that listens on the socket; true once it has taken it.
    bool HandOver(const StartRequest& request);
    // Listens for later starts, taking over a socket that a Tarn which ended without closing it
    // left behind; false when it cannot listen.
    bool Listen(RequestHandler handler);

  private:
    struct Caller {
        LocalSocket socket;
        std::string received;
        QSocketNotifier* notifier = nullptr;
    };

    void Accept();
    void Read(int fd);
    void Drop(int fd);

    std::filesystem::path socket_;
    LocalListener listener_;
    std::map<int, Caller> callers_;
    RequestHandler handler_;
};

}  // namespace tarn
