// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/operations/key_editing.h"

#include <fstream>

#include "messages/translatable.h"
#include "platform/message_catalogue.h"
#include "tarn-pgp/gnupg/gpg_output.h"
#include "tarn-pgp/gnupg/key_choice.h"
#include "tarn-pgp/operations/key_ring.h"
#include "tarn-pgp/output/private_folder.h"
#include "tarn-pgp/sq/sq.h"
#include "tarn-pgp/terminal/questions.h"

namespace tarn::pgp {

namespace fs = std::filesystem;

namespace {

// `purpose` completes the sentence, so it must be a verb phrase without a full stop: "remove
// signatures from" gives "the key you want to remove signatures from." The sentence is said only
// when the first argument is empty, ahead of the question.
std::string RequireUserId(Invocation& invocation, const char* purpose) {
    if (invocation.Argument(0).empty()) {
        invocation.console.Say(std::string("A user ID is required to select the key you want to ") +
                               purpose + ".");
    }
    return ArgumentOrAnswer(invocation, 0, texts::kEnterUserId, ExitCode::BadArguments);
}

// The key that -krs and -ks act on, in the ring named.
struct RingKey {
    // As the user gave it, for messages; gpg is given the key's fingerprint instead.
    std::string userId;
    KeyRing ring;
    ColonKey key;
};

// The user ID is settled first, then the ring is opened, then the key looked up in it. `stop`
// carries the exit code for both a ring that cannot be opened and a key that is not chosen.
RingKey ChooseKeyIn(Invocation& invocation, const char* purpose, const NoKeyChosen& stop) {
    RingKey chosen;
    chosen.userId = RequireUserId(invocation, purpose);
    chosen.ring =
        OpenRing(invocation, invocation.Argument(1), RingRule::TryPgpExtension, stop.failure);
    chosen.key = ChooseRingKey(invocation.console, invocation.gpg, RingOptions(chosen.ring),
                               chosen.userId, chosen.ring.shownName, KeyListing::Public, stop)
                     .key;
    return chosen;
}

// Offers trust, a new user ID and a new pass phrase in turn. Each change is a gpg run of its own,
// so one already made stays when a later one fails.
void EditOwnKey(Invocation& invocation, const ColonKey& key,
                const std::vector<std::string>& options) {
    Console& console = invocation.console;
    const std::string& fpr = key.fingerprint;
    // 'u' is gpg's letter for ultimate trust; a key that has it already is not asked about.
    if (key.ownertrust != 'u' && AskYesNo(console, texts::kUltimateIntroducer)) {
        PrivateFolder folder(console, ".");
        const fs::path trust = folder.File("ownertrust");
        // The unnamed stream is destroyed at the end of this statement, which writes out and
        // closes the file before gpg reads it. A named stream could still hold the line in its
        // buffer.
        std::ofstream(trust) << fpr << ":6:\n";
        RequireSuccess(invocation.gpg.Run({"--import-ownertrust", trust.string()}),
                       ExitCode::KeyRingEdit);
    }
    // A key may be listed without user IDs, and front() on an empty list is undefined, so an empty
    // text is shown then.
    console.Say(TranslatedForm("Current user ID: %1",
                               {key.userIds.empty() ? std::string() : key.userIds.front().text}));
    if (AskYesNo(console, texts::kAddUserId)) {
        const std::string userId = AskLine(console, texts::kEnterNewUserId);
        // An empty answer adds nothing and goes on to the pass phrase question.
        if (!userId.empty()) {
            const RunResult added =
                invocation.gpg.Run(Joined(options, {"--quick-add-uid", fpr, userId}));
            // When gpg does not take the user ID, its editor opens on the same key for the user to
            // add one by hand. The question about the primary user ID is then skipped, as it
            // concerns the text that was not added.
            if (!added.ok()) {
                console.Say(Translatable("pgp: the GnuPG key editor follows."));
                ExitOfRun(invocation.gpg.Run(Joined(options, {"--edit-key", fpr})),
                          ExitCode::KeyRingEdit);
            } else if (AskYesNo(console, texts::kMakePrimary)) {
                RequireSuccess(
                    invocation.gpg.Run(Joined(options, {"--quick-set-primary-uid", fpr, userId})),
                    ExitCode::KeyRingEdit);
            }
        }
    }
    if (AskYesNo(console, texts::kChangePassPhrase)) {
        RequireSuccess(invocation.gpg.Run(Joined(options, {"--passwd", fpr})),
                       ExitCode::KeyRingEdit);
    }
}

}  // namespace

// No ring options are passed and no arguments read, so the new key goes into the user's own GnuPG
// ring.
ExitCode GenerateKey(Invocation& invocation) {
    invocation.console.Say(
        Translatable("pgp: key generation is done by GnuPG; its questions follow."));
    return ExitOfRun(invocation.gpg.Run({"--full-generate-key"}), ExitCode::KeyGeneration);
}

// The secret key decides what can be edited: with the primary secret key at hand the user goes
// through EditOwnKey, otherwise only the trust in the key can be set.
ExitCode EditKey(Invocation& invocation) {
    const std::string userId = RequireUserId(invocation, "edit");
    std::string ringWord = invocation.Argument(1);
    KeyRing ring = OpenRing(invocation, ringWord, RingRule::TryPgpExtension, ExitCode::KeyRingEdit);
    // The ring is replaced before the lookup, so the key is chosen from the public ring and its
    // options are used from here on.
    if (ring.kind == KeyRing::Kind::Secret) {
        invocation.console.Say(
            "This operation may not be performed on a secret keyring. Defaulting to public "
            "keyring.");
        ring = ResolveRing("", RingRule::TryPgpExtension, ExitCode::KeyRingEdit);
    }
    // From here on the key goes by its fingerprint, so a user ID that fits several keys cannot
    // make gpg edit another one.
    const ColonKey key =
        ChooseRingKey(invocation.console, invocation.gpg, RingOptions(ring), userId, ring.shownName,
                      KeyListing::Public, {ExitCode::KeyRingEdit, Translatable("changed")})
            .key;
    // 'r' is gpg's letter for a revoked key; it is turned away before any question is asked.
    if (key.validity == 'r') {
        throw PgpFailure(ExitCode::KeyRingEdit, "This key has been revoked by its owner.");
    }
    const std::vector<std::string> options = RingOptionsWithOwn(ring);
    // New user IDs are certified by the primary key, so holding only secret subkeys is not enough
    // for EditOwnKey.
    if (!HasPrimarySecretKey(invocation.gpg, key.fingerprint)) {
        invocation.console.Say(
            Translatable("No secret key available.  Editing public key trust parameter."));
        // The words after the fingerprint are run as editor commands. Trust is kept in gpg's trust
        // database, not in the key, so "quit" without "save" loses nothing.
        return ExitOfRun(
            invocation.gpg.Run(Joined(options, {"--edit-key", key.fingerprint, "trust", "quit"})),
            ExitCode::KeyRingEdit);
    }
    EditOwnKey(invocation, key, options);
    return ExitCode::Ok;
}

// A key can leave by several ways: from sq's store, from a ring file, through gpg's editor for a
// single user ID, or whole from the user's own ring. A secret ring is swapped for the public one
// first, here without a message, unlike in EditKey.
ExitCode RemoveKey(Invocation& invocation) {
    const std::string userId = RequireUserId(invocation, "remove");
    KeyRing ring = OpenRing(invocation, invocation.Argument(1), RingRule::TryPgpExtension,
                            ExitCode::KeyRingRemove);
    if (ring.kind == KeyRing::Kind::Secret) {
        ring = ResolveRing("", RingRule::TryPgpExtension, ExitCode::KeyRingRemove);
    }
    // A key only sq's store holds is removed from there.
    if (!ring.IsFile() && MatchingKeys(invocation.gpg, {}, userId).empty()) {
        // When this gives nothing, the search goes on below, where failing to choose a key ends in
        // KeyRingRemove.
        if (const auto newer = RemoveNewerKey(invocation, userId)) {
            return *newer;
        }
    }
    const ColonKey key =
        ChooseRingKey(invocation.console, invocation.gpg, RingOptions(ring), userId, ring.shownName,
                      KeyListing::Public, {ExitCode::KeyRingRemove, Translatable("removed")})
            .key;
    Console& console = invocation.console;
    console.Say(
        TranslatedForm("Removing from key ring: '%1', userid \"%2\".", {ring.shownName, userId}));
    // Returning here also means that the question about a single user ID is never asked for a ring
    // file: the whole key goes from it.
    if (ring.IsFile()) {
        // Only that ring: the user's own copy and secret key stay, as with PGP.
        return ExitOfRun(invocation.gpg.Run(Joined(RingOptions(ring),
                                                   {"--expert", "--delete-keys", key.fingerprint})),
                         ExitCode::KeyRingRemove);
    }
    // With one user ID there is nothing to choose, so the question is skipped. With two, a "no"
    // opens the editor, where nothing is removed until the user types "save".
    if (key.userIds.size() > 1 && !AskYesNo(console, texts::kRemoveWholeKey)) {
        console.Say(Translatable(
            "pgp: removing a single user ID: use 'uid N', 'deluid', 'save' in the GnuPG key "
            "editor that follows."));
        return ExitOfRun(invocation.gpg.Run({"--edit-key", key.fingerprint}),
                         ExitCode::KeyRingRemove);
    }
    // gpg does not delete a public key while its secret key is still there, so the user is told
    // before its questions start.
    if (HasSecretKey(invocation.gpg, key.fingerprint)) {
        console.Say(Translatable(
            "pgp: GnuPG asks about the secret key first; if you keep it, the public key is kept "
            "too."));
    }
    // This also serves keys without a secret part, for which gpg removes just the public key.
    return ExitOfRun(invocation.gpg.Run({"--delete-secret-and-public-key", key.fingerprint}),
                     ExitCode::KeyRingRemove);
}

ExitCode RemoveSignatures(Invocation& invocation) {
    const auto [userId, ring, key] =
        ChooseKeyIn(invocation, "remove signatures from",
                    {ExitCode::KeySignatureRemove, Translatable("removed")});
    invocation.console.Say(TranslatedForm("Removing signatures from userid '%1' in key ring '%2'",
                                          {userId, ring.shownName}));
    // A self-signature binds the user ID to its key, and "delsig" offers it along with the others.
    invocation.console.Say(
        Translatable("pgp: answer 'n' for self-signatures, or the user ID becomes invalid."));
    // "delsig" works on the selected user IDs, so "uid *" must come before it to select them all;
    // "save" writes the result and leaves the editor.
    return ExitOfRun(
        invocation.gpg.Run(Joined(RingOptionsWithOwn(ring),
                                  {"--edit-key", key.fingerprint, "uid *", "delsig", "save"})),
        ExitCode::KeySignatureRemove);
}

ExitCode SignKey(Invocation& invocation) {
    // Used twice: for the key to be signed and for the user's own key named by -u.
    const NoKeyChosen stop{ExitCode::KeySignature, Translatable("signed")};
    const auto [userId, ring, key] = ChooseKeyIn(invocation, "sign", stop);
    // The command and its key are added last, after the ring options and the signer, since gpg
    // expects options before the command's arguments.
    std::vector<std::string> words = RingOptionsWithOwn(ring);
    if (invocation.command.signer) {
        words.insert(words.end(), {"--local-user", OwnKeyWord(invocation.console, invocation.gpg,
                                                              *invocation.command.signer, stop)});
    }
    // An exportable signature, as PGP's were.
    words.insert(words.end(), {"--sign-key", key.fingerprint});
    return ExitOfRun(invocation.gpg.Run(words), ExitCode::KeySignature);
}

}  // namespace tarn::pgp
