/*
 * Small checks around an operation: they sort its positional words, look at its input file and
 * turn a failed gpg run into a PgpFailure.
 */
#include "tarn-pgp/session.h"

#include <fstream>

namespace tarn::pgp {

ListingArguments ListingArgumentsOf(const Session& session) {
    const std::string first = session.Argument(0);
    // The one word keys.pgp gives an empty user ID and the ring keys.pgp; a second word makes the
    // first a user ID whatever its ending.
    if (session.command.arguments.size() == 1 &&
        std::filesystem::path(first).extension() == ".pgp") {
        return {"", first};
    }
    return {first, session.Argument(1)};
}

void RequireInputFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        throw PgpFailure(ExitCode::FileNotFound, "File '" + file.string() + "' does not exist.");
    }
}

std::string ReadHead(const std::filesystem::path& file, std::size_t bytes) {
    std::ifstream in(file, std::ios::binary);
    std::string head(bytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(bytes));
    head.resize(static_cast<std::size_t>(in.gcount()));
    return head;
}

void RequireSuccess(const RunResult& run, ExitCode failure, const char* complaint) {
    // Tested first, since Ctrl-C reaches gpg too and can make it fail: a stop by the user must not
    // be reported as `failure`.
    if (run.interrupted) {
        throw PgpFailure(ExitCode::Interrupted, "Stopped at the user's request.");
    }
    if (!run.started) {
        throw PgpFailure(failure, "pgp: cannot start gpg.");
    }
    if (run.exitCode != 0) {
        throw PgpFailure(failure, complaint);
    }
}

}  // namespace tarn::pgp
