// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tarn {

// A socket of this computer's own (AF_UNIX), closed when dropped.
class LocalSocket {
  public:
    LocalSocket() = default;
    explicit LocalSocket(int fd) : fd_(fd) {}
    ~LocalSocket();
    LocalSocket(LocalSocket&& other) noexcept;
    LocalSocket& operator=(LocalSocket&& other) noexcept;
    LocalSocket(const LocalSocket&) = delete;
    LocalSocket& operator=(const LocalSocket&) = delete;

    int fd() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

// A socket file listened on, removed again when this is dropped if it is still ours.
class LocalListener {
  public:
    enum class Problem { None, InUse, Failed };

    LocalListener() = default;
    ~LocalListener();
    LocalListener(LocalListener&& other) noexcept;
    LocalListener& operator=(LocalListener&& other) noexcept;

    // Listens at `path`. The file is the user's alone from the moment it appears there, even
    // in a folder others can read, and a file already at `path` is never replaced (InUse).
    static LocalListener Listen(const std::filesystem::path& path);

    Problem problem() const { return problem_; }
    int error() const { return error_; }
    int fd() const { return socket_.fd(); }
    explicit operator bool() const { return problem_ == Problem::None; }

    // A connection that waits, without waiting for one; empty when none does, or when the
    // program on the other side runs as another user. `failure`, when given, gets the system's
    // reason when accepting failed (such as EMFILE, no file handle left), else 0.
    LocalSocket AcceptWaiting(int* failure = nullptr) const;

  private:
    LocalSocket socket_;
    std::filesystem::path path_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    Problem problem_ = Problem::Failed;
    int error_ = 0;
};

// Removes the socket file at `path` when it is a socket of this user's; false otherwise.
bool RemoveLocalSocket(const std::filesystem::path& path);

// What trying to reach a socket found.
enum class Reach {
    Connected,
    Nobody,   // no socket there, or one that nobody listens on any more
    Busy,     // a listener of the user's that took no connection in time
    NotOurs,  // something else at the name, or a name in a folder others may change
};

// A connection to a socket, or why there is none.
struct Reached {
    Reach reach = Reach::Nobody;
    LocalSocket socket;
    explicit operator bool() const { return reach == Reach::Connected; }
};

// Connects to the socket at `path`, waiting at most `timeoutMs`. Only a socket that belongs
// to the user is spoken to: the name is never followed when it is a symbolic link (one
// planted by another user would lead to some other Tarn), and a folder that others may write
// to without the sticky bit is not trusted, since anything in it can be swapped. What listens
// must run as the user too, or it would learn what is handed over.
Reached ConnectLocal(const std::filesystem::path& path, int timeoutMs);

// The folder for the user's sockets: `runtime` when it is a folder of the user's that nobody
// else may write to, else a folder `tarn-UID` in `temp`, made private to the user when it is
// missing; nothing when that name is taken by someone else (it is then left alone).
std::optional<std::filesystem::path> PrivateSocketFolder(const std::filesystem::path& runtime,
                                                         const std::filesystem::path& temp);

// Sends all of `data`, waiting at most `timeoutMs` in all.
bool SendAll(const LocalSocket& socket, std::string_view data, int timeoutMs);

// What reading without waiting found.
enum class Arrival { More, Ended, Failed };

// Appends what has arrived to `into`, without waiting for more.
Arrival ReadArrived(const LocalSocket& socket, std::string& into);

// Reads until `into` holds `end`, waiting at most `timeoutMs` in all; true when `end` came.
// False when the other side closes, the time is up, or `into` reached `limit` bytes without
// `end`: no more than `limit` bytes are ever read into it.
bool ReceiveUntil(const LocalSocket& socket, char end, std::size_t limit, int timeoutMs,
                  std::string& into);

}  // namespace tarn
