// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "keys/user_id_rows.h"

class QLineEdit;

namespace tarn::ui {

// How much of a user-ID box's text a chosen row stands in for.
enum class UserIdBox {
    SeveralUserIds,  // the word being typed, among others: Encrypt's User(s) ID
    OneUserId,       // the whole text: the key dialogs' boxes
};

// Offers, in a user-ID box, the user IDs of the keys `offered` picks from the user's key ring
// that hold what is being typed: one row each, with its name, mail address and short key ID.
// A chosen row puts in the word that names its key alone, quoted as a word of the box; what is
// typed by hand stays as typed. gpg reads the ring on a thread of its own whenever its files
// change, so a ring of any size never holds up a window; until it answers, the box offers what
// the last reading found.
void OfferKeyRingNames(QLineEdit& box, OfferedKeys offered, UserIdBox kind);

}  // namespace tarn::ui
