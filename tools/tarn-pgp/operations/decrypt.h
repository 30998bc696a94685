#pragma once

#include <filesystem>
#include <optional>

#include "tarn-pgp/output/private_folder.h"
#include "tarn-pgp/session.h"

namespace tarn::pgp {

// A file with no operation letters: decrypted, checked or its keys offered, by what it holds;
// d leaves the signature, b stores it apart, m shows the text, p uses the stored name.
ExitCode DecryptFile(Session& session);

// The signature packets of a signed message, found by splitting it with gpgsplit until no
// compressed packet is left; nothing when gpgsplit cannot run or finds no signature.
std::optional<std::filesystem::path> SplitOffSignatures(const std::filesystem::path& signedMessage,
                                                        const PrivateFolder& folder);

}  // namespace tarn::pgp
