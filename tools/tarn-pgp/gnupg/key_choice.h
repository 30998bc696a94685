// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "keys/colon_keys.h"
#include "tarn-pgp/exit_codes.h"
#include "tarn-pgp/gnupg/gpg.h"
#include "tarn-pgp/terminal/console.h"

namespace tarn::pgp {

// The one way a user ID word becomes one key: the recipients of -e, the user's own key of -u,
// and the key -kx, -kr, -ke, -krs and -ks act on. gpg finds what the word matches by its rules,
// which are PGP's (any part of a user ID, in any case; 0x and a key ID) and more (`<address>`
// matches an address exactly); each key the word may mean is one candidate, and gpg is then
// given the chosen key's fingerprint, so that it cannot take another.

// Which keys a word may stand for.
enum class KeyRole {
    Recipient,  // keys one can encrypt to
    Own,        // the user's own keys (from the secret listing) that are neither revoked nor
                // expired
    Any,        // every key of the ring, whatever its state: one removes or extracts those too
};

// Where gpg looks for the word.
enum class KeyListing { Public, Secret };

// One key a word may stand for, with the user ID it was found by.
struct ChosenKey {
    ColonKey key;
    std::string userId;   // the user ID the word matched; the first one for a key ID
    char validity = '-';  // of that user ID, which is what gpg goes by for a name
};

// The keys gpg lists for the word in the ring the options name, in its order ("*" is every key,
// an empty word none).
std::vector<ColonKey> KeysForWord(const Gpg& gpg, const std::vector<std::string>& ringOptions,
                                  const std::string& word, KeyListing listing);

// The keys of a listing that the role takes, each once, in order, with the user ID the word
// matched.
std::vector<ChosenKey> Candidates(const std::vector<ColonKey>& listed, std::string_view word,
                                  KeyRole role);

// How a run ends when the user chooses no key: PGP's code for the operation, and what was not
// done ("encrypted", "extracted", ...).
struct NoKeyChosen {
    ExitCode failure;
    const char* notDone;
};

// The candidate the word stands for, named on the console in PGP's words (whatever the
// verbosity: a letter to a key the user did not mean is something only the console can show):
// the only one, or of several the one the user picks from a numbered list; any other answer,
// Enter or end of input ends the run as `stop` says. There must be a candidate.
ChosenKey ChooseKey(Console& console, std::string_view word,
                    const std::vector<ChosenKey>& candidates, const NoKeyChosen& stop);

// The key a -k operation acts on, from the ring the options name: as ChooseKey, and PGP's
// complaint when the word matches no key of the ring.
ChosenKey ChooseRingKey(Console& console, const Gpg& gpg,
                        const std::vector<std::string>& ringOptions, const std::string& word,
                        const std::string& ringName, KeyListing listing, const NoKeyChosen& stop);

// The fingerprint of the user's own key that `word` (-u) stands for, chosen and named as above;
// the word itself when it names none of them, so that gpg says what is wrong with it.
std::string OwnKeyWord(Console& console, const Gpg& gpg, const std::string& word,
                       const NoKeyChosen& stop);

// PGP's lines that name a key: "Key for user ID: ...", its size, ID and date, its fingerprint.
std::vector<std::string> KeyLines(const ChosenKey& chosen);

// What gpg's validity of a key or user ID says, in words.
std::string ValidityWords(char validity);

}  // namespace tarn::pgp
