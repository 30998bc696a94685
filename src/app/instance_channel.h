// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "app/arguments.h"
#include "platform/local_socket.h"

class QSocketNotifier;
class QTimer;

namespace tarn {

// Keeps one Tarn per user and working folder, since two would both write tarn.ini on Exit:
// a later start hands its request over a local socket, private to the user, to the one that
// runs.
class InstanceChannel final : public QObject {
  public:
    using RequestHandler = std::function<void(const StartRequest&)>;

    // What handing a request over found.
    enum class HandedOver {
        Taken,     // the running Tarn took it
        NoTarn,    // no Tarn runs in the working folder
        NoAnswer,  // one runs but did not answer in time
    };

    // What claiming the socket found.
    enum class Claim {
        Claimed,      // this Tarn listens there now
        AnotherRuns,  // a Tarn that runs took it first
        Failed,       // nobody can listen there (the folder or the name is someone else's)
    };

    // The socket of this user's Tarn in that working folder, in a folder private to the user;
    // empty when there is no such folder (another user took its name).
    static QString SocketFor(const std::filesystem::path& workingFolder);

    explicit InstanceChannel(const QString& socket, QObject* parent = nullptr);
    ~InstanceChannel() override;

    // Gives the request to the Tarn that listens on the socket.
    HandedOver HandOver(const StartRequest& request);
    // Takes the socket for this Tarn, taking over one that a Tarn which ended without closing
    // it left behind; needs no event loop, so it is done before the windows are made.
    Claim ClaimSocket();
    // Takes the requests of later starts on the socket, claiming it first if that was not done;
    // false when it could not be claimed. Each connection is held for a short while and only a
    // few at a time, so idle connections can neither pile up nor use up the file handles.
    bool Listen(RequestHandler handler);

    // How long a connection may take to say what it wants, and how many are held at once.
    static constexpr int kCallerMs = 1500;
    static constexpr std::size_t kMostCallers = 16;

  private:
    struct Caller {
        LocalSocket socket;
        std::string received;
        QSocketNotifier* notifier = nullptr;
        QTimer* deadline = nullptr;
        std::uint64_t arrival = 0;
    };

    void Accept();
    void Read(int fd);
    void Drop(int fd);
    // Drops the caller that has waited longest without saying what it wants.
    void DropOldest();

    std::filesystem::path socket_;
    LocalListener listener_;
    QSocketNotifier* waiting_ = nullptr;
    QTimer* resume_ = nullptr;
    std::map<int, Caller> callers_;
    std::uint64_t arrivals_ = 0;
    RequestHandler handler_;
};

}  // namespace tarn
