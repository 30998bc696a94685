// SPDX-License-Identifier: GPL-3.0-or-later
// tarn-pgp: PGP 2.x command lines carried out by GnuPG.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/message_catalogue.h"
#include "tarn-pgp/exit_meanings.h"
#include "tarn-pgp/operation_table.h"
#include "tarn-pgp/output/file_modes.h"
#include "tarn-pgp/terminal/console.h"
#include "tarn-pgp/terminal/interrupts.h"

int main(int argc, char** argv) {
    tarn::UseMessageCatalogue();
    // PGP made its files readable by the user alone; what is meant for others is opened up later
    // as the user's own umask says.
    tarn::pgp::KeepUsersUmask(::umask(S_IRWXG | S_IRWXO));
    tarn::pgp::CatchInterrupts();
    tarn::pgp::PointPinentryAtTerminal();
    const std::vector<std::string> words(argv + 1, argv + argc);
    tarn::pgp::TerminalConsole console;
    const int code = tarn::pgp::RunPgpWords(words, console);
    if (const std::string line = tarn::pgp::ExitLine(code); !line.empty()) {
        console.Say(line);
    }
    return code;
}
