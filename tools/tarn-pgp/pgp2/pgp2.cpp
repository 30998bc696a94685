// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/pgp2/pgp2.h"

#include "platform/message_catalogue.h"

namespace tarn::pgp {

// Gives the help passage on PGP 2.x data as one translatable text: the adjacent literals join into
// a single string before Translated sees it, so the line breaks, including the leading one that
// sets the passage apart, belong to the message.
std::string OldDataHelp() {
    return Translated(
        "\nPGP 2.x data (version 3 RSA keys, IDEA, MD5) is read through gpg1 (Debian package\n"
        "gnupg1), with the rings $PGPPATH/pubring.pgp and secring.pgp, else ~/.pgp/, or a ring\n"
        "named as above: decrypting (-d, -p, -m, -b: decrypt and check), checking signatures,\n"
        "conventional IDEA messages, -kv, -kvv, -kc, -kx, and -ka into the old public ring.\n"
        "gpg1 asks for the pass phrase on the terminal. Reading never changes a ring. New PGP\n"
        "2.x data (-e to, -s with a version 3 key) is made with gpg1 --pgp2, only after a\n"
        "question for each key: it has no integrity protection, uses MD5, and its keys are\n"
        "small.\n");
}

}  // namespace tarn::pgp
