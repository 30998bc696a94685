/*
 * Builds the closing line for a failed run from its numeric exit code, looking the code up in a
 * fixed table. A code without an entry still gets a line, only without the words in brackets.
 */
#include "tarn-pgp/exit_meanings.h"

#include <array>
#include <string_view>

namespace tarn::pgp {

namespace {

struct ExitMeaning {
    ExitCode code;
    std::string_view meaning;
};

// The size is fixed at 24, so a new entry needs a new count. Codes 23 and 33 have no enumerator in
// ExitCode and are therefore cast from their numbers.
constexpr std::array<ExitMeaning, 24> kMeanings = {{
    {ExitCode::InvalidFile, "invalid file"},
    {ExitCode::FileNotFound, "file not found"},
    {ExitCode::UnknownFileError, "unknown file error"},
    {ExitCode::BadArguments, "bad arguments"},
    {ExitCode::Interrupted, "interrupted"},
    {ExitCode::KeyGeneration, "key generation error"},
    {ExitCode::NoSuchKey, "key does not exist"},
    {ExitCode::KeyRingAdd, "error adding to the key ring"},
    {ExitCode::KeyRingExtract, "error extracting from the key ring"},
    {ExitCode::KeyRingEdit, "error editing the key ring"},
    {ExitCode::KeyRingView, "error viewing the key ring"},
    {ExitCode::KeyRingRemove, "error removing from the key ring"},
    {ExitCode::KeyRingCheck, "error checking the key ring"},
    {ExitCode::KeySignature, "error signing the key"},
    {ExitCode::KeySignatureRemove, "error removing key signatures"},
    {ExitCode::Signature, "signature error"},
    {ExitCode::RsaEncryption, "public-key encryption error"},
    {ExitCode::Encryption, "encryption error"},
    {static_cast<ExitCode>(23), "compression error"},
    {ExitCode::SignatureCheck, "signature check error"},
    {ExitCode::RsaDecryption, "public-key decryption error"},
    {ExitCode::Decryption, "decryption error"},
    {static_cast<ExitCode>(33), "decompression error"},
    {ExitCode::ViewNoMatch, "no key matched the user ID"},
}};

}  // namespace

std::string ExitLine(int code) {
    if (code == 0) {
        // An empty string tells the caller that there is nothing to say.
        return {};
    }
    std::string line = "pgp: exit code " + std::to_string(code);
    for (const ExitMeaning& entry : kMeanings) {
        // Code 2 gives "pgp: exit code 2 (file not found).", while code 40 matches no entry and
        // gives "pgp: exit code 40.".
        if (static_cast<int>(entry.code) == code) {
            return line + " (" + std::string(entry.meaning) + ").";
        }
    }
    return line + ".";
}

}  // namespace tarn::pgp
