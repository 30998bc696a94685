// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "tarn-pgp/gnupg/gpg.h"
#include "tarn-pgp/terminal/console.h"

namespace tarn::pgp {

// Full or ultimate validity: PGP's "certified with a trusted signature".
bool Certified(char validity);

// PGP's warning for the three ways a key falls short of "certified with a trusted signature":
// validity 'n' (not trusted), 'm' (not enough trusted signatures), anything else (none).
std::vector<std::string> TrustWarning(char validity, const std::string& userId);

// The recipients of -e as gpg words. Each name becomes the fingerprint of the one key it stands
// for (the user chooses when it matches several; see ChooseKey), named on the console, so that
// gpg takes the key the user saw; a key that is not certified is used only when the user says
// so, once per key, and then for this run alone (gpg's trust model "always" for this run, with
// every recipient named by fingerprint; nothing stored changes). A "no" ends the operation with
// PGP's exit code. When no name has a usable key, the names are passed on as they are, and
// nothing is asked, so that gpg says what is wrong with them; when only some have none, the run
// ends after saying what is wrong with those.
std::vector<std::string> RecipientWords(Console& console, const Gpg& gpg,
                                        const std::vector<std::string>& names);

// Whether one of the keys an encrypted file is for has its secret key in the user's ring, so
// that the user can read the file: the recipients as gpg wrote them, `encrypt-to` and groups
// included. A recipient hidden by `throw-keyids` counts as nobody's.
bool EncryptedToOwnKey(const Gpg& gpg, const std::string& encryptedFile);

}  // namespace tarn::pgp
