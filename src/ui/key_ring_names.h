#pragma once

class QLineEdit;

namespace tarn::ui {

// Offers, in a User(s) ID box, the names and mail addresses of the keys in the user's public key
// ring for the word being typed; a chosen name replaces only that word, quoted when it holds a
// blank. gpg reads the ring on a thread of its own each time a box is given this, so a ring of
// any size never holds up a window; until it answers, the box offers what the last reading found.
void OfferKeyRingNames(QLineEdit& box);

}  // namespace tarn::ui
