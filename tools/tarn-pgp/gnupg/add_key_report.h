// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tarn-pgp/gnupg/gpg.h"
#include "tarn-pgp/gnupg/gpg_output.h"
#include "tarn-pgp/gnupg/message_kinds.h"
#include "tarn-pgp/terminal/console.h"

namespace tarn::pgp {

// gpg's words for adding the key file that `fileWord` names (a GpgFile's word). gpg runs in
// batch mode, so that it never offers to change a key it adds: for a key whose preferences
// name algorithms it lacks (OpenPGP.js's SHA3) it would ask "Really update the preferences?",
// and a yes re-signs the key. A secret key's pass phrase is then asked when the key is first
// used, not when it is added, as in PGP.
std::vector<std::string> ImportWords(const std::string& fileWord);

// What adding a key file did, key by key, in the order the file holds them: which keys are new,
// which were already in the ring (and whether they gained anything), which gpg passed over.
// `status` is gpg's status output of the import, `inFile` the file's own listing.
std::vector<std::string> AddKeyReport(std::string_view status, const std::vector<ListedKey>& inFile,
                                      const std::string& ringName);

// The lines under "Keyfile contains:": how many keys are new, how many were in the ring already,
// in the user's language (its plural for the count).
std::string KeyCountLine(int added);
std::string KnownCountLine(int known);

// A key whose public-key algorithm GnuPG lacks (RNP's SM2): gpg 2.2 passes over it (and lists
// it invalid), gpg 2.4 stops adding the file at it.
bool GnupgCannotHandle(const ListedKey& key);

// The keys a key file holds, as gpg reads them, before they are added.
std::vector<ListedKey> KeysInFile(const Gpg& gpg, const std::string& file);

// Whether a key file sorted as `sort`, beginning with `head`, is a lone revocation certificate:
// signature packets alone, armoured as a signature (as other programs write it) or as a key
// block (as GnuPG writes its own).
bool IsRevocationCertificate(const FileSort& sort, std::string_view head);

// How many revocation certificates gpg applied (IMPORT_RES).
int RevocationCount(std::string_view status);

// Which of the file's keys the ring (`ringOptions`) holds revoked already.
std::set<std::string> RevokedInRing(const Gpg& gpg, const std::vector<std::string>& ringOptions,
                                    const std::vector<ListedKey>& inFile);

// PGP's line for each key that an import revoked, and that it is now revoked, as the ring lists
// it after the import: a lone revocation certificate (the key gpg considered) or a key block
// carrying a revocation (sq 1.x writes its certificates so), whichever was not revoked before.
// Gives how many keys it named.
int SayRevocations(Console& console, const Gpg& gpg, std::string_view status,
                   const std::vector<std::string>& ringOptions,
                   const std::vector<ListedKey>& inFile,
                   const std::set<std::string>& revokedBefore);

// After an import that revoked nothing: PGP's line for each key the file was to revoke (the key
// a lone revocation certificate names, or a key the file shows revoked) that the ring already
// holds revoked, as for a key already in the ring. Gives how many keys it named.
int SayAlreadyRevoked(Console& console, const Gpg& gpg, std::string_view status,
                      const std::vector<std::string>& ringOptions,
                      const std::vector<ListedKey>& inFile);

// A key the file holds without a user ID (a revocation as a key block) is named as the ring
// names it.
void NameFromRing(std::vector<ListedKey>& inFile, const Gpg& gpg,
                  const std::vector<std::string>& ringOptions);

// Says the report, one line at a time.
void SayAddKeyReport(Console& console, std::string_view status,
                     const std::vector<ListedKey>& inFile, const std::string& ringName);

}  // namespace tarn::pgp
