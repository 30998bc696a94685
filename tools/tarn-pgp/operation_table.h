// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "tarn-pgp/invocation.h"
#include "tarn-pgp/terminal/console.h"

namespace tarn::pgp {

// One PGP operation: the words that ask for it, what GnuPG does for it, and who carries it out.
struct OperationRow {
    Operation operation;
    const char* pgpWords;
    const char* gnupg;
    ExitCode (*handler)(Invocation&);
};

const std::vector<OperationRow>& OperationTable();

// The row of an operation; nothing when the table has none.
const OperationRow* RowFor(Operation operation);

// What `--help` prints: the words accepted and how each maps to GnuPG.
std::string HelpText();

// Parses the words and carries the operation out; gives PGP's exit code.
int RunPgpWords(const std::vector<std::string>& words, Console& console);

}  // namespace tarn::pgp
