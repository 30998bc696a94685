// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/operations/key_extracting.h"

#include "messages/translatable.h"
#include "platform/message_catalogue.h"
#include "tarn-pgp/gnupg/gpg_output.h"
#include "tarn-pgp/gnupg/key_choice.h"
#include "tarn-pgp/gnupg/message_kinds.h"
#include "tarn-pgp/operations/key_ring.h"
#include "tarn-pgp/output/made_file.h"
#include "tarn-pgp/output/output_names.h"
#include "tarn-pgp/pgp2/pgp2.h"
#include "tarn-pgp/sq/sq.h"
#include "tarn-pgp/terminal/questions.h"

namespace tarn::pgp {

namespace fs = std::filesystem;

// The export reaches its target through two lambdas passed to DeliverKeyFile: `make` writes a
// fresh key file at a path it is given, and `addTo` tries to merge that file into an existing one.
// Arguments are read by position: 0 is the user ID, 1 the key file and 2 the ring.
ExitCode ExtractKey(Invocation& invocation) {
    if (const auto old = OldKeyOperation(invocation)) {
        return *old;
    }
    const PgpCommand& command = invocation.command;
    const std::string userId = invocation.Argument(0);
    const KeyRing ring = OpenRing(invocation, invocation.Argument(2), RingRule::DefaultExtension,
                                  ExitCode::KeyRingExtract);
    const std::vector<std::string> ringOptions = RingOptions(ring);
    // An empty user ID and "*" both mean the whole ring. `selection` then stays empty, and gpg
    // exports every key when no key is named after --export.
    const bool whole = userId.empty() || userId == "*";
    const bool secret = ring.kind == KeyRing::Kind::Secret;
    std::vector<std::string> selection;
    // A key only sq's store holds is extracted by sq.
    if (!whole && !ring.IsFile() &&
        MatchingKeys(invocation.gpg, ringOptions, userId, secret).empty()) {
        if (const auto newer = ExtractNewerKey(invocation, userId, secret)) {
            return *newer;
        }
    }
    if (whole) {
        invocation.console.Say(
            TranslatedForm("Extracting all keys from key ring: '%1'.", {ring.shownName}));
    } else {
        invocation.console.Say(TranslatedForm("Extracting from key ring: '%1', userid \"%2\".",
                                              {ring.shownName, userId}));
        const ChosenKey chosen =
            ChooseRingKey(invocation.console, invocation.gpg, ringOptions, userId, ring.shownName,
                          secret ? KeyListing::Secret : KeyListing::Public,
                          {ExitCode::KeyRingExtract, Translatable("extracted")});
        // The fingerprint, not the typed user ID, goes to gpg, so exactly the chosen key is
        // exported even when the user ID matches several.
        selection.push_back(chosen.key.fingerprint);
    }
    const std::string wanted =
        ExtractedKeyName(KeyFileArgumentOrAnswer(
                             invocation, 1, whole ? texts::kExtractAllInto : texts::kExtractInto),
                         command.armor);
    const auto make = [&](const fs::path& out) {
        std::vector<std::string> words = ringOptions;
        if (command.armor) {
            words.push_back("--armor");
        }
        words.insert(words.end(),
                     {"--output", out.string(), secret ? "--export-secret-keys" : "--export"});
        words.insert(words.end(), selection.begin(), selection.end());
        RequireSuccess(invocation.gpg.Run(words), ExitCode::KeyRingExtract);
        // gpg can end without an error and still have exported nothing, so the file itself is
        // checked. Exists comes first because file_size throws for a missing file.
        if (!Exists(out) || fs::file_size(out) == 0) {
            throw PgpFailure(ExitCode::KeyRingExtract,
                             TranslatedForm("Key not found in key ring '%1'.", {ring.shownName}));
        }
    };
    // A binary key file grows, as PGP's did; gpg adds to it as to a ring.
    const auto addTo = [&](const fs::path& made, const std::string& file) {
        // False means that nothing was added. Armoured output is not merged, and neither is
        // anything into a file that is missing, armoured or not made of keys.
        if (command.armor || !Exists(file)) {
            return false;
        }
        const FileSort sort = SortFile(ReadHead(file), fs::file_size(file));
        if (sort.kind != FileKind::Keys || sort.armored) {
            return false;
        }
        // The path is made absolute because gpg looks for a --keyring name without a slash in its
        // own home folder. --no-default-keyring keeps the import out of the user's own ring.
        RequireSuccess(
            invocation.gpg.Run({"--no-default-keyring", "--keyring", fs::absolute(file).string(),
                                "--import-options", "keep-ownertrust", "--no-auto-check-trustdb",
                                "--import", made.string()}),
            ExitCode::KeyRingExtract);
        return true;
    };
    return DeliverKeyFile(invocation.console, wanted, make, addTo,
                          secret ? KeyFileReaders::UserAlone : KeyFileReaders::Others);
}

}  // namespace tarn::pgp
