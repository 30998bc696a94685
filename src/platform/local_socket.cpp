// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/local_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "platform/owned_fd.h"

namespace tarn {

namespace {

using Clock = std::chrono::steady_clock;

// Gives nothing for a name that does not fit with its closing zero: on Linux sun_path has 108
// bytes, so 107 fit and 108 do not. The zero itself comes from the initialiser, as copy writes
// none.
std::optional<sockaddr_un> AddressOf(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string& name = path.native();
    if (name.empty() || name.size() >= sizeof address.sun_path) {
        return std::nullopt;
    }
    name.copy(address.sun_path, name.size());
    return address;
}

// Asks the kernel who is at the other end, so it does not depend on anything the peer sends. Both
// the accepting and the connecting side use it, and a failed query counts as a stranger.
bool RunsAsUs(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

// Milliseconds left until `deadline`, never below zero.
int MsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// True means poll reported something, which may also be an error or a hang-up; the caller's next
// send or recv finds out which. After a signal the wait goes on with only the time left, so
// signals cannot stretch the deadline.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
    pollfd wanted{fd, events, 0};
    for (;;) {
        const int ready = ::poll(&wanted, 1, MsLeft(deadline));
        if (ready >= 0 || errno != EINTR) {
            return ready > 0;
        }
    }
}

// The socket is made in a private folder beside `path` and given its place by a hard link, so
// nobody can connect before its mode is the user's alone, and a file already there stays.
struct PrivateFolder {
    explicit PrivateFolder(const std::filesystem::path& beside) {
        // The folder has to be beside the final path because a hard link cannot cross file
        // systems. mkdtemp writes the chosen name into the pattern and makes the folder with mode
        // 0700.
        std::string pattern = (beside.parent_path() / ".tarn-socket-XXXXXX").native();
        if (::mkdtemp(pattern.data()) != nullptr) {
            folder = pattern;
        }
    }
    // Removing the inner name does not harm a finished socket, which lives on under the link made
    // at its final path.
    ~PrivateFolder() {
        if (!folder.empty()) {
            ::unlink((folder / "s").c_str());
            ::rmdir(folder.c_str());
        }
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    std::filesystem::path folder;
};

}  // namespace

LocalSocket::~LocalSocket() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

// The source is left with -1, so exactly one of the two closes the descriptor.
LocalSocket::LocalSocket(LocalSocket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

LocalSocket& LocalSocket::operator=(LocalSocket&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

// Removes the name only while it still leads to the socket made here, by device and inode. A file
// that has since taken its place is left alone.
LocalListener::~LocalListener() {
    struct stat now {};
    if (!path_.empty() && ::lstat(path_.c_str(), &now) == 0 && now.st_dev == device_ &&
        now.st_ino == inode_) {
        ::unlink(path_.c_str());
    }
}

// The source loses its path, so its destructor does not remove a socket that now belongs to this
// object, and it reports Failed from then on.
LocalListener::LocalListener(LocalListener&& other) noexcept
    : socket_(std::move(other.socket_)),
      path_(std::exchange(other.path_, {})),
      device_(other.device_),
      inode_(other.inode_),
      problem_(std::exchange(other.problem_, Problem::Failed)),
      error_(other.error_) {}

LocalListener& LocalListener::operator=(LocalListener&& other) noexcept {
    if (this != &other) {
        // Takes over the old state, and its destructor at the end of this block closes the old
        // socket and removes the old name.
        LocalListener dropped(std::move(*this));
        socket_ = std::move(other.socket_);
        path_ = std::exchange(other.path_, {});
        device_ = other.device_;
        inode_ = other.inode_;
        problem_ = std::exchange(other.problem_, Problem::Failed);
        error_ = other.error_;
    }
    return *this;
}

LocalListener LocalListener::Listen(const std::filesystem::path& path) {
    LocalListener listener;
    // EEXIST is what link gives when the final name is taken, hence InUse. The listener's path_ is
    // still empty here, so destroying the result removes nothing.
    const auto failed = [&listener](int error) {
        listener.problem_ = error == EEXIST ? Problem::InUse : Problem::Failed;
        listener.error_ = error;
        listener.socket_ = LocalSocket();
        return std::move(listener);
    };
    // The socket is not bound to this path, but ConnectLocal must be able to fit it into an
    // address.
    if (!AddressOf(path)) {
        return failed(ENAMETOOLONG);
    }
    const PrivateFolder made(path);
    if (made.folder.empty()) {
        return failed(errno);
    }
    const std::filesystem::path inside = made.folder / "s";
    // The inner name is the longer one: in a folder of 90 bytes, "/x" makes a path of 92, while
    // the name inside the private folder comes to 112 and is refused.
    const std::optional<sockaddr_un> address = AddressOf(inside);
    if (!address) {
        return failed(ENAMETOOLONG);
    }
    listener.socket_ =
        LocalSocket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    struct stat made_socket {};
    // The link comes last, so whoever finds the final name finds a socket that already listens
    // with mode 0600. The inode is read before it, as a hard link shares it. The chain stops at
    // the first failure, which keeps errno that of the failed step.
    if (!listener.socket_ ||
        ::bind(listener.socket_.fd(), reinterpret_cast<const sockaddr*>(&*address),
               sizeof *address) != 0 ||
        ::chmod(inside.c_str(), S_IRUSR | S_IWUSR) != 0 ||
        ::listen(listener.socket_.fd(), SOMAXCONN) != 0 ||
        ::lstat(inside.c_str(), &made_socket) != 0 || ::link(inside.c_str(), path.c_str()) != 0) {
        return failed(errno);
    }
    listener.path_ = path;
    listener.device_ = made_socket.st_dev;
    listener.inode_ = made_socket.st_ino;
    listener.problem_ = Problem::None;
    return listener;
}

// Takes one waiting connection without blocking. An empty socket with *failure at 0 means that
// nobody is waiting.
LocalSocket LocalListener::AcceptWaiting(int* failure) const {
    if (failure != nullptr) {
        *failure = 0;
    }
    for (;;) {
        LocalSocket taken(::accept4(socket_.fd(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!taken) {
            // ECONNABORTED concerns one client that gave up before it was accepted; others may
            // still be in the queue.
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            if (failure != nullptr && errno != EAGAIN && errno != EWOULDBLOCK) {
                *failure = errno;
            }
            return {};
        }
        // A connection from another user is closed as `taken` goes out of scope, and the next one
        // is tried.
        if (RunsAsUs(taken.fd())) {
            return taken;
        }
    }
}

// Uses lstat, so a symbolic link is refused rather than followed. It does not ask whether anyone
// still listens on the socket; that is for the caller to know.
bool RemoveLocalSocket(const std::filesystem::path& path) {
    struct stat found {};
    return ::lstat(path.c_str(), &found) == 0 && S_ISSOCK(found.st_mode) &&
           found.st_uid == ::geteuid() && ::unlink(path.c_str()) == 0;
}

Reached ConnectLocal(const std::filesystem::path& path, int timeoutMs) {
    Reached reached;
    const std::optional<sockaddr_un> address = AddressOf(path);
    if (!address) {
        return reached;
    }
    // The folder and the name are looked at through descriptors, so what is checked is what is
    // connected to, whatever is renamed meanwhile.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    const OwnedFd dir(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat folderStat {};
    if (!dir || ::fstat(dir.get(), &folderStat) != 0) {
        return reached;
    }
    const bool othersWrite = (folderStat.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    // A folder others can write to passes only with the sticky bit, which keeps them from renaming
    // or removing the user's files: root's /tmp with mode 1777 passes, the same folder with 0777
    // gives NotOurs.
    if ((folderStat.st_uid != ::geteuid() && folderStat.st_uid != 0) ||
        (othersWrite && (folderStat.st_mode & S_ISVTX) == 0)) {
        reached.reach = Reach::NotOurs;
        return reached;
    }
    // O_PATH takes hold of the socket file without opening it, which a plain open cannot do. With
    // O_NOFOLLOW a symbolic link is held itself, and the S_ISSOCK test then refuses it.
    const OwnedFd name(
        ::openat(dir.get(), path.filename().c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat found {};
    if (!name || ::fstat(name.get(), &found) != 0) {
        return reached;
    }
    if (!S_ISSOCK(found.st_mode) || found.st_uid != ::geteuid()) {
        reached.reach = Reach::NotOurs;
        return reached;
    }
    // The socket is reached through its descriptor's name in /proc, which cannot be swapped;
    // without /proc, by its name, checked a moment before.
    const std::string viaDescriptor = "/proc/self/fd/" + std::to_string(name.get());
    // The /proc name holds only while `name` is open, so that descriptor must live until connect
    // is done.
    const std::optional<sockaddr_un> target =
        ::access("/proc/self/fd", F_OK) == 0 ? AddressOf(viaDescriptor) : address;
    // Made blocking on purpose, so that connect waits under the send timeout set below; it becomes
    // non-blocking once connected.
    LocalSocket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // A full queue of connections makes connect wait; this bounds that wait.
    const int ms = std::max(timeoutMs, 1);  // zero would mean no bound at all
    // 2500 ms becomes 2 s and 500000 µs.
    const timeval wait{ms / 1000, static_cast<suseconds_t>(ms % 1000) * 1000};
    if (!target || !socket ||
        ::setsockopt(socket.fd(), SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait) != 0) {
        return reached;
    }
    int connected = -1;
    do {
        connected =
            ::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&*target), sizeof *target);
    } while (connected != 0 && errno == EINTR);
    if (connected != 0) {
        // EAGAIN means that the queue stayed full until the timeout, so someone is there. Other
        // errors, such as a refused connection to a leftover socket file, count as Nobody.
        reached.reach = errno == EAGAIN || errno == EWOULDBLOCK || errno == EINPROGRESS
                            ? Reach::Busy
                            : Reach::Nobody;
        return reached;
    }
    // The earlier check showed who owns the file; this one shows who listens behind it.
    if (!RunsAsUs(socket.fd())) {
        reached.reach = Reach::NotOurs;
        return reached;
    }
    // SendAll, ReadArrived and ReceiveUntil count on EAGAIN in place of blocking; on a blocking
    // socket their deadlines would not hold.
    if (::fcntl(socket.fd(), F_SETFL, ::fcntl(socket.fd(), F_GETFL) | O_NONBLOCK) != 0) {
        return reached;
    }
    reached.reach = Reach::Connected;
    reached.socket = std::move(socket);
    return reached;
}

std::optional<std::filesystem::path> PrivateSocketFolder(const std::filesystem::path& runtime,
                                                         const std::filesystem::path& temp) {
    struct stat found {};
    // The runtime folder is taken as it is or passed over, never changed: mode 0700 or 0755 is
    // accepted, 0775 leads to the folder under temp.
    if (!runtime.empty() && ::lstat(runtime.c_str(), &found) == 0 && S_ISDIR(found.st_mode) &&
        found.st_uid == ::geteuid() && (found.st_mode & (S_IWGRP | S_IWOTH)) == 0) {
        return runtime;
    }
    std::filesystem::path own = temp / ("tarn-" + std::to_string(::geteuid()));
    // For user 1000 and /tmp this is /tmp/tarn-1000. One that already exists is no failure yet;
    // the checks below decide.
    if (::mkdir(own.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
        return std::nullopt;
    }
    // Made now or earlier: it must be the user's own folder, never a link, and nobody else's to
    // enter; a folder of the user's whose mode was changed is made private again.
    const OwnedFd dir(::open(own.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    // Checks and repair go through the same descriptor, so the folder changed is the one examined.
    // Mode 0755 leaves 055 after the mask and is set to 0700.
    if (!dir || ::fstat(dir.get(), &found) != 0 || found.st_uid != ::geteuid() ||
        ((found.st_mode & 077) != 0 && ::fchmod(dir.get(), S_IRWXU) != 0)) {
        return std::nullopt;
    }
    return own;
}

// The timeout covers the whole of the data, not each piece. False can come after part of it was
// sent, so the stream should not be taken up again as if nothing had gone out.
bool SendAll(const LocalSocket& socket, std::string_view data, int timeoutMs) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!data.empty()) {
        // Without MSG_NOSIGNAL, sending to a peer that has closed would raise SIGPIPE, which by
        // default ends the program; this way it is an ordinary error.
        const ssize_t sent = ::send(socket.fd(), data.data(), data.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            data.remove_prefix(static_cast<std::size_t>(sent));
            continue;
        }
        const int error = sent < 0 ? errno : 0;
        if (error == EAGAIN || error == EWOULDBLOCK) {
            if (!WaitFor(socket.fd(), POLLOUT, deadline)) {
                return false;
            }
        } else if (error != EINTR) {
            return false;
        }
    }
    return true;
}

// Empties what the socket holds now and returns without waiting. Ended and Failed can come after
// bytes were added in the same call, so the caller should look at `into` in those cases too.
Arrival ReadArrived(const LocalSocket& socket, std::string& into) {
    char piece[4096];
    for (;;) {
        const ssize_t got = ::recv(socket.fd(), piece, sizeof piece, 0);
        if (got > 0) {
            into.append(piece, static_cast<std::size_t>(got));
        } else if (got == 0) {
            return Arrival::Ended;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return Arrival::More;
        } else if (errno != EINTR) {
            return Arrival::Failed;
        }
    }
}

// Text already in `into` counts both for the search and for the limit. On success there may be
// bytes after `end`, since whole pieces are appended.
bool ReceiveUntil(const LocalSocket& socket, char end, std::size_t limit, int timeoutMs,
                  std::string& into) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    char piece[4096];
    while (into.find(end) == std::string::npos) {
        // Never more than the limit is taken from the socket, however fast the other side sends.
        if (into.size() >= limit) {
            return false;
        }
        // With a limit of 5000 and 4096 bytes already held, at most 904 are asked for.
        const ssize_t got =
            ::recv(socket.fd(), piece, std::min(sizeof piece, limit - into.size()), 0);
        if (got > 0) {
            into.append(piece, static_cast<std::size_t>(got));
            continue;
        }
        // A closed connection gives 0, which sets neither flag and so ends the loop with false.
        const bool waitable = got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        const bool interrupted = got < 0 && errno == EINTR;
        // The other side closed, the socket failed, or nothing more came in time.
        if (!interrupted && (!waitable || !WaitFor(socket.fd(), POLLIN, deadline))) {
            return false;
        }
    }
    return true;
}

}  // namespace tarn
