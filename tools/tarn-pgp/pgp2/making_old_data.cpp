// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/pgp2/making_old_data.h"

#include <algorithm>
#include <vector>

#include "messages/translatable.h"
#include "platform/message_catalogue.h"
#include "tarn-pgp/gnupg/recipients.h"
#include "tarn-pgp/gnupg/rings.h"
#include "tarn-pgp/output/made_file.h"
#include "tarn-pgp/output/output_names.h"
#include "tarn-pgp/pgp2/gpg1.h"
#include "tarn-pgp/pgp2/old_rings.h"
#include "tarn-pgp/terminal/questions.h"

namespace tarn::pgp {

namespace fs = std::filesystem;

namespace {

// The one PGP 2.x key `name` stands for in `keys`, so that the key the user is asked about is
// the key gpg1 is given: nothing when no key matches; of several, the one the user picks, as for
// GnuPG's keys. A PGP 2.x key ID is the end of the key's modulus, which anyone can choose, so a
// key whose ID another key in the ring shares ends the run: gpg1 could not be told which one is
// meant.
const OldKey* OnlyOldKey(Console& console, const std::vector<OldKey>& keys, const std::string& name,
                         ExitCode failure) {
    const std::vector<const OldKey*> matching = AllMatching(keys, name);
    if (matching.empty()) {
        return nullptr;
    }
    const OldKey* chosen = matching.front();
    if (matching.size() > 1) {
        console.Say(TranslatedForm("\"%1\" matches more than one PGP 2.x key:", {name}));
        std::vector<std::string> rows;
        for (const OldKey* key : matching) {
            rows.push_back(TranslatedForm(
                "%1, key ID %2, %3-bit RSA",
                {ShownUserId(*key), LongKeyId(key->keyId), std::to_string(key->bits)}));
        }
        const auto picked = AskWhichOne(
            console, rows,
            TranslatedForm("Which key do you mean (1-%1)? ", {std::to_string(rows.size())}));
        if (!picked) {
            throw PgpFailure(failure,
                             TranslatedForm("pgp: no key was chosen for %1; nothing was %2.",
                                            {"\"" + name + "\"", Translated("made")}));
        }
        chosen = matching[*picked];
    }
    const OldKey& key = *chosen;
    const auto sameId = std::count_if(
        keys.begin(), keys.end(), [&](const OldKey& other) { return other.keyId == key.keyId; });
    if (sameId > 1) {
        throw PgpFailure(failure,
                         TranslatedForm("pgp: %1 PGP 2.x keys in the ring have the key ID %2, "
                                        "which anyone can give a key; gpg1 could not be told "
                                        "which one is meant, so nothing was made.",
                                        {std::to_string(sameId), LongKeyId(key.keyId)}));
    }
    return &key;
}

// Asked once for each key. gpg1, in its private home, cannot know whether a key encrypted to
// is certified, so PGP's warning about that comes with this question instead of gpg1 asking a
// second one.
bool AskToMakeOldData(Console& console, const OldKey& key, bool encryptingTo) {
    console.Say(TranslatedForm(
        "Key for user ID \"%1\" is a PGP 2.x key (%2-bit RSA, version %3, key ID %4).",
        {ShownUserId(key), std::to_string(key.bits), std::to_string(key.version),
         LongKeyId(key.keyId)}));
    console.Say(encryptingTo
                    ? Translatable("What is encrypted with it has no integrity protection, uses "
                                   "MD5 and IDEA, and a key this small can be broken today.")
                    : Translatable("What is signed with it has no integrity protection, uses MD5 "
                                   "and IDEA, and a key this small can be broken today."));
    if (encryptingTo) {
        for (const std::string& line : TrustWarning('-', ShownUserId(key))) {
            console.Say(line);
        }
    }
    return AskYesNo(console, Translatable("Are you sure you want to use this PGP 2.x key (y/N)? "));
}

// The PGP 2.x keys that gpg1 would encrypt to, each once, in the order named; none when every
// name is GnuPG's to handle.
std::vector<const OldKey*> OldRecipients(Invocation& invocation, const OldRings& rings,
                                         ExitCode failure) {
    const std::vector<std::string>& names = invocation.command.arguments;
    bool anyOnlyOld = false;
    for (std::size_t i = 1; i < names.size() && !anyOnlyOld; ++i) {
        anyOnlyOld = rings.Match(names[i]) && MatchingKeys(invocation.gpg, {}, names[i]).empty();
    }
    std::vector<const OldKey*> keys;
    for (std::size_t i = 1; i < names.size() && anyOnlyOld; ++i) {
        const OldKey* key = OnlyOldKey(invocation.console, rings.publicKeys, names[i], failure);
        if (key && std::find(keys.begin(), keys.end(), key) == keys.end()) {
            keys.push_back(key);
        }
    }
    return keys;
}

// gpg1's words for the recipients: each name becomes the key ID of the key the user was asked
// about, so gpg1 takes that very key, without its own trust question. A name the old rings do
// not match as PGP did (gpg1 may still find it by its own rules) was not asked about, so then
// gpg1 keeps its question for every key.
std::vector<std::string> Gpg1RecipientWords(const std::vector<std::string>& names,
                                            const OldRings& rings) {
    std::vector<std::string> words;
    bool allAsked = true;
    for (std::size_t i = 1; i < names.size(); ++i) {
        const OldKey* key = rings.Match(names[i]);
        allAsked = allAsked && key != nullptr;
        words.insert(words.end(), {"--recipient", key ? "0x" + LongKeyId(key->keyId) : names[i]});
    }
    if (allAsked) {
        words.insert(words.begin(), {"--trust-model", "always"});
    }
    return words;
}

// Whether one of the keys the made message is for has its secret key in the user's old ring.
bool ReadableWithOwnOldKey(const fs::path& message, const OldRings& rings) {
    const MessageKeys named = KeysNamedIn(BinaryPackets(ReadHead(message)));
    return std::any_of(named.recipients.begin(), named.recipients.end(),
                       [&](std::uint64_t id) { return rings.FindSecret(id) != nullptr; });
}

}  // namespace

std::optional<ExitCode> MakeOldData(Invocation& invocation) {
    const PgpCommand& command = invocation.command;
    const bool encrypting = command.operation == Operation::Encrypt;
    const bool signing = command.operation == Operation::Sign || command.sign;
    const std::string input = invocation.Argument(0);
    if (input.empty() || !Exists(input)) {
        return std::nullopt;
    }
    const OldRings rings = DefaultOldRings();
    if (rings.Empty()) {
        return std::nullopt;
    }
    const ExitCode failure = command.operation == Operation::Sign ? ExitCode::Signature
                             : encrypting                         ? ExitCode::RsaEncryption
                                                                  : ExitCode::Encryption;
    std::vector<const OldKey*> asked;
    if (encrypting) {
        asked = OldRecipients(invocation, rings, failure);
    }
    const bool toOldKeys = !asked.empty();
    const bool oldSigner =
        signing && command.signer && rings.MatchSecret(*command.signer) &&
        (toOldKeys || MatchingKeys(invocation.gpg, {}, *command.signer, true).empty());
    // The key gpg1 signs with, named by its ID: the one asked about, not gpg1's own pick.
    const OldKey* signer =
        oldSigner ? OnlyOldKey(invocation.console, rings.secretKeys, *command.signer, failure)
                  : nullptr;
    if (!toOldKeys && signer) {
        asked.push_back(signer);
    }
    if (asked.empty()) {
        return std::nullopt;
    }
    for (const OldKey* key : asked) {
        if (!AskToMakeOldData(invocation.console, *key, toOldKeys)) {
            invocation.console.Say(Translatable("pgp: nothing was made."));
            return failure;
        }
    }
    // Grown from empty: GCC 14 warns (-Warray-bounds) that a vector made of one string is
    // written past its end when it grows, which it is not.
    std::vector<std::string> words;
    words.push_back("--pgp2");
    if (command.armor) {
        words.push_back("--armor");
    }
    if (command.signer && signing) {
        words.insert(words.end(),
                     {"--local-user", signer ? "0x" + LongKeyId(signer->keyId) : *command.signer});
    }
    if (command.operation == Operation::Sign) {
        words.push_back(command.separate ? "--detach-sign" : "--sign");
    } else {
        words.push_back(encrypting ? "--encrypt" : "--symmetric");
        if (signing) {
            words.push_back("--sign");
        }
        if (encrypting) {
            const auto recipients = Gpg1RecipientWords(command.arguments, rings);
            words.insert(words.end(), recipients.begin(), recipients.end());
        }
    }
    const Gpg1 gpg1(invocation.console, rings, command.quiet, failure);
    const auto make = [&](const fs::path& out) {
        std::vector<std::string> argv = words;
        argv.insert(argv.end(), {"--output", out.string(), "--", FileWord(input)});
        const RunResult run = gpg1.Write(argv, Gpg1Asks::PassPhrase);
        StopIfInterrupted(run);
        if (!run.ok()) {
            throw PgpFailure(failure,
                             Translatable("pgp: gpg1 did not succeed; no output was written."));
        }
    };
    return DeliverMadeFile(invocation.console, command, input, make, [&](const fs::path& made) {
        return ReadableWithOwnOldKey(made, rings);
    });
}

}  // namespace tarn::pgp
