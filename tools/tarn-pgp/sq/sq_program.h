// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tarn-pgp/exit_codes.h"
#include "tarn-pgp/gnupg/gpg.h"
#include "tarn-pgp/output/private_folder.h"
#include "tarn-pgp/terminal/program_runner.h"

namespace tarn::pgp {

// The sq on this machine: one that reads RFC 9580 (1.3 or later, the first built on
// sequoia-openpgp 2, whose command line it keeps), an older one, or none.
struct SqOnMachine {
    enum class Kind { Missing, TooOld, Capable };
    Kind kind = Kind::Missing;
    std::string version;  // as sq names it, when it does
};
const SqOnMachine& SqHere();

// What the user is told a file of the newer format is when sq cannot read it: `what` ("'F' is
// a letter in the newer OpenPGP format (...)"), that GnuPG cannot read it (them, with
// `several`; or do what `doing` says with it), and which program can.
std::string CannotReadLine(std::string_view what, bool several = false,
                           std::string_view doing = "read");

// sq, run for the user with its own default home: its key store then holds the keys it was
// given (-ka) and reaches GnuPG's secret keys through gpg-agent, which it does only for its
// default store. sq asks for pass phrases on the terminal itself, and gpg-agent's pinentry on
// GPG_TTY; what it writes on standard error is kept for tarn-pgp to put in PGP's words.
class Sq {
  public:
    Sq(Console& console, const Gpg& gpg);

    // sq with the words, its messages kept, never shown.
    RunResult Run(const std::vector<std::string>& words) const;
    // The same where a secret key is used: gpg-agent's keys are reached through a certificate
    // store of this run alone that holds the certificates of the user's GnuPG secret keys, so
    // the user's own store never changes.
    RunResult RunWithOwnKeys(const std::vector<std::string>& words) const;

    // --signer-file words for every certificate the user has, GnuPG's and sq's: a signature by
    // a key on either ring then counts as checked, whatever sq's web of trust says.
    std::vector<std::string> SignerFileWords() const;
    // The binary certificates of GnuPG's ring and of sq's store, as the signer files hold them.
    std::string KnownCertificates() const;

    // sq's certificate store: $PGP_CERT_D, else pgp.cert.d in the user's data folder.
    static std::filesystem::path CertStore();
    // The file sq's store keeps a certificate in.
    static std::filesystem::path CertStoreFile(const std::string& fingerprint);
    // Whether sq's key store holds the secret key of this certificate.
    bool HoldsSecretKey(const std::string& fingerprint) const;

    const Gpg& gpg() const { return gpg_; }
    const PrivateFolder& folder() const { return folder_; }

  private:
    std::filesystem::path OwnKeysStore() const;

    const Gpg& gpg_;
    PrivateFolder folder_;
    mutable std::optional<std::filesystem::path> ownKeys_;
    mutable std::optional<std::vector<std::string>> signerFiles_;
};

// sq's lines on standard error, shown escaped after a failure: its reasons, not its hints.
std::vector<std::string> SqReasons(std::string_view errors);

}  // namespace tarn::pgp
