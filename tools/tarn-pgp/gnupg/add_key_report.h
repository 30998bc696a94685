#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tarn-pgp/gnupg/gpg.h"
#include "tarn-pgp/gnupg/gpg_output.h"
#include "tarn-pgp/terminal/console.h"

namespace tarn::pgp {

// What adding a key file did, key by key, in the order the file holds them: which keys are new,
// which were already in the ring (and whether they gained anything), which gpg passed over.
// `status` is gpg's status output of the import, `inFile` the file's own listing.
std::vector<std::string> AddKeyReport(std::string_view status, const std::vector<ListedKey>& inFile,
                                      const std::string& ringName);

// The keys a key file holds, as gpg reads them, before they are added.
std::vector<ListedKey> KeysInFile(const Gpg& gpg, const std::string& file);

// How many revocation certificates gpg applied (IMPORT_RES).
int RevocationCount(std::string_view status);

// PGP's line for each key a revocation certificate was applied to, and that it is now revoked,
// as the ring (`ringOptions`) lists it after the import.
void SayRevocations(Console& console, const Gpg& gpg, std::string_view status,
                    const std::vector<std::string>& ringOptions);

// Says the report, one line at a time.
void SayAddKeyReport(Console& console, std::string_view status,
                     const std::vector<ListedKey>& inFile, const std::string& ringName);

}  // namespace tarn::pgp
