// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/invocation.h"

#include <cstdlib>
#include <fstream>

#include "tarn-pgp/terminal/questions.h"

namespace tarn::pgp {

ListingArguments ListingArgumentsOf(const Invocation& invocation) {
    const std::string first = invocation.Argument(0);
    // Only a lone word can be a ring: "-kv friends.pgp" lists that ring, while "-kv friends.pgp
    // other" takes friends.pgp as the user ID. The comparison is case-sensitive, so "friends.PGP"
    // stays a user ID.
    if (invocation.command.arguments.size() == 1 &&
        std::filesystem::path(first).extension() == ".pgp") {
        return {"", first};
    }
    return {first, invocation.Argument(1)};
}

std::string ArgumentOrAnswer(const Invocation& invocation, std::size_t index,
                             std::string_view question, ExitCode failure) {
    std::string word = invocation.Argument(index);
    if (word.empty()) {
        word = AskLine(invocation.console, question);
    }
    // The empty message makes RunPgpWords return the code without printing the failure.
    if (word.empty()) {
        throw PgpFailure(failure, "");
    }
    return word;
}

std::string KeyFileArgumentOrAnswer(const Invocation& invocation, std::size_t index,
                                    std::string_view question) {
    std::string word = ArgumentOrAnswer(invocation, index, question, ExitCode::KeyRingExtract);
    const char* home = std::getenv("HOME");
    // A word from the command line is kept as typed; only an answer can move to the home folder.
    // With HOME=/home/me, "key" becomes /home/me/key, but "./key" stays.
    if (!invocation.Argument(index).empty() || home == nullptr || *home == '\0' ||
        word.find('/') != std::string::npos) {
        return word;
    }
    return (std::filesystem::path(home) / word).string();
}

void RequireInputFile(const std::filesystem::path& file) {
    // With an error code, a failed lookup counts as a missing file instead of throwing
    // filesystem_error, which RunPgpWords does not catch.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        throw PgpFailure(ExitCode::FileNotFound, "File '" + file.string() + "' does not exist.");
    }
}

std::string ReadHead(const std::filesystem::path& file, std::size_t bytes) {
    std::ifstream in(file, std::ios::binary);
    std::string head(bytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(bytes));
    // A 100-byte file gives 100 bytes, not zero padding up to the limit; one that cannot be opened
    // gives an empty string.
    head.resize(static_cast<std::size_t>(in.gcount()));
    return head;
}

}  // namespace tarn::pgp
