#include "tarn-pgp/operations/key_listing.h"

#include "messages/translatable.h"
#include "platform/message_catalogue.h"
#include "tarn-pgp/gnupg/gpg_output.h"
#include "tarn-pgp/operations/key_ring.h"
#include "tarn-pgp/pgp2/pgp2.h"

namespace tarn::pgp {

namespace {

bool HasBadSignature(const std::string& listing) {
    return listing.starts_with("sig-") || listing.find("\nsig-") != std::string::npos;
}

}  // namespace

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
        std::vector<std::string> words = Joined(RingOptionsWithOwn(ring), {"--check-signatures"});
        for (const ListedKey& key :
             MatchingKeys(invocation.gpg, RingOptions(ring), arguments.userId)) {
            words.push_back(key.fingerprint);
        }
        run = invocation.gpg.Run(words);
    } else {
        std::vector<std::string> words = {"--check-signatures"};
        if (!arguments.userId.empty() && arguments.userId != "*") {
            words.insert(words.end(), {"--", arguments.userId});
        }
        run = invocation.gpg.Run(words);
        if (run.ok()) {
            // PGP's maintenance pass.
            invocation.gpg.Run({"--check-trustdb"});
        }
    }
    if (HasBadSignature(run.output)) {
        invocation.console.Say(Translatable("pgp: to remove bad signatures use -krs."));
    }
    return ExitOfRun(run, ExitCode::KeyRingCheck);
}

ExitCode ViewKeys(Invocation& invocation) {
    if (const auto old = OldKeyOperation(invocation)) {
        return *old;
    }
    const PgpCommand& command = invocation.command;
    const ListingArguments arguments = ListingArgumentsOf(invocation);
    const KeyRing ring =
        OpenRing(invocation, arguments.ring, RingRule::TryPgpExtension, ExitCode::KeyRingView);
    const bool secret = ring.kind == KeyRing::Kind::Secret;
    const bool named = !arguments.userId.empty() && arguments.userId != "*";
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
    // The keys shown are counted: one run of gpg, which on a large ring is most of the time.
    const RunResult run = invocation.gpg.RunListing(words);
    const std::size_t keys = KeysInListing(run.output);
    if (keys > 0) {
        const ExitCode listed = ExitOfRun(run, ExitCode::KeyRingView);
        if (listed != ExitCode::Ok) {
            return listed;
        }
    }
    invocation.console.Say(TranslatedForm("%1 matching key(s) found.", {std::to_string(keys)}));
    if (keys == 0 && !named && ring.version3Keys == 0) {
        invocation.console.Say(
            TranslatedForm("pgp: the key ring '%1' is empty.", {RingFullName(ring)}));
    }
    if (keys == 0 && ring.version3Keys > 0) {
        return ExitCode::KeyRingView;
    }
    if (named && keys == 0) {
        return ExitCode::ViewNoMatch;
    }
    if (named && keys > 1) {
        return ExitCode::InvalidFile;  // PGP's code when several keys match
    }
    return ExitCode::Ok;
}

}  // namespace tarn::pgp
