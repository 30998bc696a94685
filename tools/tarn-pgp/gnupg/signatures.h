#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "tarn-pgp/exit_codes.h"
#include "tarn-pgp/gnupg/gpg.h"
#include "tarn-pgp/output/private_folder.h"
#include "tarn-pgp/terminal/console.h"

namespace tarn::pgp {

// A signed message's own packets in `into`, its armour taken off by gpg (which decrypts
// nothing for that); `failure` ends the run when gpg does not succeed.
std::filesystem::path PacketsOf(const Gpg& gpg, const std::string& message, bool armored,
                                const std::filesystem::path& into, ExitCode failure);

// Whether an OpenPGP message that is not encrypted (a signed one, or what an encrypted one
// holds) carries a signature, from gpg's packet listing; false when gpg cannot list it.
bool HoldsSignature(const Gpg& gpg, const std::filesystem::path& packets);

// The signature packets of a signed message that gpg has read whole, taking out `text`,
// found by splitting it with gpgsplit until no compressed packet is left; nothing when
// gpgsplit cannot run, fails or finds no signature.
std::optional<std::filesystem::path> SplitOffSignatures(const std::filesystem::path& signedMessage,
                                                        const std::filesystem::path& text,
                                                        const PrivateFolder& folder);

// The text a separate signature is about: its plain name when that exists, else the one the
// user gives; no answer ends the check with PGP's code.
std::string SignedTextFor(Console& console, const std::string& signature);

}  // namespace tarn::pgp
