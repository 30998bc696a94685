#include "tarn-pgp/operations/keys.h"

#include <cstdlib>
#include <fstream>

#include "tarn-pgp/gnupg/add_key_report.h"
#include "tarn-pgp/gnupg/gpg_output.h"
#include "tarn-pgp/gnupg/message_kinds.h"
#include "tarn-pgp/gnupg/rings.h"
#include "tarn-pgp/output/output_names.h"
#include "tarn-pgp/output/private_folder.h"
#include "tarn-pgp/pgp2/old_data.h"
#include "tarn-pgp/terminal/questions.h"

namespace tarn::pgp {

namespace fs = std::filesystem;

namespace {

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

std::vector<std::string> Join(std::vector<std::string> first,
                              const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The ring, after saying what PGP 2.x keys in it (or in PGP's own folder) gpg will not see.
KeyRing OpenRing(Session& session, const std::string& word, RingRule rule, ExitCode failure) {
    KeyRing ring = ResolveRing(word, rule, failure);
    if (ring.IsFile()) {
        ring.version3Keys =
            WarnAboutVersion3Keys(session.console, session.gpg, ring.file, ring.shownName);
    } else if (const char* pgpPath = std::getenv("PGPPATH"); pgpPath && *pgpPath) {
        const fs::path old = fs::path(pgpPath) / "pubring.pgp";
        if (Exists(old)) {
            WarnAboutVersion3Keys(session.console, session.gpg, old, old.string());
        }
    }
    return ring;
}

std::string RequireUserId(Session& session, const char* purpose) {
    std::string userId = session.Argument(0);
    if (userId.empty()) {
        session.console.Say(std::string("A user ID is required to select the key you want to ") +
                            purpose + ".");
        userId = AskLine(session.console, texts::kEnterUserId);
    }
    if (userId.empty()) {
        throw PgpFailure(ExitCode::BadArguments, "");
    }
    return userId;
}

ExitCode Finish(const RunResult& run, ExitCode failure) {
    if (run.interrupted) {
        throw PgpFailure(ExitCode::Interrupted, "Stopped at the user's request.");
    }
    if (!run.started) {
        throw PgpFailure(failure, "pgp: cannot start gpg.");
    }
    return run.exitCode == 0 ? ExitCode::Ok : failure;
}

bool HasBadSignature(const std::string& listing) {
    return listing.starts_with("sig-") || listing.find("\nsig-") != std::string::npos;
}

void EditOwnKey(Session& session, const ListedKey& key, const std::vector<std::string>& options) {
    Console& console = session.console;
    const std::string& fpr = key.fingerprint;
    if (key.ownertrust != 'u' && AskYesNo(console, texts::kUltimateIntroducer)) {
        PrivateFolder folder(".");
        const fs::path trust = folder.File("ownertrust");
        std::ofstream(trust) << fpr << ":6:\n";
        RequireSuccess(session.gpg.Run({"--import-ownertrust", trust.string()}),
                       ExitCode::KeyRingEdit);
    }
    console.Say("Current user ID: " + (key.userIds.empty() ? std::string() : key.userIds[0]));
    if (AskYesNo(console, texts::kAddUserId)) {
        const std::string userId = AskLine(console, texts::kEnterNewUserId);
        if (!userId.empty()) {
            const RunResult added =
                session.gpg.Run(Join(options, {"--quick-add-uid", fpr, userId}));
            if (!added.ok()) {
                console.Say("pgp: the GnuPG key editor follows.");
                Finish(session.gpg.Run(Join(options, {"--edit-key", fpr})), ExitCode::KeyRingEdit);
            } else if (AskYesNo(console, texts::kMakePrimary)) {
                RequireSuccess(
                    session.gpg.Run(Join(options, {"--quick-set-primary-uid", fpr, userId})),
                    ExitCode::KeyRingEdit);
            }
        }
    }
    if (AskYesNo(console, texts::kChangePassPhrase)) {
        RequireSuccess(session.gpg.Run(Join(options, {"--passwd", fpr})), ExitCode::KeyRingEdit);
    }
}

}  // namespace

ExitCode GenerateKey(Session& session) {
    session.console.Say("pgp: key generation is done by GnuPG; its questions follow.");
    return Finish(session.gpg.Run({"--full-generate-key"}), ExitCode::KeyGeneration);
}

ExitCode CheckSignatures(Session& session) {
    if (const auto old = OldKeyOperation(session)) {
        return *old;
    }
    const ListingArguments arguments = ListingArgumentsOf(session);
    const KeyRing ring =
        OpenRing(session, arguments.ring, RingRule::TryPgpExtension, ExitCode::KeyRingCheck);
    RunResult run;
    if (ring.IsFile()) {
        // Signers often live only in the user's own ring, so that ring is read as well.
        std::vector<std::string> words = Join(RingOptionsWithOwn(ring), {"--check-signatures"});
        for (const ListedKey& key :
             MatchingKeys(session.gpg, RingOptions(ring), arguments.userId)) {
            words.push_back(key.fingerprint);
        }
        run = session.gpg.RunShowingOutput(words);
    } else {
        std::vector<std::string> words = {"--check-signatures"};
        if (!arguments.userId.empty() && arguments.userId != "*") {
            words.insert(words.end(), {"--", arguments.userId});
        }
        run = session.gpg.RunShowingOutput(words);
        if (run.ok()) {
            // PGP's maintenance pass.
            session.gpg.Run({"--check-trustdb"});
        }
    }
    if (HasBadSignature(run.output)) {
        session.console.Say("pgp: to remove bad signatures use -krs.");
    }
    return Finish(run, ExitCode::KeyRingCheck);
}

ExitCode EditKey(Session& session) {
    const std::string userId = RequireUserId(session, "edit");
    std::string ringWord = session.Argument(1);
    KeyRing ring = OpenRing(session, ringWord, RingRule::TryPgpExtension, ExitCode::KeyRingEdit);
    if (ring.kind == KeyRing::Kind::Secret) {
        session.console.Say(
            "This operation may not be performed on a secret keyring. Defaulting to public "
            "keyring.");
        ring = ResolveRing("", RingRule::TryPgpExtension, ExitCode::KeyRingEdit);
    }
    const ListedKey key = FirstMatchingKey(session.gpg, RingOptions(ring), userId, ring.shownName,
                                           ExitCode::KeyRingEdit);
    if (key.validity == 'r') {
        throw PgpFailure(ExitCode::KeyRingEdit, "This key has been revoked by its owner.");
    }
    const std::vector<std::string> options = RingOptionsWithOwn(ring);
    if (!HasSecretKey(session.gpg, key.fingerprint)) {
        session.console.Say("No secret key available.  Editing public key trust parameter.");
        return Finish(
            session.gpg.Run(Join(options, {"--edit-key", key.fingerprint, "trust", "quit"})),
            ExitCode::KeyRingEdit);
    }
    EditOwnKey(session, key, options);
    return ExitCode::Ok;
}

ExitCode RemoveKey(Session& session) {
    const std::string userId = RequireUserId(session, "remove");
    KeyRing ring =
        OpenRing(session, session.Argument(1), RingRule::TryPgpExtension, ExitCode::KeyRingRemove);
    if (ring.kind == KeyRing::Kind::Secret) {
        ring = ResolveRing("", RingRule::TryPgpExtension, ExitCode::KeyRingRemove);
    }
    const ListedKey key = FirstMatchingKey(session.gpg, RingOptions(ring), userId, ring.shownName,
                                           ExitCode::KeyRingRemove);
    Console& console = session.console;
    console.Say("Removing from key ring: '" + ring.shownName + "', userid \"" + userId + "\".");
    if (ring.IsFile()) {
        // Only that ring: the user's own copy and secret key stay, as with PGP.
        return Finish(session.gpg.Run(
                          Join(RingOptions(ring), {"--expert", "--delete-keys", key.fingerprint})),
                      ExitCode::KeyRingRemove);
    }
    if (key.userIds.size() > 1 && !AskYesNo(console, texts::kRemoveWholeKey)) {
        console.Say(
            "pgp: removing a single user ID: use 'uid N', 'deluid', 'save' in the GnuPG key "
            "editor that follows.");
        return Finish(session.gpg.Run({"--edit-key", key.fingerprint}), ExitCode::KeyRingRemove);
    }
    if (HasSecretKey(session.gpg, key.fingerprint)) {
        console.Say(
            "pgp: GnuPG asks about the secret key first; if you keep it, the public key is kept "
            "too.");
    }
    return Finish(session.gpg.Run({"--delete-secret-and-public-key", key.fingerprint}),
                  ExitCode::KeyRingRemove);
}

ExitCode ViewKeys(Session& session) {
    if (const auto old = OldKeyOperation(session)) {
        return *old;
    }
    const PgpCommand& command = session.command;
    const ListingArguments arguments = ListingArgumentsOf(session);
    const KeyRing ring =
        OpenRing(session, arguments.ring, RingRule::TryPgpExtension, ExitCode::KeyRingView);
    const bool secret = ring.kind == KeyRing::Kind::Secret;
    const auto keys = MatchingKeys(session.gpg, RingOptions(ring), arguments.userId, secret);
    const bool named = !arguments.userId.empty() && arguments.userId != "*";
    if (!keys.empty()) {
        std::vector<std::string> words = RingOptions(ring);
        words.push_back(secret                   ? "--list-secret-keys"
                        : command.listSignatures ? "--list-sigs"
                                                 : "--list-keys");
        if (command.showFingerprint) {
            words.push_back("--with-fingerprint");
        }
        if (named) {
            words.insert(words.end(), {"--", arguments.userId});
        }
        const ExitCode listed = Finish(session.gpg.Run(words), ExitCode::KeyRingView);
        if (listed != ExitCode::Ok) {
            return listed;
        }
    }
    session.console.Say(std::to_string(keys.size()) + " matching key(s) found.");
    if (keys.empty() && !named && ring.version3Keys == 0) {
        session.console.Say("pgp: the key ring '" + RingFullName(ring) + "' is empty.");
    }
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

ExitCode RemoveSignatures(Session& session) {
    const std::string userId = RequireUserId(session, "remove signatures from");
    const KeyRing ring = OpenRing(session, session.Argument(1), RingRule::TryPgpExtension,
                                  ExitCode::KeySignatureRemove);
    const ListedKey key = FirstMatchingKey(session.gpg, RingOptions(ring), userId, ring.shownName,
                                           ExitCode::KeySignatureRemove);
    session.console.Say("Removing signatures from userid '" + userId + "' in key ring '" +
                        ring.shownName + "'");
    session.console.Say("pgp: answer 'n' for self-signatures, or the user ID becomes invalid.");
    return Finish(session.gpg.Run(Join(RingOptionsWithOwn(ring),
                                       {"--edit-key", key.fingerprint, "uid *", "delsig", "save"})),
                  ExitCode::KeySignatureRemove);
}

ExitCode SignKey(Session& session) {
    const std::string userId = RequireUserId(session, "sign");
    const KeyRing ring =
        OpenRing(session, session.Argument(1), RingRule::TryPgpExtension, ExitCode::KeySignature);
    const ListedKey key = FirstMatchingKey(session.gpg, RingOptions(ring), userId, ring.shownName,
                                           ExitCode::KeySignature);
    std::vector<std::string> words = RingOptionsWithOwn(ring);
    if (session.command.signer) {
        words.insert(words.end(), {"--local-user", *session.command.signer});
    }
    // An exportable signature, as PGP's were.
    words.insert(words.end(), {"--sign-key", key.fingerprint});
    return Finish(session.gpg.Run(words), ExitCode::KeySignature);
}

ExitCode ExtractKey(Session& session) {
    if (const auto old = OldKeyOperation(session)) {
        return *old;
    }
    const PgpCommand& command = session.command;
    const std::string userId = session.Argument(0);
    const KeyRing ring = OpenRing(session, session.Argument(2), RingRule::DefaultExtension,
                                  ExitCode::KeyRingExtract);
    const std::vector<std::string> ringOptions = RingOptions(ring);
    const bool whole = userId.empty() || userId == "*";
    std::vector<std::string> selection;
    if (!whole) {
        const ListedKey key = FirstMatchingKey(session.gpg, ringOptions, userId, ring.shownName,
                                               ExitCode::KeyRingExtract);
        session.console.Say("Extracting from key ring: '" + ring.shownName + "', userid \"" +
                            userId + "\".");
        selection.push_back(key.fingerprint);
    }
    std::string keyFile = session.Argument(1);
    if (keyFile.empty()) {
        keyFile = AskLine(session.console, texts::kExtractInto);
        if (keyFile.empty()) {
            throw PgpFailure(ExitCode::KeyRingExtract, "");
        }
    }
    std::string wanted = DefaultExtension(keyFile, ".pgp");
    if (command.armor) {
        wanted = WithExtension(wanted, ".asc");
    }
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
    RequireSuccess(session.gpg.Run(words), ExitCode::KeyRingExtract);
    if (!Exists(out) || fs::file_size(out) == 0) {
        throw PgpFailure(ExitCode::KeyRingExtract,
                         "Key not found in key ring '" + ring.shownName + "'.");
    }
    const bool appendable = !command.armor && Exists(wanted) && [&] {
        const FileSort sort = SortFile(ReadHead(wanted), fs::file_size(wanted));
        return sort.kind == FileKind::Keys && !sort.armored;
    }();
    if (appendable) {
        // A binary key file grows, as PGP's did; gpg adds to it as to a ring.
        RequireSuccess(
            session.gpg.Run({"--no-default-keyring", "--keyring", fs::absolute(wanted).string(),
                             "--import-options", "keep-ownertrust", "--no-auto-check-trustdb",
                             "--import", out.string()}),
            ExitCode::KeyRingExtract);
    }
    fs::path written = wanted;
    if (!appendable) {
        const auto placed = PlaceOutput(session.console, out, wanted);
        if (!placed) {
            throw PgpFailure(ExitCode::KeyRingExtract, "");
        }
        written = *placed;
    }
    session.console.Say("Key extracted to file '" + FullName(written) + "'.");
    return ExitCode::Ok;
}

ExitCode AddKeys(Session& session) {
    if (const auto old = OldKeyOperation(session)) {
        return *old;
    }
    const std::string given = session.Argument(0);
    if (given.empty()) {
        throw PgpFailure(ExitCode::BadArguments, "Invalid arguments.");
    }
    const std::string keyFile = !Exists(given) && Exists(given + ".pgp") ? given + ".pgp" : given;
    if (!Exists(keyFile)) {
        throw PgpFailure(ExitCode::FileNotFound, "Key file '" + keyFile + "' does not exist.");
    }
    const int oldKeys = WarnAboutVersion3Keys(session.console, session.gpg, keyFile, keyFile);
    const KeyRing ring = OpenRing(session, session.Argument(1), RingRule::DefaultExtensionCreate,
                                  ExitCode::KeyRingAdd);
    std::vector<std::string> words = RingOptions(ring);
    if (ring.IsFile()) {
        // Importing into another ring must not reset the user's trust in these keys.
        words.insert(words.end(), {"--import-options", "keep-ownertrust"});
    }
    words.insert(words.end(), {"--import", "--", GpgFile(keyFile).word()});
    const std::vector<ListedKey> inFile = KeysInFile(session.gpg, keyFile);
    const RunResult run = session.gpg.RunWithStatus(words);
    RequireSuccess(run, ExitCode::KeyRingAdd);
    const int imported = ImportedKeyCount(run.status);
    SayAddKeyReport(session.console, run.status, inFile, RingFullName(ring));
    return oldKeys > 0 && imported == 0 ? ExitCode::KeyRingAdd : ExitCode::Ok;
}

}  // namespace tarn::pgp
