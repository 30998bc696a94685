// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/sq/making_newer_data.h"

#include <algorithm>
#include <fstream>

#include "messages/translatable.h"
#include "tarn-pgp/gnupg/failure_words.h"
#include "tarn-pgp/gnupg/gpg_output.h"
#include "tarn-pgp/gnupg/key_usability.h"
#include "tarn-pgp/gnupg/recipients.h"
#include "tarn-pgp/gnupg/rings.h"
#include "tarn-pgp/output/made_file.h"
#include "tarn-pgp/output/output_names.h"
#include "tarn-pgp/sq/newer_keys.h"
#include "tarn-pgp/sq/sq_program.h"
#include "tarn-pgp/terminal/questions.h"

namespace tarn::pgp {

namespace fs = std::filesystem;

namespace {

// Encrypts and signs with sq when a recipient or the signer is a key that GnuPG lacks and sq's
// store has. MakeNewerData first sorts the recipients and the signer by which program holds them
// and returns nothing if sq is not needed. It then settles the questions to the user, gathers all
// recipient certificates into one file for sq, and hands DeliverMadeFile a callback that runs sq.
// Failures after the sorting leave as PgpFailure, with an exit code fitted to the operation.
bool SqCanMake() {
    return SqHere().kind == SqOnMachine::Kind::Capable;
}

std::string Quoted(const std::string& name) {
    return "\"" + name + "\"";
}

// The key a name stands for when GnuPG has none: the first of sq's store, as PGP took the first
// key of its ring; with `secret`, one whose secret key sq holds.
std::optional<NewerKey> OnlyInSqStore(const Invocation& invocation, const Sq& sq,
                                      const std::string& name, bool secret) {
    // GnuPG has precedence: if it knows the name, sq's store is not consulted, even where a key
    // there matches too.
    if (!MatchingKeys(invocation.gpg, {}, name, secret).empty()) {
        return std::nullopt;
    }
    for (NewerKey& key : NewerKeysMatching(invocation.gpg, name)) {
        // The capability test comes first, so sq is not asked about secret keys unless it can be
        // used.
        if (!secret || (SqCanMake() && sq.HoldsSecretKey(key.fingerprint))) {
            return std::move(key);
        }
    }
    return std::nullopt;
}

// The signer when -u names none: GnuPG's default secret key, or, for a user who has none, the
// first secret key of sq's store.
std::optional<NewerKey> DefaultSigner(const Invocation& invocation, const Sq& sq) {
    // The empty name stands for every key, so one secret key in GnuPG is enough to leave the
    // choice of signer to GnuPG.
    if (!MatchingKeys(invocation.gpg, {}, "", true).empty()) {
        return std::nullopt;
    }
    return OnlyInSqStore(invocation, sq, "", true);
}

void SayReasons(Console& console, const RunResult& run) {
    for (const std::string& reason : SqReasons(run.errors)) {
        console.Say(reason);
    }
}

}  // namespace

std::optional<ExitCode> MakeNewerData(Invocation& invocation) {
    const PgpCommand& command = invocation.command;
    Console& console = invocation.console;
    const bool encrypting = command.operation == Operation::Encrypt;
    // True for a plain signature and for signing combined with another operation, as in -es.
    const bool signing = command.operation == Operation::Sign || command.sign;
    const std::string input = invocation.Argument(0);
    if (input.empty() || !Exists(input) || (!encrypting && !signing)) {
        return std::nullopt;
    }
    const Sq sq(invocation.console, invocation.gpg);
    std::vector<std::string> gnupgNames;
    std::vector<std::pair<std::string, NewerKey>> newerRecipients;
    // The word at 0 is the input, so recipients start at 1; they are read only when encrypting.
    for (std::size_t i = 1; encrypting && i < command.arguments.size(); ++i) {
        const std::string& name = command.arguments[i];
        if (auto key = OnlyInSqStore(invocation, sq, name, false)) {
            newerRecipients.emplace_back(name, std::move(*key));
        } else {
            gnupgNames.push_back(name);
        }
    }
    std::optional<NewerKey> newerSigner;
    if (signing) {
        newerSigner = command.signer ? OnlyInSqStore(invocation, sq, *command.signer, true)
                                     : DefaultSigner(invocation, sq);
    }
    // sq is not needed, so nothing has been printed or asked yet and the caller can go on with
    // GnuPG.
    if (newerRecipients.empty() && !newerSigner) {
        return std::nullopt;
    }
    // A pure signature, encryption to keys, and the remaining case, a signed file locked with a
    // password, each have their own exit code.
    const ExitCode failure = command.operation == Operation::Sign ? ExitCode::Signature
                             : encrypting                         ? ExitCode::RsaEncryption
                                                                  : ExitCode::Encryption;
    // Worded to fit into both messages below. A recipient goes before the signer: with "carol"
    // among sq's recipients it reads: the key for "carol".
    const std::string what = newerRecipients.empty()
                                 ? "the key " + Quoted(newerSigner->FirstUserId()) + " to sign with"
                                 : "the key for " + Quoted(newerRecipients.front().first);
    if (!SqCanMake()) {
        throw PgpFailure(
            failure, CannotReadLine(what + " is in sq's store, in the newer OpenPGP "
                                           "format (RFC 9580)",
                                    false, newerRecipients.empty() ? "sign with" : "encrypt to"));
    }

    // GnuPG's recipients as GnuPG chooses them, with PGP's question for an uncertified key.
    std::vector<std::string> fingerprints;
    if (!gnupgNames.empty()) {
        const std::vector<std::string> words = RecipientWords(console, invocation.gpg, gnupgNames);
        // A --batch among the words is taken as a sign that the recipients cannot be used as they
        // are; the reasons are told and the operation ends before sq is run.
        if (std::find(words.begin(), words.end(), "--batch") != words.end()) {
            ExplainUnusableRecipients(console, invocation.gpg, gnupgNames);
            throw PgpFailure(failure, Translatable("pgp: nothing was encrypted."));
        }
        // Only the value after each --recipient is wanted, and the bound keeps a last word without
        // a value from being read past the end.
        for (std::size_t i = 0; i + 1 < words.size(); ++i) {
            if (words[i] == "--recipient") {
                fingerprints.push_back(words[i + 1]);
            }
        }
    }
    // sq's keys are certified by no one the user trusts here.
    for (const auto& [name, key] : newerRecipients) {
        for (const std::string& line : UncertifiedNewerKeyLines(key)) {
            console.Say(line);
        }
        // Asked for each key in turn; one refusal ends the whole operation, not just that
        // recipient.
        if (!AskYesNo(console, texts::kUseThisKey)) {
            throw PgpFailure(failure, Translatable("pgp: nothing was encrypted."));
        }
    }
    console.Say("pgp: " + what +
                " is in the newer OpenPGP format (RFC 9580), which GnuPG cannot use; sq " +
                SqHere().version + " makes the file.");

    const fs::path recipients = sq.folder().File("recipients.pgp");
    if (encrypting) {
        std::vector<std::string> words = {"--output", recipients.string(), "--export"};
        words.insert(words.end(), fingerprints.begin(), fingerprints.end());
        // gpg exports the whole ring when --export is given no names, so without GnuPG recipients
        // it must not run, or the letter would go to every key there.
        if (!fingerprints.empty()) {
            RequireSuccess(invocation.gpg.Read(words), failure);
        }
        // Appends, so that the certificates gpg has just exported stay in front of sq's; if gpg
        // was not run, this creates the file.
        std::ofstream out(recipients, std::ios::binary | std::ios::app);
        for (const auto& [name, key] : newerRecipients) {
            out << key.packets;
        }
    }
    // GnuPG's signer, named by -u or its default, is reached through gpg-agent.
    std::string signer;
    if (newerSigner) {
        signer = newerSigner->fingerprint;
    } else if (signing) {
        // Reached only when sq's store gave no signer. An unset -u becomes the empty name, which
        // matches every secret key, and the first is taken.
        const auto own = MatchingKeys(invocation.gpg, {}, command.signer.value_or(""), true);
        if (own.empty()) {
            ExplainFailedSigning(console, invocation.gpg);
            throw PgpFailure(
                ExitCode::Signature,
                Translatable("pgp: no secret key to sign with; nothing was encrypted."));
        }
        signer = own.front().fingerprint;
    }
    // Writes the result to the path it is given and throws if sq fails. It captures by reference,
    // so it must be used while the recipients file, the signer and sq are still in scope.
    const auto make = [&](const fs::path& out) {
        std::vector<std::string> words;
        if (command.operation == Operation::Sign) {
            words = {"sign", "--signer", signer};
            if (command.separate) {
                words.insert(words.end(), {"--signature-file", out.string()});
            } else {
                words.insert(words.end(), {"--message", "--output", out.string()});
            }
        } else {
            words = {"encrypt"};
            if (encrypting) {
                words.insert(words.end(), {"--for-file", recipients.string()});
            } else {
                // Signing without encrypting to keys, yet not a pure signature, means the file is
                // locked with a password.
                words.push_back("--with-password");
            }
            if (signing) {
                words.insert(words.end(), {"--signer", signer});
            } else {
                words.push_back("--without-signature");
            }
            // Only the last part of the input's path goes into the message, so the sender's
            // folders are not disclosed.
            words.insert(words.end(),
                         {"--set-metadata-filename", fs::path(input).filename().string(),
                          "--output", out.string()});
        }
        if (!command.armor) {
            words.push_back("--binary");
        }
        // The "--" ends the options, so the word after it is read as a file name even if it starts
        // with a dash.
        words.insert(words.end(), {"--", FileWord(input)});
        // A key of sq's own is found in the user's store; GnuPG's through gpg-agent.
        const RunResult run = newerSigner || !signing ? sq.Run(words) : sq.RunWithOwnKeys(words);
        if (!run.ok()) {
            // sq's own reasons come first, then the closing line, which tells a failed run from an
            // sq that could not be started.
            SayReasons(console, run);
            throw PgpFailure(failure,
                             run.started
                                 ? Translatable("pgp: sq did not succeed; no output was written.")
                                 : Translatable("pgp: cannot start sq."));
        }
    };
    // True if the user holds the secret key of at least one recipient, in sq's store or in GnuPG,
    // and so can open the result again. Worked out before delivery; the callback returns it
    // whatever path it is given.
    const bool ownKey =
        std::any_of(newerRecipients.begin(), newerRecipients.end(),
                    [&](const auto& recipient) {
                        return sq.HoldsSecretKey(recipient.second.fingerprint);
                    }) ||
        std::any_of(fingerprints.begin(), fingerprints.end(), [&](const std::string& fingerprint) {
            return HasSecretKey(invocation.gpg, fingerprint);
        });
    return DeliverMadeFile(console, command, input, make, [&](const fs::path&) { return ownKey; });
}

}  // namespace tarn::pgp
