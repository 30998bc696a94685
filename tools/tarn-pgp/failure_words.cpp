#include "tarn-pgp/failure_words.h"

#include <string>

#include "tarn-pgp/gpg_output.h"

namespace tarn::pgp {

namespace {

bool HasNoSecretKey(const Gpg& gpg) {
    return ParseKeyListing(gpg.Read({"--with-colons", "--list-secret-keys"}).output).empty();
}

constexpr const char* kMakeOne =
    "pgp: you have no secret key at all; Generate New Key in Key Management makes one.";

}  // namespace

void ExplainFailedDecryption(Console& console, const Gpg& gpg, std::string_view status) {
    // Made for a public key (ENC_TO; gpg leaves NO_SECKEY out when quiet) and the user has none.
    if (!StatusLines(status, "ENC_TO").empty() && HasNoSecretKey(gpg)) {
        console.Say(kMakeOne);
    }
}

void ExplainFailedSigning(Console& console, const Gpg& gpg) {
    if (HasNoSecretKey(gpg)) {
        console.Say(kMakeOne);
    }
}

}  // namespace tarn::pgp
