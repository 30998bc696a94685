// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/terminal/interrupts.h"

#include "tarn-pgp/exit_codes.h"

namespace tarn::pgp {

namespace {

// volatile sig_atomic_t is a type that a signal handler may write while ordinary code reads it.
volatile std::sig_atomic_t interrupted = 0;

void NoteInterrupt(int) {
    interrupted = 1;
}

}  // namespace

void CatchInterrupts() {
    struct sigaction action {};
    action.sa_handler = NoteInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a question waiting for input gives up
    for (const int signal : kCaughtSignals) {
        ::sigaction(signal, &action, nullptr);
    }
}

bool WasInterrupted() {
    return interrupted != 0;
}

void StopAtUsersRequest() {
    throw PgpFailure(ExitCode::Interrupted, "Stopped at the user's request.");
}

}  // namespace tarn::pgp
