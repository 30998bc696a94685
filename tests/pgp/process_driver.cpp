// SPDX-License-Identifier: GPL-3.0-or-later
#include "process_driver.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace tarn::testing {

namespace {

using Clock = std::chrono::steady_clock;

// The pointers borrow the strings of `argv`, which must outlive them; the null at the end is how
// execvp finds the end of the list.
std::vector<char*> Pointers(const std::vector<std::string>& argv) {
    std::vector<char*> pointers;
    for (const std::string& word : argv) {
        pointers.push_back(const_cast<char*>(word.c_str()));
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Held at 0 once the deadline has passed, because poll takes a negative timeout as waiting without
// end.
int MillisecondsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

}  // namespace

PtySession::PtySession(const std::vector<std::string>& argv, const std::filesystem::path& folder) {
    winsize size{};
    size.ws_row = 40;
    size.ws_col = 100;
    const auto pointers = Pointers(argv);
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
        if (::chdir(folder.c_str()) != 0) {
            ::_exit(126);
        }
        ::setenv("TERM", "xterm", 1);
        ::execvp(pointers[0], pointers.data());
        ::_exit(127);
    }
}

PtySession::~PtySession() {
    // A set exit code means the child was already reaped, and its number may by then belong to
    // another process.
    if (pid_ > 0 && !exitCode_) {
        KillGroup(pid_);
    }
    if (master_ >= 0) {
        ::close(master_);
    }
}

// True means that reading again may bring more, so a timeout or an interrupted poll counts as true
// although nothing was added. After HangUp it sleeps for the wait instead, which keeps the loop in
// WaitExit from spinning.
bool PtySession::ReadSome(std::chrono::milliseconds wait) {
    if (master_ < 0) {
        std::this_thread::sleep_for(wait);
        return false;
    }
    pollfd polled{master_, POLLIN, 0};
    const int ready = ::poll(&polled, 1, static_cast<int>(wait.count()));
    if (ready <= 0) {
        return ready == 0 || errno == EINTR;
    }
    char buffer[4096];
    const ssize_t got = ::read(master_, buffer, sizeof buffer);
    if (got <= 0) {
        return false;  // the program closed the terminal
    }
    transcript_.append(buffer, static_cast<std::size_t>(got));
    return true;
}

bool PtySession::Expect(std::string_view text, std::chrono::seconds limit) {
    if (master_ < 0) {
        return false;
    }
    const auto deadline = Clock::now() + limit;
    while (true) {
        // Searching the whole transcript from the last match finds a text that arrived in several
        // reads. With `matched_` at 10 and a text of 4 bytes found at 25, `beforeMatch_` gets the
        // 15 bytes from 10 on and `matched_` becomes 29.
        const auto at = transcript_.find(text, matched_);
        if (at != std::string::npos) {
            beforeMatch_ = transcript_.substr(matched_, at - matched_);
            matched_ = at + text.size();
            return true;
        }
        if (Clock::now() >= deadline) {
            return false;
        }
        if (!ReadSome(std::chrono::milliseconds(std::min(100, MillisecondsLeft(deadline))))) {
            // Nothing more can come; one last look happens on the next turn.
            if (transcript_.find(text, matched_) == std::string::npos) {
                return false;
            }
        }
    }
}

void PtySession::Send(std::string_view keys) {
    while (!keys.empty()) {
        // A write may take only part of the keys, so the rest goes round again; an error drops
        // what is left without telling the caller.
        const ssize_t written = ::write(master_, keys.data(), keys.size());
        if (written <= 0) {
            return;
        }
        keys.remove_prefix(static_cast<std::size_t>(written));
    }
}

void PtySession::HangUp() {
    if (master_ >= 0) {
        ::close(master_);
        // Marks the terminal as gone, so that the destructor does not close the number again.
        master_ = -1;
    }
}

std::optional<int> PtySession::WaitExit(std::chrono::seconds limit) {
    if (exitCode_) {
        return exitCode_;
    }
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        // Keep reading, or a program blocked on a full terminal would never end.
        ReadSome(std::chrono::milliseconds(50));
        int status = 0;
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            // Output written just before the exit may still wait in the terminal. ReadSome is also
            // true on a timeout, so the poll ends the loop once nothing waits, and the size bound
            // ends it if something keeps writing.
            while (ReadSome(std::chrono::milliseconds(10)) && transcript_.size() < (1u << 20)) {
                pollfd polled{master_, POLLIN, 0};
                if (::poll(&polled, 1, 0) <= 0) {
                    break;
                }
            }
            exitCode_ = ExitCodeOf(status);
            return exitCode_;
        }
    }
    return std::nullopt;
}

}  // namespace tarn::testing
