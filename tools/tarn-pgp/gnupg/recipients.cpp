// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/gnupg/recipients.h"

#include <algorithm>
#include <set>

#include "invocation/ascii_case.h"
#include "messages/translatable.h"
#include "tarn-pgp/gnupg/gpg_output.h"
#include "tarn-pgp/gnupg/key_choice.h"
#include "tarn-pgp/gnupg/key_usability.h"
#include "tarn-pgp/terminal/questions.h"

namespace tarn::pgp {

std::vector<std::string> TrustWarning(char validity, const std::string& userId) {
    const std::string quoted = "\"" + userId + "\".";
    if (validity == 'n') {
        return {"WARNING:  This public key is not trusted to actually belong to:", quoted};
    }
    if (validity == 'm') {
        return {"WARNING:  Because this public key is not certified with enough trusted",
                "signatures, it is not known with high confidence that this public key",
                "actually belongs to: " + quoted};
    }
    return {"WARNING:  Because this public key is not certified with a trusted",
            "signature, it is not known with high confidence that this public key",
            "actually belongs to: " + quoted};
}

bool Certified(char validity) {
    return validity == 'f' || validity == 'u';
}

std::vector<std::string> RecipientWords(Console& console, const Gpg& gpg,
                                        const std::vector<std::string>& names) {
    // Every name is looked up before anything is asked: a name without a key ends the run.
    std::vector<std::vector<ChosenKey>> found;
    for (const std::string& name : names) {
        found.push_back(
            Candidates(KeysForWord(gpg, {}, name, KeyListing::Public), name, KeyRole::Recipient));
    }
    std::vector<std::string> words;
    std::vector<std::string> keyless;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (found[i].empty()) {
            keyless.push_back(names[i]);
        }
    }
    if (keyless.size() == names.size()) {
        // gpg refuses the run and says why, or finds keys some other way (a group in gpg.conf)
        // for every name. In batch mode gpg cannot ask its own question about such a key.
        words.push_back("--batch");
        for (const std::string& name : keyless) {
            words.insert(words.end(), {"--recipient", name});
        }
        return words;
    }
    if (!keyless.empty()) {
        // gpg given only these names could write a letter that the others named never get.
        ExplainUnusableRecipients(console, gpg, keyless);
        throw PgpFailure(ExitCode::RsaEncryption, "pgp: nothing was encrypted.");
    }
    std::set<std::string> decided;
    bool confirmed = false;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const ChosenKey recipient = ChooseKey(console, names[i], found[i],
                                              {ExitCode::RsaEncryption, Translatable("encrypted")});
        if (!decided.insert(recipient.key.fingerprint).second) {
            continue;
        }
        if (!Certified(recipient.validity)) {
            console.Say("");
            for (const std::string& line : TrustWarning(recipient.validity, recipient.userId)) {
                console.Say(line);
            }
            console.Say("");
            if (!AskYesNo(console, texts::kUseThisKey)) {
                throw PgpFailure(ExitCode::RsaEncryption,
                                 Translatable("pgp: nothing was encrypted."));
            }
            confirmed = true;
        }
        words.insert(words.end(), {"--recipient", recipient.key.fingerprint});
    }
    if (confirmed) {
        // Every recipient above is named by fingerprint and was certified or confirmed.
        words.insert(words.begin(), {"--trust-model", "always"});
    }
    return words;
}

bool EncryptedToOwnKey(const Gpg& gpg, const std::string& encryptedFile) {
    const RunResult listed =
        gpg.ReadWithStatus({"--list-only", "--decrypt", "--", GpgFile(encryptedFile).word()});
    std::set<std::string> recipients;
    for (const auto& fields : StatusLines(listed.status, Status::EncTo)) {
        if (!fields.empty() && fields.front().find_first_not_of('0') != std::string::npos) {
            recipients.insert(LowerAscii(fields.front()));
        }
    }
    if (recipients.empty()) {
        return false;
    }
    // A stub is no key of the user's: what was made for it cannot be read here.
    const RunResult secret = gpg.Read({"--with-colons", "--list-secret-keys"});
    const auto parts = ReadSecretKeyParts(secret.output);
    return std::any_of(parts.begin(), parts.end(), [&](const SecretKeyPart& part) {
        return part.atHand && recipients.contains(LowerAscii(part.keyId));
    });
}

}  // namespace tarn::pgp
