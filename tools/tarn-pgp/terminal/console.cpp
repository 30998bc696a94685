// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/terminal/console.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "invocation/console_environment.h"

#include "platform/message_catalogue.h"
#include "tarn-pgp/terminal/interrupts.h"
#include "tarn-pgp/terminal/shown_text.h"

namespace tarn::pgp {

// Carries the conversation with the user: messages and questions are translated and escaped on
// their way to standard error, requested text goes unchanged to standard output, and answers come
// from standard input. Output passes through one loop that goes on after a short write with the
// bytes still left. Reading waits in short polls, so the flag set by the signal handler is noticed
// even while nothing is typed.
void WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

void TerminalConsole::Say(std::string_view line) {
    WriteAll(STDERR_FILENO, ShownLine(TranslatedText(line)) + '\n');
}

void TerminalConsole::Show(std::string_view text) {
    WriteAll(STDOUT_FILENO, text);
}

void TerminalConsole::Prompt(std::string_view text) {
    WriteAll(STDERR_FILENO, ShownLine(TranslatedText(text)));
}

std::optional<std::string> TerminalConsole::ReadLine() {
    std::string line;
    while (true) {
        // An interrupt that comes just before a read would not stop it; the wait is short.
        if (WasInterrupted()) {
            return std::nullopt;  // the caller looks at the flag
        }
        pollfd input{STDIN_FILENO, POLLIN, 0};
        const int ready = ::poll(&input, 1, 200);
        // A timeout leads back to the flag check, so an interrupt is noticed within about 200 ms.
        if (ready == 0 || (ready < 0 && errno == EINTR)) {
            continue;
        }
        char c = 0;
        const ssize_t got = ::read(STDIN_FILENO, &c, 1);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            // A read error counts as end of input. "abc" without a newline is still returned as a
            // line.
            return line.empty() ? std::nullopt : std::optional<std::string>(line);
        }
        if (c == '\n') {
            // Input ended by CR LF gives the same answer: "y\r" becomes "y".
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            return line;
        }
        line += c;
    }
}

bool ScreenReaderListens() {
    const char* value = std::getenv(kScreenReaderVariable);
    // Exactly "1" counts; unset, empty or "true" means no.
    return value != nullptr && std::string_view(value) == "1";
}

void PointPinentryAtTerminal() {
    // ttyname can fail even on a terminal; GPG_TTY is then dropped too.
    const char* name = ::isatty(STDIN_FILENO) ? ::ttyname(STDIN_FILENO) : nullptr;
    if (name) {
        ::setenv("GPG_TTY", name, 1);
    } else {
        // A stale terminal name makes gpg wait for a dialog nobody sees.
        ::unsetenv("GPG_TTY");
    }
}

}  // namespace tarn::pgp
