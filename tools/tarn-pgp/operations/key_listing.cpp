// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/operations/key_listing.h"

#include "messages/translatable.h"
#include "platform/message_catalogue.h"
#include "tarn-pgp/gnupg/gpg_output.h"
#include "tarn-pgp/operations/key_ring.h"
#include "tarn-pgp/pgp2/pgp2.h"
#include "tarn-pgp/sq/sq.h"

namespace tarn::pgp {

namespace {

// gpg starts a signature line with "sig" and a mark, "-" for a bad one. The first test covers the
// very first line, which has no newline before it; "sig!...\nsig-..." is found by the second.
bool HasBadSignature(const std::string& listing) {
    return listing.starts_with("sig-") || listing.find("\nsig-") != std::string::npos;
}

}  // namespace

// The hint about bad signatures is given before ExitOfRun, which may throw, so the user sees it
// even when gpg reports failure.
ExitCode CheckSignatures(Invocation& invocation) {
    const ListingArguments arguments = ListingArgumentsOf(invocation);
    const auto listNewer = [&] { return ListNewerKeys(invocation, arguments.userId, false); };
    if (const auto old = OldKeyOperation(invocation, listNewer)) {
        return *old;
    }
    const KeyRing ring =
        OpenRing(invocation, arguments.ring, RingRule::TryPgpExtension, ExitCode::KeyRingCheck);
    RunResult run;
    if (ring.IsFile()) {
        // Signers often live only in the user's own ring, so that ring is read as well.
        std::vector<std::string> words = Joined(RingOptionsWithOwn(ring), {"--check-signatures"});
        // Matches are looked up in the ring file alone, then passed as fingerprints. Searching
        // with the user's own ring included would also pick keys that the file does not hold.
        for (const ListedKey& key :
             MatchingKeys(invocation.gpg, RingOptions(ring), arguments.userId)) {
            words.push_back(key.fingerprint);
        }
        run = invocation.gpg.Run(words);
    } else {
        // The order of the tests below matters: listNewer is called only for a named key that gpg
        // cannot find, and a count above zero ends the operation before gpg runs.
        const bool named = !arguments.userId.empty() && arguments.userId != "*";
        // A key only sq's store holds is checked there alone.
        if (named && MatchingKeys(invocation.gpg, {}, arguments.userId).empty() &&
            listNewer() > 0) {
            return ExitCode::Ok;
        }
        std::vector<std::string> words = {"--check-signatures"};
        // The "--" ends gpg's options, so a user ID that starts with a dash is not taken for one.
        if (named) {
            words.insert(words.end(), {"--", arguments.userId});
        }
        run = invocation.gpg.Run(words);
        // The result of the trust check is dropped; the exit code still comes from the signature
        // check alone.
        if (run.ok()) {
            // PGP's maintenance pass.
            invocation.gpg.Run({"--check-trustdb"});
            listNewer();
        }
    }
    if (HasBadSignature(run.output)) {
        invocation.console.Say(Translatable("pgp: to remove bad signatures use -krs."));
    }
    return ExitOfRun(run, ExitCode::KeyRingCheck);
}

ExitCode ViewKeys(Invocation& invocation) {
    const PgpCommand& command = invocation.command;
    const ListingArguments arguments = ListingArgumentsOf(invocation);
    if (const auto old = OldKeyOperation(
            invocation, [&] { return ListNewerKeys(invocation, arguments.userId, false); })) {
        return *old;
    }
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
    // gpg's exit code counts only if it listed something. For a name without a match gpg fails
    // too, and that case must go on to the count and to its own exit codes below.
    if (keys > 0) {
        const ExitCode listed = ExitOfRun(run, ExitCode::KeyRingView);
        if (listed != ExitCode::Ok) {
            return listed;
        }
    }
    // sq's store beside GnuPG's own rings, never beside a ring file.
    const std::size_t matched =
        keys + (ring.IsFile() ? 0 : ListNewerKeys(invocation, arguments.userId, secret));
    invocation.console.Say(TranslatedForm("%1 matching key(s) found.", {std::to_string(matched)}));
    if (matched == 0 && !named && ring.version3Keys == 0) {
        invocation.console.Say(
            TranslatedForm("pgp: the key ring '%1' is empty.", {RingFullName(ring)}));
    }
    // This test has to precede the ViewNoMatch one: a named search with no match in a ring holding
    // PGP 2.x keys gives KeyRingView. Otherwise a named search gives Ok for 1 match, ViewNoMatch
    // for 0 and InvalidFile for 3.
    if (matched == 0 && ring.version3Keys > 0) {
        return ExitCode::KeyRingView;
    }
    if (named && matched == 0) {
        return ExitCode::ViewNoMatch;
    }
    if (named && matched > 1) {
        return ExitCode::InvalidFile;  // PGP's code when several keys match
    }
    return ExitCode::Ok;
}

}  // namespace tarn::pgp
