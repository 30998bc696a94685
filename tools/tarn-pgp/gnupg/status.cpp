// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/gnupg/status.h"

namespace tarn::pgp {

// A switch rather than an array, so that the compiler refuses a value without its keyword.
std::string_view Keyword(Status status) {
    // The returned views point at string literals, which live for the whole run, so a caller may
    // keep one without copying it. The spellings are gpg's own and follow no rule: BAD_PASSPHRASE
    // has an underscore where BADSIG has none, so a keyword cannot be derived from its
    // enumerator's name.
    switch (status) {
        case Status::BadPassphrase:
            return "BAD_PASSPHRASE";
        case Status::BadSig:
            return "BADSIG";
        case Status::CanceledByUser:
            return "CANCELED_BY_USER";
        case Status::DecryptionFailed:
            return "DECRYPTION_FAILED";
        case Status::DecryptionOkay:
            return "DECRYPTION_OKAY";
        case Status::EncTo:
            return "ENC_TO";
        case Status::Error:
            return "ERROR";
        case Status::ErrSig:
            return "ERRSIG";
        case Status::Failure:
            return "FAILURE";
        case Status::GoodSig:
            return "GOODSIG";
        case Status::ImportOk:
            return "IMPORT_OK";
        case Status::ImportRes:
            return "IMPORT_RES";
        case Status::KeyConsidered:
            return "KEY_CONSIDERED";
        case Status::NeedPassphraseSym:
            return "NEED_PASSPHRASE_SYM";
        case Status::NewSig:
            return "NEWSIG";
        case Status::NoData:
            return "NODATA";
        case Status::NoSeckey:
            return "NO_SECKEY";
        case Status::Plaintext:
            return "PLAINTEXT";
        case Status::Progress:
            return "PROGRESS";
        case Status::ValidSig:
            return "VALIDSIG";
    }
    // Each enumerator returns above, so only a value cast from some other number gets here. It
    // yields an empty view, where running off the end would be undefined behaviour.
    return {};
}

}  // namespace tarn::pgp
