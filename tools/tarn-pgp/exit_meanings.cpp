// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/exit_meanings.h"

#include <array>
#include <string_view>

#include "messages/translatable.h"
#include "platform/message_catalogue.h"

namespace tarn::pgp {

namespace {

// Turns a numeric exit code into a line of text for the user. ExitLine looks the number up in a
// constant table of codes and meanings, and translates the meaning only when the line is built.
// Zero gives no line, and a number without a row gives a line with the number alone.
struct ExitMeaning {
    ExitCode code;
    std::string_view meaning;
};

// The size must follow the rows: one row too many does not compile, and one too few leaves an
// empty row with code 0. Codes 23 and 33 have no enumerator, so they are cast; an enum class with
// int beneath can hold them.
constexpr std::array<ExitMeaning, 24> kMeanings = {{
    {ExitCode::InvalidFile, Translatable("invalid file")},
    {ExitCode::FileNotFound, Translatable("file not found")},
    {ExitCode::UnknownFileError, Translatable("unknown file error")},
    {ExitCode::BadArguments, Translatable("bad arguments")},
    {ExitCode::Interrupted, Translatable("interrupted")},
    {ExitCode::KeyGeneration, Translatable("key generation error")},
    {ExitCode::NoSuchKey, Translatable("key does not exist")},
    {ExitCode::KeyRingAdd, Translatable("error adding to the key ring")},
    {ExitCode::KeyRingExtract, Translatable("error extracting from the key ring")},
    {ExitCode::KeyRingEdit, Translatable("error editing the key ring")},
    {ExitCode::KeyRingView, Translatable("error viewing the key ring")},
    {ExitCode::KeyRingRemove, Translatable("error removing from the key ring")},
    {ExitCode::KeyRingCheck, Translatable("error checking the key ring")},
    {ExitCode::KeySignature, Translatable("error signing the key")},
    {ExitCode::KeySignatureRemove, Translatable("error removing key signatures")},
    {ExitCode::Signature, Translatable("signature error")},
    {ExitCode::RsaEncryption, Translatable("public-key encryption error")},
    {ExitCode::Encryption, Translatable("encryption error")},
    {static_cast<ExitCode>(23), Translatable("compression error")},
    {ExitCode::SignatureCheck, Translatable("signature check error")},
    {ExitCode::RsaDecryption, Translatable("public-key decryption error")},
    {ExitCode::Decryption, Translatable("decryption error")},
    {static_cast<ExitCode>(33), Translatable("decompression error")},
    {ExitCode::ViewNoMatch, Translatable("no key matched the user ID")},
}};

}  // namespace

std::string ExitLine(int code) {
    // Success is answered before the search, so the table needs no row for Ok and callers get an
    // empty string.
    if (code == 0) {
        return {};
    }
    const std::string number = std::to_string(code);
    for (const ExitMeaning& entry : kMeanings) {
        // Compared as integers, so a number outside the enum can be looked up too. 11 gives "pgp:
        // exit code 11 (key does not exist)." before translation, while 4 matches no row and falls
        // through to the shorter form.
        if (static_cast<int>(entry.code) == code) {
            return TranslatedForm("pgp: exit code %1 (%2).",
                                  {number, TranslatedText(entry.meaning)});
        }
    }
    return TranslatedForm("pgp: exit code %1.", {number});
}

}  // namespace tarn::pgp
