// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tarn-pgp/gnupg/message_kinds.h"
#include "tarn-pgp/invocation.h"

namespace tarn::pgp {

// Decrypting or checking a file: a PGP 2.x conventional message, a message to a key in an old
// secret ring, a signature by a key in an old ring, a key file of version 2 or 3 keys.
std::optional<ExitCode> OpenOldData(Invocation& invocation, const std::string& input,
                                    const FileSort& sort);

// Runs GnuPG's decryption; when it fails on a signed (not encrypted) message whose signer is in
// an old ring, gpg1 checks the message instead.
ExitCode WithOldSignerRetry(Invocation& invocation, const std::string& input, const FileSort& sort,
                            const std::function<ExitCode()>& decrypt);

// Whether an old public ring holds one of these signers (16 hex digits each), so that a text
// whose signature GnuPG could not check goes to gpg1 (WithOldSignerRetry) rather than out.
bool OldRingHoldsSigner(const std::vector<std::string>& keyIds);

}  // namespace tarn::pgp
