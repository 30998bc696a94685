// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tarn-pgp/exit_codes.h"
#include "tarn-pgp/gnupg/gpg.h"
#include "tarn-pgp/terminal/console.h"

namespace tarn::pgp {

// How gpg's pass-phrase dialog ended a run that failed, from gpg's status lines (the error
// codes of ERROR and FAILURE, and CANCELED_BY_USER); nothing when the dialog was not the cause.
enum class PromptEnd { Cancelled, TimedOut, NoPassPhrase };
std::optional<PromptEnd> HowPromptEnded(std::string_view status);

// The plain line for it in the user's language; `undone`, a text marked with Translatable,
// completes "nothing was ...".
std::string PromptEndLine(PromptEnd end, std::string_view undone);

// Whether a run failed on a pass phrase that did not fit (GPG_ERR_BAD_PASSPHRASE in an ERROR
// line: a secret key's, or a conventional message's, which gpg gives as "11_BAD_PASSPHRASE").
bool PassPhraseWasWrong(std::string_view status);

// After a run that failed: when the pass-phrase dialog ended it, ends the operation with PGP's
// `code` and that line, in place of gpg's "No secret key" and the like.
void StopIfPromptEnded(std::string_view status, ExitCode code, std::string_view undone);

// After a decryption gpg did not finish: a cancelled pass-phrase dialog ends the operation with
// PGP's code for it; a user who has no secret key at all, and so could decrypt nothing made for
// a key, is told how to make one; a cipher GnuPG lacks (RNP's SM4) is named.
void ExplainFailedDecryption(Console& console, const Gpg& gpg, const RunResult& run);

// The line naming a cipher gpg could not use, from its status and its messages; nothing when
// the run failed for another reason.
std::optional<std::string> UnknownCipherLine(std::string_view status, std::string_view errors);

// What gpg 2.2 and 2.4 say (in English, whatever the language) on meeting a packet of the newer
// format (RFC 9580), which they cannot read; what gpg says after it about the same data (a
// "BAD signature" for a good letter signed with a version 6 key) is not to be believed.
inline constexpr std::string_view kNewerPacketLine = "with unknown version 6";

// Whether gpg met such a packet in a run, from what it wrote on standard error.
bool MetNewerPacket(std::string_view errors);

// Whether a run that was to take the text out of a message found none, or not all of it: gpg
// checked signatures with no text to check them against (a lone signature, whose text gpg would
// have asked for), or succeeded with no text or after saying that what was to follow did not
// (a message cut off). Such a file is no message, whatever its first packet says.
bool FoundNoWholeMessage(const RunResult& run);

// After signing failed: tells a user who has no secret key at all how to make one.
void ExplainFailedSigning(Console& console, const Gpg& gpg);

}  // namespace tarn::pgp
