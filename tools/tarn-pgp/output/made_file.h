// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "tarn-pgp/exit_codes.h"
#include "tarn-pgp/pgp_words.h"
#include "tarn-pgp/terminal/console.h"

namespace tarn::pgp {

// How an engine makes a file: it writes `out`, in a private folder, and throws PgpFailure
// (having said why) when it did not succeed.
using MakeInto = std::function<void(const std::filesystem::path& out)>;

// Whether a secret key of the user's can read a file that was encrypted to keys.
using ReadableByOwnKey = std::function<bool(const std::filesystem::path& file)>;

// Hands over what -e, -c, -s and -sb make from `input`, whichever engine makes it: the private
// folders that ended runs left beside the input are wiped, the file is made in a private folder
// there, placed under PGP's name for it (ext(F, .pgp, .asc or .sig)) with PGP's questions, with
// the mode the user's umask gives (it is made to be given away), and named in PGP's words by its
// full path. With w the original is wiped once the file and its
// folder are on the disk; when what was encrypted to keys is not readable by the user's own,
// only others could read what is left, so the user is asked first, keeping it by default.
// Whatever fails, the original stays.
ExitCode DeliverMadeFile(Console& console, const PgpCommand& command, const std::string& input,
                         const MakeInto& make, const ReadableByOwnKey& readableByOwnKey);

// Adds the keys made in `made` to the file `wanted` already is, and says whether it did.
using AddToKeyFile =
    std::function<bool(const std::filesystem::path& made, const std::string& wanted)>;

// Whose a key file is to read: public keys are given away, secret keys stay the user's alone.
enum class KeyFileReaders { Others, UserAlone };

// Hands over the key file -kx and -kxa make, whichever engine makes it: made in a private
// folder of the current folder, placed as `wanted` with PGP's questions (or added to the file
// of that name, as PGP added to a binary key file, when `addTo` does so) and named by its full
// path. A file for others gets the mode the user's umask gives; one that was added to keeps its
// own.
ExitCode DeliverKeyFile(Console& console, const std::string& wanted, const MakeInto& make,
                        const AddToKeyFile& addTo = {},
                        KeyFileReaders readers = KeyFileReaders::UserAlone);

}  // namespace tarn::pgp
