// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tarn::pgp {

// What a PGP 2.x command line asks for; the key operations are the -k letters.
enum class Operation {
    Decrypt,
    Encrypt,
    Conventional,
    Sign,
    KeyGenerate,
    KeyCheck,
    KeyEdit,
    KeyRemove,
    KeyRemoveSignatures,
    KeyView,
    KeySign,
    KeyExtract,
    KeyAdd,
    Help,  // the last: the operation table's test walks the values up to it
};

// One parsed command line: the operation, its option letters and its positional words in order.
struct PgpCommand {
    Operation operation = Operation::Decrypt;
    bool armor = false;                 // a
    bool wipe = false;                  // w
    bool sign = false;                  // s
    bool separate = false;              // b: detached signature, or break it off when decrypting
    bool leaveSignature = false;        // d
    bool more = false;                  // m
    bool originalName = false;          // p
    bool listSignatures = false;        // the second v of -kvv
    bool showFingerprint = false;       // c with -kv
    bool quiet = false;                 // +VERBOSE=0
    std::optional<std::string> signer;  // -u
    std::vector<std::string> arguments;

    friend bool operator==(const PgpCommand&, const PgpCommand&) = default;
};

// Either a command or the one-line complaint PGP gave for the words.
struct ParseResult {
    std::optional<PgpCommand> command;
    std::string error;
};

// Reads the words as PGP 2.6 did: case-insensitive letters that may be combined and come in any
// order, -k making the next letter the key operation, -u ID or -uID, +name=value settings.
// A pure function of the words.
ParseResult ParsePgpWords(const std::vector<std::string>& words);

}  // namespace tarn::pgp
