// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "tarn-pgp/exit_codes.h"
#include "tarn-pgp/output/private_folder.h"
#include "tarn-pgp/pgp_words.h"
#include "tarn-pgp/terminal/console.h"

namespace tarn::pgp {

// A decrypted text in the private folder, and what came with it.
struct DecryptedText {
    std::filesystem::path file;
    // The name the message stores for its text, if any.
    std::optional<std::string> storedName;
    // The message is marked "for your eyes only": shown, never written.
    bool eyesOnly = false;
    // The signature taken off it (b), stored beside the text.
    std::optional<std::filesystem::path> signature;
    // b could not store the signature: the text is written and the run ends with a file error.
    bool signatureLost = false;
};

// Hands a decrypted text to the user, whatever engine decrypted `input`: shown through the
// pager with its control characters escaped (m, or a text for the eyes only), or written in
// the input's folder under its plain name (p: the stored one) with PGP's overwrite question,
// its signature beside it.
ExitCode DeliverPlainText(Console& console, const PgpCommand& command, const std::string& input,
                          const PrivateFolder& folder, const DecryptedText& text);

}  // namespace tarn::pgp
