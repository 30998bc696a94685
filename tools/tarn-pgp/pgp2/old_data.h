#pragma once

#include <functional>
#include <optional>
#include <string>

#include "tarn-pgp/gnupg/message_kinds.h"
#include "tarn-pgp/session.h"

namespace tarn::pgp {

// PGP 2.x data, carried out by gpg1. Each gives nothing when what it is asked about is not old
// data, and GnuPG 2.2 then goes on as before; only packet headers and the small rings are read
// to tell.

// Decrypting or checking a file: a PGP 2.x conventional message, a message to a key in an old
// secret ring, a signature by a key in an old ring, a key file of version 2 or 3 keys.
std::optional<ExitCode> OpenOldData(Session& session, const std::string& input,
                                    const FileSort& sort);

// Runs GnuPG 2.2's decryption; when it fails on a signed (not encrypted) message whose signer is
// in an old ring, gpg1 checks the message instead.
ExitCode WithOldSignerRetry(Session& session, const std::string& input, const FileSort& sort,
                            const std::function<ExitCode()>& decrypt);

// -e to a key that is only in the old ring, -s with -u naming such a key: asked first.
std::optional<ExitCode> MakeOldData(Session& session);

// -kv, -kvv, -kc, -kx and -ka on old rings and version 3 key files.
std::optional<ExitCode> OldKeyOperation(Session& session);

// What --help adds about old data.
std::string OldDataHelp();

}  // namespace tarn::pgp
