// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/gnupg/failure_words.h"

#include <array>
#include <charconv>

#include "messages/translatable.h"
#include "platform/message_catalogue.h"
#include "tarn-pgp/gnupg/gpg_output.h"
#include "tarn-pgp/gnupg/unchecked_signatures.h"

namespace tarn::pgp {

namespace {

// Turns gpg's status lines and messages from a failed run into plain words for the user. Error
// numbers are split into a code and a source, and a code that tells of a pass-phrase prompt
// becomes a PromptEnd, then a translated line, then a PgpFailure that ends the operation.
// ExplainFailedDecryption tries the causes in order: unknown cipher, ended prompt, no secret key.
// The last is found by asking gpg for its secret keys and seeing whether the listing is empty.
// Nothing is kept between calls; what is not recognised gives no line, so the caller still has to
// report the failure.
bool HasNoSecretKey(const Gpg& gpg) {
    return ParseKeyListing(gpg.Read({"--with-colons", "--list-secret-keys"}).output).empty();
}

constexpr const char* kMakeOne = Translatable(
    "pgp: you have no secret key at all; Generate New Key in Key Management makes one.");

// libgpg-error's codes (the low 16 bits of a status line's number) and sources (bits 24-30).
struct PromptError {
    unsigned code;
    PromptEnd end;
};
constexpr std::array<PromptError, 4> kPromptErrors = {{
    {99, PromptEnd::Cancelled},      // GPG_ERR_CANCELED
    {198, PromptEnd::Cancelled},     // GPG_ERR_FULLY_CANCELED
    {62, PromptEnd::TimedOut},       // GPG_ERR_TIMEOUT, from the dialog or the agent only
    {177, PromptEnd::NoPassPhrase},  // GPG_ERR_NO_PASSPHRASE
}};
// The source matters only for a timeout: other parts of gpg can time out too, with no prompt open.
constexpr unsigned kSourceAgent = 4;
constexpr unsigned kSourcePinentry = 5;

// 83886179 is 5 * 2^24 + 99: source 5, the dialog, and code 99, so Cancelled. 67108926 is 4 * 2^24
// + 62: a timeout from the agent, so TimedOut.
std::optional<PromptEnd> FromErrorNumber(const std::string& number) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // The whole field must be a number that fits. "11_BAD_PASSPHRASE" is turned away here;
    // PassPhraseWasWrong reads that form.
    if (error != std::errc() || end != number.data() + number.size()) {
        return std::nullopt;
    }
    const unsigned code = value & 0xFFFFu;
    const unsigned source = (value >> 24) & 0x7Fu;
    for (const PromptError& known : kPromptErrors) {
        if (known.code != code) {
            continue;
        }
        if (known.end == PromptEnd::TimedOut && source != kSourceAgent &&
            source != kSourcePinentry) {
            return std::nullopt;
        }
        return known.end;
    }
    return std::nullopt;
}

}  // namespace

std::optional<PromptEnd> HowPromptEnded(std::string_view status) {
    // The explicit cancel line needs no number, so it is looked for before any code is decoded.
    if (HasStatus(status, Status::CanceledByUser)) {
        return PromptEnd::Cancelled;
    }
    // All ERROR lines are tried before any FAILURE line, whatever their order in the status; the
    // first number that is recognised wins.
    for (const Status keyword : {Status::Error, Status::Failure}) {
        for (const auto& fields : StatusLines(status, keyword)) {
            // The first field says where the error arose, the second holds its number; a line
            // without both tells nothing here.
            if (fields.size() < 2) {
                continue;
            }
            if (const auto end = FromErrorNumber(fields[1])) {
                return end;
            }
        }
    }
    return std::nullopt;
}

bool PassPhraseWasWrong(std::string_view status) {
    constexpr unsigned kBadPassPhrase = 11;
    for (const auto& fields : StatusLines(status, Status::Error)) {
        unsigned value = 0;
        if (fields.size() >= 2) {
            // Unlike FromErrorNumber, this lets text follow the digits: "11_BAD_PASSPHRASE" reads
            // as 11. Text with no leading digits leaves 0, which does not match. Masking off the
            // source makes 67108875, the agent's form, 11 as well.
            std::from_chars(fields[1].data(), fields[1].data() + fields[1].size(), value);
        }
        if ((value & 0xFFFFu) == kBadPassPhrase) {
            return true;
        }
    }
    return false;
}

