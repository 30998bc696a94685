// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/sq/sq.h"

#include "platform/message_catalogue.h"

namespace tarn::pgp {

// Supplies the help paragraph about the newer OpenPGP format, handed to Translated as one string.
// It opens with a line break that sets it off from the text before and ends with one.
std::string NewerDataHelp() {
    return Translated(
        "\nThe newer OpenPGP format (RFC 9580: version 6 keys and signatures, SEIPD version 2,\n"
        "secret keys protected with AEAD or Argon2), which GnuPG 2.2 and 2.4 cannot read, is\n"
        "read through sq 1.3 or later (Debian 13's sq) where it is installed: decrypting (-d,\n"
        "-p, -m, -b), checking signatures, -ka into sq's own store, and -kv, -kvv, -kc, -kx\n"
        "and -kr of the keys there. sq asks for its pass phrases on the terminal, gpg-agent\n"
        "for GnuPG's keys. Without it, such a file is named for what it is.\n");
}

}  // namespace tarn::pgp
