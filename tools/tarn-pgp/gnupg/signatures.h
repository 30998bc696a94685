// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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

// The most a split of `message` may write into one file: as much as a whole message could hold
// with `text` in it (when that is known yet; else nothing counted for it).
std::uint64_t SplitSizeLimit(const std::filesystem::path& message,
                             const std::filesystem::path& text);

// The packets of a message, each in a file of its own named by gpgsplit after its kind
// (".sig", ".plaintext", ...), compressed ones uncompressed, in their order; nothing when
// gpgsplit cannot run, fails or would write a file of more than `sizeLimit` bytes.
std::optional<std::vector<std::filesystem::path>> SplitIntoPackets(
    const std::filesystem::path& message, std::uint64_t sizeLimit, const PrivateFolder& folder);

// The signature packets of a signed message that gpg has read whole, taking out `text`,
// found by splitting it with gpgsplit until no compressed packet is left; nothing when
// gpgsplit cannot run, fails or finds no signature.
std::optional<std::filesystem::path> SplitOffSignatures(const std::filesystem::path& signedMessage,
                                                        const std::filesystem::path& text,
                                                        const PrivateFolder& folder);

// The armoured signature of a clear-signed file, written into the folder; nothing when the
// framing is broken.
std::optional<std::filesystem::path> ClearSignatureFile(const std::filesystem::path& file,
                                                        const PrivateFolder& folder);

// What gpg (and gpg1) write of a clear-signed text ends with the line break that the framing
// puts before the signature, whether LF or CR LF; it is no part of the signed text, which is
// what is left without it (and what sq writes).
void DropClearSignedFraming(const std::filesystem::path& text);

// The text a separate signature is about: its plain name when that exists, else the one the
// user gives; no answer ends the check with PGP's code.
std::string SignedTextFor(Console& console, const std::string& signature);

}  // namespace tarn::pgp