std::string PromptEndLine(PromptEnd end, std::string_view undone) {
    const std::string nothing = TranslatedText(undone);
    switch (end) {
        case PromptEnd::Cancelled:
            return TranslatedForm("pgp: the pass phrase prompt was cancelled; nothing was %1.",
                                  {nothing});
        case PromptEnd::TimedOut:
            return TranslatedForm("pgp: the pass phrase prompt timed out; nothing was %1.",
                                  {nothing});
        case PromptEnd::NoPassPhrase:
            return TranslatedForm("pgp: no pass phrase was entered; nothing was %1.", {nothing});
    }
    // Reached only by a value outside the enumeration, as each case above returns.
    return {};
}

// Returns normally only if the prompt was not the cause, so what follows a call may look for other
// reasons.
void StopIfPromptEnded(std::string_view status, ExitCode code, std::string_view undone) {
    if (const auto end = HowPromptEnded(status)) {
        throw PgpFailure(code, PromptEndLine(*end, undone));
    }
}

// The status alone decides whether a cipher was the cause; the messages serve only to name it. If
// no number can be read from them, the line without a name is given.
std::optional<std::string> UnknownCipherLine(std::string_view status, std::string_view errors) {
    constexpr unsigned kCipherAlgorithm = 12;  // GPG_ERR_CIPHER_ALGO
    bool unknown = false;
    for (const auto& fields : StatusLines(status, Status::Error)) {
        unsigned value = 0;
        if (fields.size() >= 2) {
            std::from_chars(fields[1].data(), fields[1].data() + fields[1].size(), value);
        }
        unknown = unknown || (value & 0xFFFFu) == kCipherAlgorithm;
    }
    if (!unknown) {
        return std::nullopt;
    }
    // gpg gives the number only in its message: "cipher algorithm 105 is unknown or disabled".
    constexpr std::string_view kNamed = "cipher algorithm ";
    if (const auto at = errors.find(kNamed); at != std::string_view::npos) {
        int number = 0;
        const char* from = errors.data() + at + kNamed.size();
        // Reading starts right after the phrase and stops at the first character that is no digit:
        // "105 is unknown" gives 105.
        const auto [end, error] = std::from_chars(from, errors.data() + errors.size(), number);
        if (error == std::errc() && end != from) {
            return TranslatedForm(
                "pgp: this message is encrypted with the cipher %1, which GnuPG "
                "cannot handle; it cannot be decrypted here.",
                {CipherAlgorithmName(number)});
        }
    }
    return Translated(
        "pgp: this message is encrypted with a cipher, which GnuPG cannot handle; "
        "it cannot be decrypted here.");
}

void ExplainFailedDecryption(Console& console, const Gpg& gpg, const RunResult& run) {
    const std::string_view status = run.status;
    // An unknown cipher comes first and ends the explanation: neither another pass phrase nor a
    // new key would help with it.
    if (const auto line = UnknownCipherLine(status, run.errors)) {
        console.Say(*line);
        return;
    }
    // PGP's code tells a key's pass phrase from a conventional one.
    StopIfPromptEnded(status,
                      HasStatus(status, Status::NeedPassphraseSym) ? ExitCode::Decryption
                                                                   : ExitCode::RsaDecryption,
                      // TRANSLATORS: the participle that ends "nothing was %1" after a pass
                      // phrase prompt ("decrypted", "encrypted", "signed").
                      Translatable("decrypted"));
    // Made for a public key (ENC_TO; gpg leaves NO_SECKEY out when quiet) and the user has none.
    if (HasStatus(status, Status::EncTo) && HasNoSecretKey(gpg)) {
        console.Say(kMakeOne);
    }
}

// Looks for the same phrase that Gpg::RunDecryption sets as `quietFrom`, so the two must go on
// sharing the constant.
bool MetNewerPacket(std::string_view errors) {
    return errors.find(kNewerPacketLine) != std::string_view::npos;
}

bool FoundNoWholeMessage(const RunResult& run) {
    const bool text = HasStatus(run.status, Status::Plaintext);
    // A run that succeeded is suspect without PLAINTEXT, or with both PLAINTEXT and NODATA. A run
    // that failed is suspect only if it began a signature (NEWSIG) and gave no text; once text
    // came out, its failure has another cause.
    return (run.ok() && (!text || HasStatus(run.status, Status::NoData))) ||
           (!text && HasStatus(run.status, Status::NewSig));
}

void ExplainFailedSigning(Console& console, const Gpg& gpg) {
    if (HasNoSecretKey(gpg)) {
        console.Say(kMakeOne);
    }
}

}  // namespace tarn::pgp
