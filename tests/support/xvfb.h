// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/processes.h"

namespace tarn::testing {

// An X server of a test's own on a display number it picks itself, ended and reaped when the
// object goes.
class Xvfb {
  public:
    // Starts one screen of `screen` (e.g. "1024x768x24") with the output appended to logFile,
    // or dropped when that is empty, and waits at most `limit` for it to accept clients.
    Xvfb(const std::string& screen, const std::filesystem::path& logFile,
         std::chrono::milliseconds limit) {
        // Servers that pick their own number all start from :0 and can steal each other's
        // socket when they race over a stale lock; a number made of this process's pid has no
        // other live contender. Picking is only the fallback.
        for (const std::string& number : {":" + std::to_string(1000 + ::getpid()), std::string()}) {
            Start(screen, logFile, limit, number);
            if (!display_.empty()) {
                return;
            }
            Stop();
        }
    }

    ~Xvfb() { Stop(); }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    // ":N", or empty when the server did not say it accepts clients in time.
    const std::string& display() const { return display_; }
    pid_t pid() const { return pid_; }

  private:
    void Start(const std::string& screen, const std::filesystem::path& logFile,
               std::chrono::milliseconds limit, const std::string& number) {
        int pipe[2];
        if (::pipe2(pipe, O_CLOEXEC) != 0) {
            return;
        }
        const std::string log = logFile.empty() ? "/dev/null" : logFile.string();
        // Made before fork: the child may only make async-signal-safe calls.
        std::vector<const char*> words = {"Xvfb"};
        if (!number.empty()) {
            words.push_back(number.c_str());
        }
        // -noreset: by default the server resets when its last client leaves, and a client
        // connecting during that reset (tarn right after a probe) is turned away.
        for (const char* word :
             {"-displayfd", "3", "-noreset", "-nolisten", "tcp", "-screen", "0", screen.c_str()}) {
            words.push_back(word);
        }
        words.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            // The server writes its display number to descriptor 3 once it accepts clients.
            if (pipe[1] == 3) {
                ::fcntl(3, F_SETFD, 0);
            } else {
                ::dup2(pipe[1], 3);
            }
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            ::dup2(out, 1);
            ::dup2(out, 2);
            ::execvp("Xvfb", const_cast<char* const*>(words.data()));
            ::_exit(127);
        }
        ::close(pipe[1]);
        if (pid_ > 0) {
            display_ = AwaitDisplayNumber(pipe[0], limit);
        }
        ::close(pipe[0]);
    }

    static std::string AwaitDisplayNumber(int pipe, std::chrono::milliseconds limit) {
        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + limit;
        std::string number;
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) {
                return {};
            }
            pollfd ready{pipe, POLLIN, 0};
            const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
            if (polled < 0 && errno == EINTR) {
                continue;
            }
            char c = 0;
            if (polled <= 0 || ::read(pipe, &c, 1) != 1) {
                return {};
            }
            if (c == '\n') {
                return number.empty() ? std::string() : ":" + number;
            }
            number += c;
        }
    }

    void Stop() {
        // Reaped here, or already by a test that reaps all its children.
        testing::Stop(pid_);
        pid_ = 0;
    }

    pid_t pid_ = 0;
    std::string display_;
};

}  // namespace tarn::testing
