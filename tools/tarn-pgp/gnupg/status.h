// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace tarn::pgp {

// The status lines of gpg (and gpg1) that tarn-pgp reads, each named by the keyword after
// "[GNUPG:] " (GnuPG's doc/DETAILS). Each keyword is spelt once, in status.cpp, and read through
// StatusLines (gpg_output.h): a misspelt literal would silently never match.
enum class Status {
    BadPassphrase,      // gpg1: the key's pass phrase did not fit
    BadSig,             // a signature that does not fit what it signs
    CanceledByUser,     // the pass-phrase dialog was closed
    DecryptionFailed,   // nothing was decrypted
    DecryptionOkay,     // the message was decrypted whole
    EncTo,              // a key ID the message is encrypted to
    Error,              // a step and its libgpg-error number
    ErrSig,             // a signature that could not be checked, and why
    Failure,            // the step that failed and its libgpg-error number
    GoodSig,            // a good signature and its signer
    ImportOk,           // a key imported, with what was new about it
    ImportRes,          // the counts at the end of an import
    KeyConsidered,      // a key gpg looked at
    NeedPassphraseSym,  // a pass phrase is asked for conventional decryption
    NewSig,             // a signature begins to be checked
    NoData,             // what was to follow did not: no data, a packet cut or out of place
    NoSeckey,           // a key the message is for whose secret key is missing
    Plaintext,          // the literal data's format, date and stored name
    Progress,           // how many of a file's bytes are done, and of how many
    ValidSig,           // a good signature's fingerprint, algorithms and times
};

// The keyword gpg writes for `status`.
std::string_view Keyword(Status status);

}  // namespace tarn::pgp
