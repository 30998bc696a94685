// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "tarn-pgp/exit_codes.h"
#include "tarn-pgp/gnupg/gpg.h"
#include "tarn-pgp/pgp_words.h"
#include "tarn-pgp/terminal/console.h"

namespace tarn::pgp {

// One run of tarn-pgp as its operation sees it: the parsed words, the user's terminal and gpg.
struct Invocation {
    const PgpCommand& command;
    Console& console;
    const Gpg& gpg;

    // The positional word at `index`, or empty when there are fewer.
    std::string Argument(std::size_t index) const {
        return index < command.arguments.size() ? command.arguments[index] : std::string();
    }
};

// The positional word at `index`, else the user's answer to `question`; no answer ends the
// operation with `failure`.
std::string ArgumentOrAnswer(const Invocation& invocation, std::size_t index,
                             std::string_view question, ExitCode failure);

// The key file of -kx: the positional word at `index`, else the user's answer to `question`, as
// ArgumentOrAnswer. An answer without a folder means that file in the home folder, as a bare
// name in Tarn's Key File box does: the console runs in Tarn's working folder, which is hidden.
std::string KeyFileArgumentOrAnswer(const Invocation& invocation, std::size_t index,
                                    std::string_view question);

// -kv and -kc: an only argument ending in .pgp is the ring, not a user ID.
struct ListingArguments {
    std::string userId;
    std::string ring;
};
ListingArguments ListingArgumentsOf(const Invocation& invocation);

// PGP's complaint for a missing input file, else nothing.
void RequireInputFile(const std::filesystem::path& file);

// The first bytes of a file, enough to tell what it holds.
std::string ReadHead(const std::filesystem::path& file, std::size_t bytes = 1 << 16);

}  // namespace tarn::pgp
