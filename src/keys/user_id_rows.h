// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "keys/colon_keys.h"

namespace tarn {

// Which keys a user-ID box offers.
enum class OfferedKeys {
    Recipients,  // keys one can encrypt to: Encrypt's User(s) ID box
    Any,         // keys that are neither revoked, expired nor invalid: the key boxes
    Own,         // of those, the keys whose secret the user holds: the boxes for one's own key
};

// One row of a user-ID box's list: one user ID of one key, with what tells it from the others.
struct UserIdRow {
    std::string name;        // the user ID without its mail address, comment kept; may be empty
    std::string address;     // the mail address without brackets; empty when there is none
    std::string keyId;       // the 16 hex digits of the key's ID
    std::string shortKeyId;  // its last 8, as the row shows them
    std::string word;        // what choosing the row puts in the box

    friend bool operator==(const UserIdRow&, const UserIdRow&) = default;
};

// The mail address of a user ID as gpg finds it: inside the first "<...>", or the whole user ID
// when it is a bare address; empty when there is none.
std::string MailAddress(std::string_view userId);

// The rows for the keys `offered` picks from `keys`, sorted by name (the address where there is
// none), address and key ID, in any case. Give gpg's `--with-colons --with-secret --list-keys`: its
// secret marks pick the own keys, and the words are then unique in the whole ring, which tarn-pgp
// searches (a
// `--list-secret-keys` listing serves for Own as well, unique among the secret keys alone).
//
// Each word names its key alone, as tarn-pgp and gpg read words: `<address>`, matched exactly,
// when no other key in `keys` has a user ID with that address in any case; otherwise, and for a
// user ID without an address, "0x" and the key's 16-digit ID. The 8 digits the row shows are
// not enough there: anyone can make a key whose short ID is someone else's.
//
// A user ID is left out when it is revoked or expired, begins with "-" or "+" (it must never
// look like an option word), or holds a control character (C0, DEL, C1), a double quote or a
// bidirectional control, or is not UTF-8 (its bytes would show as something else).
std::vector<UserIdRow> UserIdRows(const std::vector<ColonKey>& keys, OfferedKeys offered);

// The rows a typed word brings up, in their order: those whose name, address (with or without
// its brackets) or 16-digit key ID (with or without "0x") holds the word, A to Z in any case.
// Nothing for an empty word.
std::vector<UserIdRow> RowsMatching(const std::vector<UserIdRow>& rows, std::string_view typed);

// A User(s) ID box's text where completion acts on it: the words before the one being typed,
// and that word as typed so far, without its opening quote.
struct WordInProgress {
    std::string before;
    std::string word;
};
WordInProgress LastWord(std::string_view text);

// The text with the word being typed replaced by `name`, quoted when it holds a blank so that it
// stays one word.
std::string WithLastWord(std::string_view text, std::string_view name);

}  // namespace tarn
