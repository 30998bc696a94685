// SPDX-License-Identifier: GPL-3.0-or-later
// tarn-console: the host that runs a command line in its console window.
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <string>
#include <vector>

#include "batch_script.h"
#include "console_host.h"
#include "platform/message_catalogue.h"

namespace {

// GnuPG's pass-phrase prompt needs to know which terminal to ask on.
void SetGpgTty() {
    if (::isatty(STDIN_FILENO)) {
        if (const char* name = ::ttyname(STDIN_FILENO)) {
            ::setenv("GPG_TTY", name, 1);
        }
    }
}

// A starter that ignores SIGCHLD would have the kernel reap the programs before the host could
// learn how they ended; the programs would inherit it too.
void TakeBackChildSignals() {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    ::sigaction(SIGCHLD, &standard, nullptr);
}

// Keeps the window open until its terminal closes: end of input, or a hang-up, whose default
// action ends the host without a word.
void WaitForTerminalToClose() {
    char buffer[256];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got == 0 || (got < 0 && errno != EINTR)) {
            return;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    tarn::UseMessageCatalogue();
    if (argc < 2) {
        std::cerr << tarn::Translated("Usage: tarn-console PROGRAM-OR-SCRIPT.BAT [WORD...]")
                  << '\n';
        return 2;
    }
    SetGpgTty();
    TakeBackChildSignals();
    const std::vector<std::string> words(argv + 1, argv + argc);
    tarn::ConsoleHost host(std::cout, std::cerr);
    host.ShowCommandLine(words);
    const bool allWell = tarn::IsBatchScriptName(words.front())
                             ? host.RunBatchScript(words.front(), {words.begin() + 1, words.end()})
                             : host.RunProgram(words, tarn::ProgramLookup::WorkingDirectory);
    WaitForTerminalToClose();
    return allWell ? 0 : 1;
}
