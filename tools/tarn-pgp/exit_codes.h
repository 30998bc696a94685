// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string>

namespace tarn::pgp {

// PGP 2.x's exit codes; callers of PGP told failures apart by these classes.
enum class ExitCode {
    Ok = 0,
    InvalidFile = 1,
    FileNotFound = 2,
    UnknownFileError = 3,
    BadArguments = 5,
    Interrupted = 6,
    KeyGeneration = 10,
    NoSuchKey = 11,
    KeyRingAdd = 12,
    KeyRingExtract = 13,
    KeyRingEdit = 14,
    KeyRingView = 15,
    KeyRingRemove = 16,
    KeyRingCheck = 17,
    KeySignature = 18,
    KeySignatureRemove = 19,
    Signature = 20,
    RsaEncryption = 21,
    Encryption = 22,
    SignatureCheck = 30,
    RsaDecryption = 31,
    Decryption = 32,
    // -kv with a user ID that no key matches.
    ViewNoMatch = 67,
};

// Ends an operation: the message (may be empty) goes to stderr and the code is the exit code.
class PgpFailure : public std::runtime_error {
  public:
    PgpFailure(ExitCode code, const std::string& message)
        : std::runtime_error(message), code_(code) {}
    ExitCode code() const { return code_; }

  private:
    ExitCode code_;
};

}  // namespace tarn::pgp
