#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "tarn-pgp/exit_codes.h"
#include "tarn-pgp/gnupg/gpg.h"
#include "tarn-pgp/pgp_words.h"
#include "tarn-pgp/terminal/console.h"

namespace tarn::pgp {

// What every operation works with: the parsed words, the user's terminal and gpg.
struct Session {
    const PgpCommand& command;
    Console& console;
    const Gpg& gpg;

    // The positional word at `index`, or empty when there are fewer.
    std::string Argument(std::size_t index) const {
        return index < command.arguments.size() ? command.arguments[index] : std::string();
    }
};

// -kv and -kc: an only argument ending in .pgp is the ring, not a user ID.
struct ListingArguments {
    std::string userId;
    std::string ring;
};
ListingArguments ListingArgumentsOf(const Session& session);

// PGP's complaint for a missing input file, else nothing.
void RequireInputFile(const std::filesystem::path& file);

// The first bytes of a file, enough to tell what it holds.
std::string ReadHead(const std::filesystem::path& file, std::size_t bytes = 1 << 16);

// Ends the operation after a gpg run that did not succeed.
void RequireSuccess(const RunResult& run, ExitCode failure,
                    const char* complaint = "pgp: gpg did not succeed.");

}  // namespace tarn::pgp
