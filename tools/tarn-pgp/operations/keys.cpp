/*
 * Carries out PGP's key operations by turning them into gpg runs. An operation usually settles the
 * user ID and the ring, looks up the key there, builds a list of gpg words and turns the run's
 * result into an exit code, either through Finish or by RequireSuccess. Listing, checking,
 * extracting and adding first let OldKeyOperation answer, and return at once if it does. Keys are
 * mostly handed to gpg by fingerprint, so that the key found is the key acted on. Exported keys,
 * ownertrust and dearmoured certificates pass through files in a PrivateFolder.
 */
#include "tarn-pgp/operations/keys.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>

#include "tarn-pgp/gnupg/add_key_report.h"
#include "tarn-pgp/gnupg/gpg_output.h"
#include "tarn-pgp/gnupg/message_kinds.h"
#include "tarn-pgp/gnupg/rings.h"
#include "tarn-pgp/gnupg/signatures.h"
#include "tarn-pgp/output/output_names.h"
#include "tarn-pgp/output/private_folder.h"
#include "tarn-pgp/pgp2/pgp2.h"
#include "tarn-pgp/terminal/questions.h"

namespace tarn::pgp {

namespace fs = std::filesystem;

namespace {

// Shared by the two checks in AddKeys, one for a certificate that is a lone signature and one for
// a certificate in a key block.
constexpr const char* kNotRevoked =
    "pgp: the revocation certificate was not applied; no key was revoked.";

// `first` is a copy, so EditOwnKey can extend the same options for one gpg run after another.
std::vector<std::string> Join(std::vector<std::string> first,
                              const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The ring, after saying what PGP 2.x keys in it (or in PGP's own folder) gpg will not see.
KeyRing OpenRing(Invocation& invocation, const std::string& word, RingRule rule, ExitCode failure) {
    KeyRing ring = ResolveRing(word, rule, failure);
    if (ring.IsFile()) {
        // ViewKeys needs this count to tell an empty ring from one that holds only keys gpg does
        // not show.
        ring.version3Keys =
            WarnAboutVersion3Keys(invocation.console, invocation.gpg, ring.file, ring.shownName);
    } else if (const char* pgpPath = std::getenv("PGPPATH"); pgpPath && *pgpPath) {
        // Without a ring file the old public ring is only looked at for the warning. Its count is
        // not stored, as that file is not the ring being opened.
        const fs::path old = fs::path(pgpPath) / "pubring.pgp";
        if (Exists(old)) {
            WarnAboutVersion3Keys(invocation.console, invocation.gpg, old, old.string());
        }
    }
    return ring;
}

// `purpose` ends the sentence shown when no user ID was given: "remove signatures from" makes
// "...to select the key you want to remove signatures from." With an argument present nothing is
// said here.
std::string RequireUserId(Invocation& invocation, const char* purpose) {
    if (invocation.Argument(0).empty()) {
        invocation.console.Say(std::string("A user ID is required to select the key you want to ") +
                               purpose + ".");
    }
    return ArgumentOrAnswer(invocation, 0, texts::kEnterUserId, ExitCode::BadArguments);
}

// The key that -krs and -ks act on: the first in the ring to match the user ID.
struct ChosenKey {
    // RemoveSignatures and SignKey unpack this struct by position into userId, ring and key, so
    // the fields must keep this order.
    std::string userId;
    KeyRing ring;
    ListedKey key;
};

// The key is searched for with RingOptions, in the named ring only. The callers then run gpg with
// RingOptionsWithOwn, and the fingerprint keeps that wider run on the key found here.
ChosenKey ChooseKey(Invocation& invocation, const char* purpose, ExitCode failure) {
    ChosenKey chosen;
    chosen.userId = RequireUserId(invocation, purpose);
    chosen.ring = OpenRing(invocation, invocation.Argument(1), RingRule::TryPgpExtension, failure);
    chosen.key = FirstMatchingKey(invocation.gpg, RingOptions(chosen.ring), chosen.userId,
                                  chosen.ring.shownName, failure);
    return chosen;
}

// For runs whose failure is an ordinary result: a non-zero exit code is returned as `failure`,
// while an interruption or a failed start ends the operation by an exception. The interruption has
// to be tested before the other results are read.
ExitCode Finish(const RunResult& run, ExitCode failure) {
    StopIfInterrupted(run);
    if (!run.started) {
        throw PgpFailure(failure, "pgp: cannot start gpg.");
    }
    return run.exitCode == 0 ? ExitCode::Ok : failure;
}

// "sig-" counts only at the start of a line, where gpg puts its mark for a bad signature. The same
// letters inside a user ID do not match, since they follow neither the start of the text nor a
// newline.
bool HasBadSignature(const std::string& listing) {
    return listing.starts_with("sig-") || listing.find("\nsig-") != std::string::npos;
}

// Three independent offers in turn: ultimate trust, a new user ID, a new pass phrase. Declining
// one leads to the next, but a failing RequireSuccess ends the whole edit, leaving the earlier
// changes in place.
void EditOwnKey(Invocation& invocation, const ListedKey& key,
                const std::vector<std::string>& options) {
    Console& console = invocation.console;
    const std::string& fpr = key.fingerprint;
    // 'u' is gpg's letter for ultimate trust, so a key that already has it is not asked about.
    if (key.ownertrust != 'u' && AskYesNo(console, texts::kUltimateIntroducer)) {
        PrivateFolder folder(".");
        const fs::path trust = folder.File("ownertrust");
        // The stream is a temporary, destroyed at the end of this statement, so the line is
        // flushed and the file closed before gpg reads it. The format is fingerprint, colon,
        // level, colon, with 6 for ultimate trust.
        std::ofstream(trust) << fpr << ":6:\n";
        RequireSuccess(invocation.gpg.Run({"--import-ownertrust", trust.string()}),
                       ExitCode::KeyRingEdit);
    }
    // A key may come without user IDs, so the list is tested before its first element is read.
    console.Say("Current user ID: " + (key.userIds.empty() ? std::string() : key.userIds[0]));
    if (AskYesNo(console, texts::kAddUserId)) {
        const std::string userId = AskLine(console, texts::kEnterNewUserId);
        // An empty answer skips the new user ID without an error and goes on to the pass phrase.
        if (!userId.empty()) {
            const RunResult added =
                invocation.gpg.Run(Join(options, {"--quick-add-uid", fpr, userId}));
            // gpg can refuse a user ID in the quick form, so the interactive editor is offered
            // instead. What Finish returns is not used here: leaving the editor with an error does
            // not stop the edit, but an interruption or a failed start still does.
            if (!added.ok()) {
                console.Say("pgp: the GnuPG key editor follows.");
                Finish(invocation.gpg.Run(Join(options, {"--edit-key", fpr})),
                       ExitCode::KeyRingEdit);
            } else if (AskYesNo(console, texts::kMakePrimary)) {
                // Reached only after the quick form succeeded, when the key is known to carry
                // exactly this user ID. After the editor that is not certain, so the question is
                // not asked.
                RequireSuccess(
                    invocation.gpg.Run(Join(options, {"--quick-set-primary-uid", fpr, userId})),
                    ExitCode::KeyRingEdit);
            }
        }
    }
    if (AskYesNo(console, texts::kChangePassPhrase)) {
        RequireSuccess(invocation.gpg.Run(Join(options, {"--passwd", fpr})), ExitCode::KeyRingEdit);
    }
}

}  // namespace

// No ring option is passed, so the new key goes into GnuPG's own rings.
ExitCode GenerateKey(Invocation& invocation) {
    invocation.console.Say("pgp: key generation is done by GnuPG; its questions follow.");
    return Finish(invocation.gpg.Run({"--full-generate-key"}), ExitCode::KeyGeneration);
}

ExitCode CheckSignatures(Invocation& invocation) {
    if (const auto old = OldKeyOperation(invocation)) {
        return *old;
    }
    const ListingArguments arguments = ListingArgumentsOf(invocation);
    const KeyRing ring =
        OpenRing(invocation, arguments.ring, RingRule::TryPgpExtension, ExitCode::KeyRingCheck);
    RunResult run;
    if (ring.IsFile()) {
        // Signers often live only in the user's own ring, so that ring is read as well.
        std::vector<std::string> words = Join(RingOptionsWithOwn(ring), {"--check-signatures"});
        // The lookup uses the ring file alone, although the check also reads the user's own ring.
        // The fingerprints found limit the check to keys of the file, and the own ring serves to
        // find the signers.
        for (const ListedKey& key :
             MatchingKeys(invocation.gpg, RingOptions(ring), arguments.userId)) {
            words.push_back(key.fingerprint);
        }
        run = invocation.gpg.Run(words);
    } else {
        std::vector<std::string> words = {"--check-signatures"};
        // Without a name gpg checks every key, which is what an empty user ID and "*" ask for. The
        // "--" keeps a user ID starting with a dash from being read as an option.
        if (!arguments.userId.empty() && arguments.userId != "*") {
            words.insert(words.end(), {"--", arguments.userId});
        }
        run = invocation.gpg.Run(words);
        // Done only after a successful check, and its own result is ignored, so Finish below still
        // judges the signature check.
        if (run.ok()) {
            // PGP's maintenance pass.
            invocation.gpg.Run({"--check-trustdb"});
        }
    }
    // Said before Finish, which may throw or return a failure, so that the advice is not lost.
    if (HasBadSignature(run.output)) {
        invocation.console.Say("pgp: to remove bad signatures use -krs.");
    }
    return Finish(run, ExitCode::KeyRingCheck);
}

// Which edit is possible depends on the secret key: with it EditOwnKey goes through its questions,
// without it only the trust in the key can be set.
ExitCode EditKey(Invocation& invocation) {
    const std::string userId = RequireUserId(invocation, "edit");
    std::string ringWord = invocation.Argument(1);
    KeyRing ring = OpenRing(invocation, ringWord, RingRule::TryPgpExtension, ExitCode::KeyRingEdit);
    // The ring is replaced before the key is looked up, so the search runs in the public ring.
    // ResolveRing is called directly, because OpenRing would check for PGP 2.x keys a second time.
    if (ring.kind == KeyRing::Kind::Secret) {
        invocation.console.Say(
            "This operation may not be performed on a secret keyring. Defaulting to public "
            "keyring.");
        ring = ResolveRing("", RingRule::TryPgpExtension, ExitCode::KeyRingEdit);
    }
    const ListedKey key = FirstMatchingKey(invocation.gpg, RingOptions(ring), userId,
                                           ring.shownName, ExitCode::KeyRingEdit);
    // 'r' is gpg's validity letter for a revoked key. The test stands before both kinds of edit,
    // so neither is started on such a key.
    if (key.validity == 'r') {
        throw PgpFailure(ExitCode::KeyRingEdit, "This key has been revoked by its owner.");
    }
    const std::vector<std::string> options = RingOptionsWithOwn(ring);
    // The words after the fingerprint are editor commands: "trust" asks for the new level and
    // "quit" then leaves the editor.
    if (!HasSecretKey(invocation.gpg, key.fingerprint)) {
        invocation.console.Say("No secret key available.  Editing public key trust parameter.");
        return Finish(
            invocation.gpg.Run(Join(options, {"--edit-key", key.fingerprint, "trust", "quit"})),
            ExitCode::KeyRingEdit);
    }
    EditOwnKey(invocation, key, options);
    return ExitCode::Ok;
}

// A ring file loses the whole key without a question from this code about its user IDs. In GnuPG's
// own ring the user may choose to remove a single user ID, and the secret key goes along with the
// public one.
ExitCode RemoveKey(Invocation& invocation) {
    const std::string userId = RequireUserId(invocation, "remove");
    KeyRing ring = OpenRing(invocation, invocation.Argument(1), RingRule::TryPgpExtension,
                            ExitCode::KeyRingRemove);
    // A secret ring is swapped for the default one without a message. This must come before the
    // lookup, and the ring name shown below is then the default ring's.
    if (ring.kind == KeyRing::Kind::Secret) {
        ring = ResolveRing("", RingRule::TryPgpExtension, ExitCode::KeyRingRemove);
    }
    const ListedKey key = FirstMatchingKey(invocation.gpg, RingOptions(ring), userId,
                                           ring.shownName, ExitCode::KeyRingRemove);
    Console& console = invocation.console;
    console.Say("Removing from key ring: '" + ring.shownName + "', userid \"" + userId + "\".");
    if (ring.IsFile()) {
        // Only that ring: the user's own copy and secret key stay, as with PGP.
        return Finish(invocation.gpg.Run(
                          Join(RingOptions(ring), {"--expert", "--delete-keys", key.fingerprint})),
                      ExitCode::KeyRingRemove);
    }
    // The question is put only when there is a choice: a key with 1 user ID goes straight to
    // deletion, one with 3 is asked about. A "no" opens the editor and returns, so the deletion
    // below is not reached.
    if (key.userIds.size() > 1 && !AskYesNo(console, texts::kRemoveWholeKey)) {
        console.Say(
            "pgp: removing a single user ID: use 'uid N', 'deluid', 'save' in the GnuPG key "
            "editor that follows.");
        return Finish(invocation.gpg.Run({"--edit-key", key.fingerprint}), ExitCode::KeyRingRemove);
    }
    // This only prepares the user for gpg's questions; the command is the same in both cases. gpg
    // will not delete a public key while its secret key is there, hence the combined command and
    // its order.
    if (HasSecretKey(invocation.gpg, key.fingerprint)) {
        console.Say(
            "pgp: GnuPG asks about the secret key first; if you keep it, the public key is kept "
            "too.");
    }
    return Finish(invocation.gpg.Run({"--delete-secret-and-public-key", key.fingerprint}),
                  ExitCode::KeyRingRemove);
}

// gpg is asked twice: MatchingKeys supplies the number that decides the messages and the exit
// code, and a second run shows the listing to the user.
ExitCode ViewKeys(Invocation& invocation) {
    if (const auto old = OldKeyOperation(invocation)) {
        return *old;
    }
    const PgpCommand& command = invocation.command;
    const ListingArguments arguments = ListingArgumentsOf(invocation);
    const KeyRing ring =
        OpenRing(invocation, arguments.ring, RingRule::TryPgpExtension, ExitCode::KeyRingView);
    const bool secret = ring.kind == KeyRing::Kind::Secret;
    const auto keys = MatchingKeys(invocation.gpg, RingOptions(ring), arguments.userId, secret);
    const bool named = !arguments.userId.empty() && arguments.userId != "*";
    // With no match gpg is not run for the listing, since it would fail on an unknown name. The
    // exit code for that case is chosen below.
    if (!keys.empty()) {
        std::vector<std::string> words = RingOptions(ring);
        // A secret ring takes precedence: the request for signatures has no effect there.
        words.push_back(secret                   ? "--list-secret-keys"
                        : command.listSignatures ? "--list-sigs"
                                                 : "--list-keys");
        if (command.showFingerprint) {
            words.push_back("--with-fingerprint");
        }
        if (named) {
            words.insert(words.end(), {"--", arguments.userId});
        }
        const ExitCode listed = Finish(invocation.gpg.Run(words), ExitCode::KeyRingView);
        if (listed != ExitCode::Ok) {
            return listed;
        }
    }
    invocation.console.Say(std::to_string(keys.size()) + " matching key(s) found.");
    // "Empty" is said only when no name narrowed the search and no PGP 2.x keys were counted;
    // otherwise zero matches does not mean an empty ring.
    if (keys.empty() && !named && ring.version3Keys == 0) {
        invocation.console.Say("pgp: the key ring '" + RingFullName(ring) + "' is empty.");
    }
    // This must stand before the named test, so that a search which may have missed a PGP 2.x key
    // gives KeyRingView, not ViewNoMatch. Without such keys a named search gives ViewNoMatch for 0
    // keys, Ok for 1 and InvalidFile for 2 or more.
    if (keys.empty() && ring.version3Keys > 0) {
        return ExitCode::KeyRingView;
    }
    if (named && keys.empty()) {
        return ExitCode::ViewNoMatch;
    }
    if (named && keys.size() > 1) {
        return ExitCode::InvalidFile;  // PGP's code when several keys match
    }
    return ExitCode::Ok;
}

ExitCode RemoveSignatures(Invocation& invocation) {
    const auto [userId, ring, key] =
        ChooseKey(invocation, "remove signatures from", ExitCode::KeySignatureRemove);
    invocation.console.Say("Removing signatures from userid '" + userId + "' in key ring '" +
                           ring.shownName + "'");
    invocation.console.Say("pgp: answer 'n' for self-signatures, or the user ID becomes invalid.");
    // Each word after the fingerprint is one editor command, so "uid *" has to stay a single
    // string. It selects all user IDs, "delsig" then asks about their signatures one by one, and
    // "save" writes the changes and leaves.
    return Finish(invocation.gpg.Run(Join(RingOptionsWithOwn(ring), {"--edit-key", key.fingerprint,
                                                                     "uid *", "delsig", "save"})),
                  ExitCode::KeySignatureRemove);
}

// The key to sign is looked up in the named ring, but gpg also reads the user's own ring, where
// the signer's key normally is.
ExitCode SignKey(Invocation& invocation) {
    const auto [userId, ring, key] = ChooseKey(invocation, "sign", ExitCode::KeySignature);
    std::vector<std::string> words = RingOptionsWithOwn(ring);
    // Without -u gpg signs with its default key. The option has to come before the --sign-key
    // command and its argument.
    if (invocation.command.signer) {
        words.insert(words.end(), {"--local-user", *invocation.command.signer});
    }
    // An exportable signature, as PGP's were.
    words.insert(words.end(), {"--sign-key", key.fingerprint});
    return Finish(invocation.gpg.Run(words), ExitCode::KeySignature);
}

ExitCode ExtractKey(Invocation& invocation) {
    if (const auto old = OldKeyOperation(invocation)) {
        return *old;
    }
    const PgpCommand& command = invocation.command;
    const std::string userId = invocation.Argument(0);
    const KeyRing ring = OpenRing(invocation, invocation.Argument(2), RingRule::DefaultExtension,
                                  ExitCode::KeyRingExtract);
    const std::vector<std::string> ringOptions = RingOptions(ring);
    // For the whole ring `selection` stays empty, and --export without names takes every key.
    // Otherwise it holds one fingerprint, so a user ID that matches several keys still exports
    // just the first.
    const bool whole = userId.empty() || userId == "*";
    std::vector<std::string> selection;
    if (!whole) {
        const ListedKey key = FirstMatchingKey(invocation.gpg, ringOptions, userId, ring.shownName,
                                               ExitCode::KeyRingExtract);
        invocation.console.Say("Extracting from key ring: '" + ring.shownName + "', userid \"" +
                               userId + "\".");
        selection.push_back(key.fingerprint);
    }
    const std::string wanted = ExtractedKeyName(
        ArgumentOrAnswer(invocation, 1, texts::kExtractInto, ExitCode::KeyRingExtract),
        command.armor);
    // gpg writes to a private folder first, so the wanted file stays untouched until the export
    // has succeeded and proved not to be empty.
    PrivateFolder folder(".");
    const fs::path out = folder.File("out");
    std::vector<std::string> words = ringOptions;
    if (command.armor) {
        words.push_back("--armor");
    }
    words.insert(words.end(),
                 {"--output", out.string(),
                  ring.kind == KeyRing::Kind::Secret ? "--export-secret-keys" : "--export"});
    words.insert(words.end(), selection.begin(), selection.end());
    RequireSuccess(invocation.gpg.Run(words), ExitCode::KeyRingExtract);
    // gpg may succeed without exporting a key, so success alone is not enough. The order matters:
    // file_size throws if the file is missing.
    if (!Exists(out) || fs::file_size(out) == 0) {
        throw PgpFailure(ExitCode::KeyRingExtract,
                         "Key not found in key ring '" + ring.shownName + "'.");
    }
    // The lambda runs only if the file exists, because reading its size would throw otherwise. An
    // armoured key file does not qualify, as gpg could not use it as a ring.
    const bool appendable = !command.armor && Exists(wanted) && [&] {
        const FileSort sort = SortFile(ReadHead(wanted), fs::file_size(wanted));
        return sort.kind == FileKind::Keys && !sort.armored;
    }();
    // The absolute path is needed because gpg takes a --keyring name without a slash to be in its
    // home folder. --no-default-keyring makes the key file the only ring that the import changes.
    if (appendable) {
        // A binary key file grows, as PGP's did; gpg adds to it as to a ring.
        RequireSuccess(
            invocation.gpg.Run({"--no-default-keyring", "--keyring", fs::absolute(wanted).string(),
                                "--import-options", "keep-ownertrust", "--no-auto-check-trustdb",
                                "--import", out.string()}),
            ExitCode::KeyRingExtract);
    }
    // After an addition the keys are in the wanted file itself. A new file may be placed under
    // another name, so the closing message uses the path that PlaceOutput returns.
    fs::path written = wanted;
    if (!appendable) {
        const auto placed = PlaceOutput(invocation.console, out, wanted);
        if (!placed) {
            throw PgpFailure(ExitCode::KeyRingExtract, "");
        }
        written = *placed;
    }
    invocation.console.Say("Key extracted to file '" + FullName(written) + "'.");
    return ExitCode::Ok;
}

// The steps around the import have a fixed order: what the file holds and which keys are already
// revoked is recorded before it, and the reports that compare with the ring come after it.
ExitCode AddKeys(Invocation& invocation) {
    if (const auto old = OldKeyOperation(invocation)) {
        return *old;
    }
    const std::string given = invocation.Argument(0);
    if (given.empty()) {
        throw PgpFailure(ExitCode::BadArguments, "Invalid arguments.");
    }
    // The name as given wins. For "keys", "keys.pgp" is used only if it exists and "keys" does
    // not; if neither exists, the error names "keys".
    const std::string keyFile = !Exists(given) && Exists(given + ".pgp") ? given + ".pgp" : given;
    if (!Exists(keyFile)) {
        throw PgpFailure(ExitCode::FileNotFound, "Key file '" + keyFile + "' does not exist.");
    }
    // Kept for the return value at the end, where it explains an import that brought in nothing.
    const int oldKeys = WarnAboutVersion3Keys(invocation.console, invocation.gpg, keyFile, keyFile);
    const KeyRing ring = OpenRing(invocation, invocation.Argument(1),
                                  RingRule::DefaultExtensionCreate, ExitCode::KeyRingAdd);
    std::vector<std::string> words = RingOptions(ring);
    if (ring.IsFile()) {
        // Importing into another ring must not reset the user's trust in these keys.
        words.insert(words.end(), {"--import-options", "keep-ownertrust"});
    }
    // A revocation certificate is a lone signature; gpg imports it only without the armour
    // of a signature ("BEGIN PGP SIGNATURE", as other programs write it).
    const FileSort sort = SortFile(ReadHead(keyFile), fs::file_size(keyFile));
    const bool revocation = sort.kind == FileKind::DetachedSignature;
    // Declared outside the block below so that the folder, and the dearmoured file in it, outlives
    // the block and is still there when gpg imports it.
    std::optional<PrivateFolder> dearmored;
    std::string imported = keyFile;
    if (revocation && sort.armored) {
        dearmored.emplace(fs::temp_directory_path());
        imported = PacketsOf(invocation.gpg, keyFile, true, dearmored->File("revocation"),
                             ExitCode::KeyRingAdd)
                       .string();
    }
    words.insert(words.end(), {"--import", "--", GpgFile(imported).word()});
    // The original file is read here, not the dearmoured copy. The list may be empty, and all_of
    // is true for an empty list, so the test below checks for that first.
    std::vector<ListedKey> inFile = KeysInFile(invocation.gpg, keyFile);
    // A revocation certificate written as a key block (as sq 1.x does): keys revoked, with no
    // user ID.
    const bool revocationBlock =
        !inFile.empty() && std::all_of(inFile.begin(), inFile.end(), [](const ListedKey& key) {
            // Both conditions are needed: a revoked key that still has its user IDs is an ordinary
            // key block, not a bare certificate.
            return key.validity == 'r' && key.userIds.empty();
        });
    // Must be taken before the import. Afterwards a key that this file revoked could not be told
    // from one that was revoked already.
    const std::set<std::string> revokedBefore =
        RevokedInRing(invocation.gpg, RingOptions(ring), inFile);
    const RunResult run = invocation.gpg.RunWithStatus(words);
    StopIfInterrupted(run);
    // A run that did not start is left to RequireSuccess below, since a count of zero would then
    // say nothing about the certificate.
    if (revocation && run.started && RevocationCount(run.status) == 0) {
        // gpg has said why: no such key, or nothing new.
        throw PgpFailure(ExitCode::KeyRingAdd, kNotRevoked);
    }
    // gpg may have imported some keys before it stopped, so the report is given here, before
    // RequireSuccess ends the operation.
    if (!run.ok() && run.started && std::any_of(inFile.begin(), inFile.end(), GnupgCannotHandle)) {
        // The user hears which key stopped gpg, and which keys before it went in.
        SayAddKeyReport(invocation.console, run.status, inFile, RingFullName(ring));
    }
    RequireSuccess(run, ExitCode::KeyRingAdd);
    const int importedKeys = ImportedKeyCount(run.status);
    const int revoked = SayRevocations(invocation.console, invocation.gpg, run.status,
                                       RingOptions(ring), inFile, revokedBefore);
    // A certificate in a key block is judged only now, by the revocations just reported, because
    // the earlier test covers lone signatures alone. A block that revokes nothing new fails even
    // though gpg succeeded.
    if (revocationBlock && revoked == 0) {
        throw PgpFailure(ExitCode::KeyRingAdd, kNotRevoked);
    }
    // Done after the import, when the ring also holds the keys just added, and before the report
    // that uses the list.
    NameFromRing(inFile, invocation.gpg, RingOptions(ring));
    SayAddKeyReport(invocation.console, run.status, inFile, RingFullName(ring));
    // Only PGP 2.x keys with nothing imported count as a failure: 2 old keys and 0 imported give
    // KeyRingAdd, 2 and 1 give Ok. A file without old keys gives Ok even if the import count is 0.
    return oldKeys > 0 && importedKeys == 0 ? ExitCode::KeyRingAdd : ExitCode::Ok;
}

}  // namespace tarn::pgp
