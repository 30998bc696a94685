// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "tarn-pgp/gnupg/message_kinds.h"
#include "tarn-pgp/invocation.h"
#include "tarn-pgp/sq/newer_packets.h"

namespace tarn::pgp {

// What the packets of a file to decrypt or check say of the newer format: those of the
// message, of a separate signature, or of the signature of a clear-signed text.
NewerMarks NewerMarksOfFile(const std::string& input);

// Decrypting or checking a file of the newer format (RFC 9580), told by its packets: through
// sq where it reads them, else PGP's line saying what the file is, with PGP's exit code (a
// clear-signed text is written all the same, its signature unchecked). Nothing for a file of
// any other kind.
std::optional<ExitCode> OpenNewerData(Invocation& invocation, const std::string& input,
                                      const FileSort& sort);

// Why GnuPG's run on a file is not the last word on it.
enum class GnupgFellShort {
    MetNewerPacket,  // gpg met a packet of the newer format inside (a version 6 signature)
    NoKeyOfItsOwn,   // the letter is also for a key of the newer algorithms, gpg had none
};

// A file GnuPG could not read to the end: read again through sq, or, where sq cannot, PGP's
// line saying what the file is and that nothing was written.
ExitCode ReadWhatGnupgCannot(Invocation& invocation, const std::string& input, const FileSort& sort,
                             GnupgFellShort why);

}  // namespace tarn::pgp
