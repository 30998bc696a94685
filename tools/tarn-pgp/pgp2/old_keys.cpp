// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/pgp2/old_keys.h"

#include <sys/stat.h>

#include <ctime>
#include <fstream>

#include "invocation/ascii_case.h"
#include "messages/form.h"
#include "messages/translatable.h"
#include "platform/message_catalogue.h"
#include "tarn-pgp/gnupg/gpg_output.h"
#include "tarn-pgp/gnupg/message_kinds.h"
#include "tarn-pgp/gnupg/rings.h"
#include "tarn-pgp/output/made_file.h"
#include "tarn-pgp/output/output_names.h"
#include "tarn-pgp/pgp2/gpg1.h"
#include "tarn-pgp/terminal/questions.h"

namespace tarn::pgp {

namespace fs = std::filesystem;

namespace {

// UTC through gmtime_r, so a key shows the same date in every time zone. A 32-bit count ends in
// 2106, so the year has four digits and the text fills 10 of the 16 characters, plus the closing
// null.
std::string PgpDate(std::uint32_t seconds) {
    const std::time_t time = seconds;
    std::tm parts{};
    gmtime_r(&time, &parts);
    char text[16];
    std::strftime(text, sizeof text, "%Y/%m/%d", &parts);
    return text;
}

// PGP's own listing line for a key it read: "pub  1024/933404C9 2017/10/17 user".
std::string KeyLine(const OldKey& key) {
    std::string bits = std::to_string(key.bits);
    // Pads to four columns: 512 becomes " 512". The size is tested first because 4 - size() is
    // unsigned and would wrap to a huge count for a five-digit length such as 16384.
    bits.insert(0, bits.size() < 4 ? 4 - bits.size() : 0, ' ');
    std::string line = std::string(key.secret ? "sec  " : "pub  ") + bits + "/" +
                       ShortKeyId(key.keyId) + " " + PgpDate(key.created) + " " +
                       (key.userIds.empty() ? std::string() : key.userIds.front());
    // Further user IDs go under the first one. The 30 spaces are the columns before it: 5 for the
    // type, 4 for the bits, 1 for the slash, 8 for the key ID, 1 space, 10 for the date, 1 space.
    for (std::size_t i = 1; i < key.userIds.size(); ++i) {
        line += "\n" + std::string(30, ' ') + key.userIds[i];
    }
    return line;
}

// The ring PGP 2.x would add to, made (with its folder) when missing, as PGP made it.
fs::path MakeRing(const fs::path& ring) {
    // Errors in making the folder are not reported here; they show when the ring itself cannot be
    // opened below, which throws with the ring's name.
    std::error_code ec;
    if (!fs::exists(ring.parent_path(), ec)) {
        fs::create_directories(ring.parent_path(), ec);
        // Only a folder made just now is closed to others; one that was already there keeps the
        // permissions its owner gave it.
        fs::permissions(ring.parent_path(), fs::perms::owner_all, fs::perm_options::replace, ec);
    }
    // The test protects an existing ring: opening an ofstream without an append mode empties the
    // file.
    if (!Exists(ring)) {
        std::ofstream made(ring, std::ios::binary);
        if (!made) {
            throw PgpFailure(ExitCode::KeyRingAdd,
                             "Can't open key ring file '" + ring.string() + "'");
        }
        ::chmod(ring.c_str(), 0600);
    }
    return ring;
}

// Shared by -ka and by the question after a key file is met when decrypting. The rings are taken
// by value because a missing secret ring path is filled in here; both rings exist before gpg1 is
// set up with them. The result comes from gpg1's import counts as well as from its exit status.
ExitCode AddOldKeys(Invocation& invocation, const fs::path& keyFile, OldRings rings,
                    const std::vector<OldKey>& keys) {
    // The first key decides whether a secret ring is made ready; an empty list counts as public.
    const bool secret = !keys.empty() && keys.front().secret;
    MakeRing(rings.publicRing);
    if (secret) {
        if (rings.secretRing.empty()) {
            // The secret ring goes beside the public one: /home/u/.pgp/pubring.pgp gives
            // /home/u/.pgp/secring.pgp.
            rings.secretRing = rings.publicRing.parent_path() / "secring.pgp";
        }
        MakeRing(rings.secretRing);
    }
    const Gpg1 gpg1(invocation.console, rings, invocation.command.quiet, ExitCode::KeyRingAdd);
    invocation.console.Say(Translatable("Looking for new keys..."));
    const RunResult run = gpg1.WriteWithStatus({"--import", "--", fs::absolute(keyFile).string()});
    StopIfInterrupted(run);
    const auto result = StatusLines(run.status, Status::ImportRes);
    // Fields of IMPORT_RES are counted from 0: field 2 is the number of public keys imported,
    // field 10 the number of secret keys imported. "3 0 2 ..." therefore gives 2 added out of 3
    // read. Without the status line both counts are 0.
    const int added = result.empty() ? 0 : NumberField(result.front(), 2);
    const int secretAdded = result.empty() ? 0 : NumberField(result.front(), 10);
    invocation.console.Say(Translatable("Keyfile contains:"));
    // TRANSLATORS: PGP's one form for any count; give the language's own forms.
    invocation.console.Say(FilledForm(TranslatedCount("   %1 new key(s) added to key ring '%2'",
                                                      "   %1 new key(s) added to key ring '%2'",
                                                      static_cast<unsigned long>(added)),
                                      {std::to_string(added), rings.publicRing.string()}));
    if (secretAdded > 0) {
        invocation.console.Say(
            FilledForm(TranslatedCount("   %1 new secret key(s) added to key ring '%2'",
                                       "   %1 new secret key(s) added to key ring '%2'",
                                       static_cast<unsigned long>(secretAdded)),
                       {std::to_string(secretAdded), rings.secretRing.string()}));
    }
    if (!run.started) {
        throw PgpFailure(ExitCode::KeyRingAdd, Translatable("pgp: cannot start gpg1."));
    }
    // The sum and run.ok() are joined before the choice is made. One key added is Ok even when
    // gpg1 reports an error for another, and a clean run that adds nothing, as with keys already
    // in the ring, is Ok too. Only no key added together with a failed run gives KeyRingAdd.
    return added + secretAdded > 0 || run.ok() ? ExitCode::Ok : ExitCode::KeyRingAdd;
}

}  // namespace

// Prints all the keys before asking, so that the user decides with the contents in view. The keys
// come parsed from the caller, while the import reads the file again through gpg1.
ExitCode OfferOldKeyFile(Invocation& invocation, const std::string& input,
                         const std::vector<OldKey>& keys) {
    Console& console = invocation.console;
    console.Say(Translatable("File contains key(s).  Contents follow..."));
    console.Say("Type Bits/KeyID    Date       User ID");
    for (const OldKey& key : keys) {
        console.Say(KeyLine(key));
    }
    const OldRings rings = DefaultOldRings();
    // The question names the default public ring, which need not exist yet: AddOldKeys makes it
    // after a yes. A no is an ordinary end, not a failure, and leaves the rings untouched.
    if (!AskYesNo(console, texts::AddKeyFile(rings.publicRing.string()))) {
        return ExitCode::Ok;
    }
    return AddOldKeys(invocation, input, rings, keys);
}

namespace {

// The name as typed wins over the one with .pgp: when both "keys" and "keys.pgp" exist, "keys" is
// taken. The path is made absolute, and nothing is given when neither file exists.
std::optional<fs::path> ExistingRing(const std::string& word) {
    if (Exists(word)) {
        return fs::absolute(word);
    }
    if (Exists(word + ".pgp")) {
        return fs::absolute(word + ".pgp");
    }
    return std::nullopt;
}

// An empty user ID or exactly "*" stands for the whole ring. Callers then leave the user ID out of
// the gpg command, since gpg would take "*" as a text to search for. "*a" is still an ordinary
// user ID.
bool NamesAll(const std::string& userId) {
    return userId.empty() || userId == "*";
}

// The first words of the gpg1 command; the caller adds the user ID. A check comes before the other
// choices, so secret and listSignatures matter only when viewing.
std::vector<std::string> ListingCommand(const PgpCommand& command, bool secret) {
    std::vector<std::string> words;
    if (command.operation == Operation::KeyCheck) {
        words.push_back("--check-sigs");
    } else {
        words.push_back(secret                   ? "--list-secret-keys"
                        : command.listSignatures ? "--list-sigs"
                                                 : "--list-keys");
    }
    if (command.showFingerprint && command.operation == Operation::KeyView) {
        words.push_back("--fingerprint");
    }
    return words;
}

// Counts here, without running gpg1, so that the number printed and the exit code do not depend on
// parsing its listing.
std::size_t CountMatches(const std::vector<OldKey>& keys, const std::string& userId) {
    if (NamesAll(userId)) {
        return keys.size();
    }
    std::size_t count = 0;
    for (const OldKey& key : keys) {
        // Match is used only as a yes or no, so each key is put alone in a ring of its own to turn
        // that into a count: three keys of which two match give 2. Secret keys go through
        // publicKeys in the same way.
        OldRings single;
        single.publicKeys = {key};
        count += single.Match(userId) ? 1 : 0;
    }
    return count;
}

// Lists (or checks) an old ring with gpg1; gives the number of keys the user ID matched.
std::size_t ListOldRing(Invocation& invocation, const OldRings& rings, const std::string& userId,
                        bool secret, ExitCode failure) {
    const std::vector<OldKey>& keys = secret ? rings.secretKeys : rings.publicKeys;
    const std::size_t matched = CountMatches(keys, userId);
    invocation.console.Say(
        TranslatedForm("Key ring: '%1' (PGP 2.x, read by gpg1)",
                       {(secret ? rings.secretRing : rings.publicRing).string()}));
    // Stops before gpg1 is started: a user ID without a match gives 0, which ListingExit can turn
    // into its own code, instead of the failure thrown below.
    if (matched == 0) {
        return 0;
    }
    std::vector<std::string> words = ListingCommand(invocation.command, secret);
    if (!NamesAll(userId)) {
        // The "--" keeps a user ID that begins with a dash from being read as an option.
        words.insert(words.end(), {"--", userId});
    }
    // A copy, because the caller's rings must keep their own public path.
    OldRings reading = rings;
    if (secret) {
        reading.publicRing = rings.secretRing;  // the listing must not look for a public ring
    }
    const Gpg1 gpg1(invocation.console, reading, invocation.command.quiet, failure);
    const RunResult run = gpg1.Read(words);
    StopIfInterrupted(run);
    if (!run.ok()) {
        throw PgpFailure(failure, Translatable("pgp: gpg1 did not succeed."));
    }
    return matched;
}

// The exit code matters only when a user ID was asked for: "smith" with 0 matches gives
// ViewNoMatch, with 1 gives Ok, with 2 gives InvalidFile. Listing a whole ring is Ok whatever the
// count, even 0.
ExitCode ListingExit(std::size_t matched, const std::string& userId) {
    if (!NamesAll(userId) && matched == 0) {
        return ExitCode::ViewNoMatch;
    }
    if (!NamesAll(userId) && matched > 1) {
        return ExitCode::InvalidFile;  // PGP's code when several keys match
    }
    return ExitCode::Ok;
}

// Two separate paths: a ring named on the command line is listed alone, while the default rings
// are listed together with GnuPG's and with whatever listBeside adds. Giving nothing means that no
// old ring was listed and the caller must carry on.
std::optional<ExitCode> ListOrCheck(Invocation& invocation, const ListBesideGnupg& listBeside) {
    const PgpCommand& command = invocation.command;
    const bool checking = command.operation == Operation::KeyCheck;
    const ExitCode failure = checking ? ExitCode::KeyRingCheck : ExitCode::KeyRingView;
    const ListingArguments words = ListingArgumentsOf(invocation);
    if (!words.ring.empty()) {
        const auto file = ExistingRing(words.ring);
        if (!file) {
            return std::nullopt;  // the usual complaint follows
        }
        // A secret ring is told by its file name alone, in any case of letters: "SecRing.pgp"
        // counts as one.
        const bool secret = LowerAscii(file->filename().string()).starts_with("secring");
        OldRings rings = NamedOldRings(*file);
        if (secret) {
            rings.secretRing = *file;
            // The keys of a named ring arrive in publicKeys whatever the file holds. ListOldRing
            // takes a secret listing from secretKeys and secretRing, so both must be filled in
            // here.
            rings.secretKeys = rings.publicKeys;
        }
        if (rings.publicKeys.empty()) {
            return std::nullopt;
        }
        const std::size_t matched =
            ListOldRing(invocation, rings, words.userId, secret && !checking, failure);
        invocation.console.Say(std::to_string(matched) + " matching key(s) found.");
        return ListingExit(matched, words.userId);
    }
    const OldRings rings = DefaultOldRings();
    if (rings.publicKeys.empty()) {
        return std::nullopt;
    }
    // PGP's own ring first, then GnuPG's, in one count.
    std::size_t matched = ListOldRing(invocation, rings, words.userId, false, failure);
    const auto keys = MatchingKeys(invocation.gpg, {}, words.userId);
    invocation.console.Say(TranslatedForm("Key ring: '%1' (GnuPG)", {OwnRingName()}));
    // With no match in GnuPG's ring gpg is not run, so a key found only in the old ring does not
    // end in gpg's failure for an unknown user ID.
    if (!keys.empty()) {
        std::vector<std::string> gpgWords = {checking                 ? "--check-signatures"
                                             : command.listSignatures ? "--list-sigs"
                                                                      : "--list-keys"};
        if (command.showFingerprint && !checking) {
            gpgWords.push_back("--with-fingerprint");
        }
        if (!NamesAll(words.userId)) {
            gpgWords.insert(gpgWords.end(), {"--", words.userId});
        }
        const RunResult run = invocation.gpg.Run(gpgWords);
        StopIfInterrupted(run);
        if (!run.ok()) {
            return failure;
        }
        if (checking) {
            // The result is not looked at: the signatures were already checked by the run above,
            // and this pass does not change the exit code.
            invocation.gpg.Run({"--check-trustdb"});  // PGP's maintenance pass
        }
    }
    // One match in each ring makes 2 for the same user ID, so ListingExit reports several matches
    // although each ring held just one.
    matched += keys.size();
    // The default argument is an empty function, and calling that would throw
    // std::bad_function_call.
    if (listBeside) {
        matched += listBeside();
    }
    if (!checking) {
        invocation.console.Say(std::to_string(matched) + " matching key(s) found.");
        return ListingExit(matched, words.userId);
    }
    return ExitCode::Ok;
}

// Argument 0 is the user ID, 1 the file to write, 2 the ring. All the tests that can hand the work
// back to GnuPG come before the first message and question, so the user is not asked twice.
std::optional<ExitCode> ExtractOldKey(Invocation& invocation) {
    const PgpCommand& command = invocation.command;
    const std::string userId = invocation.Argument(0);
    const std::string ringWord = invocation.Argument(2);
    OldRings rings;
    if (!ringWord.empty()) {
        const fs::path file = DefaultExtension(ringWord, ".pgp");
        if (!Exists(file)) {
            return std::nullopt;
        }
        rings = NamedOldRings(file);
        // A ring named outright may be extracted whole, so an empty user ID or "*" passes here;
        // with the default rings below a user ID is required.
        if (rings.publicKeys.empty() || (!NamesAll(userId) && !rings.Match(userId))) {
            return std::nullopt;
        }
    } else {
        rings = DefaultOldRings();
        if (NamesAll(userId) || !rings.Match(userId) ||
            !MatchingKeys(invocation.gpg, {}, userId).empty()) {
            return std::nullopt;  // GnuPG's own key comes first
        }
    }
    const bool secret = LowerAscii(rings.publicRing.filename().string()).starts_with("secring");
    if (secret) {
        rings.secretRing = rings.publicRing;
    }
    if (!NamesAll(userId)) {
        invocation.console.Say(TranslatedForm("Extracting from key ring: '%1', userid \"%2\".",
                                              {rings.publicRing.string(), userId}));
    }
    const std::string wanted = ExtractedKeyName(
        KeyFileArgumentOrAnswer(invocation, 1, texts::kExtractInto), command.armor);
    const Gpg1 gpg1(invocation.console, rings, command.quiet, ExitCode::KeyRingExtract);
    // Writes to the path it is handed, not to the wanted name; DeliverKeyFile gets it as a
    // function together with that name.
    const auto make = [&](const fs::path& out) {
        std::vector<std::string> words;
        if (command.armor) {
            words.push_back("--armor");
        }
        words.insert(words.end(),
                     {"--output", out.string(), secret ? "--export-secret-keys" : "--export"});
        if (!NamesAll(userId)) {
            words.insert(words.end(), {"--", userId});
        }
        const RunResult run = gpg1.Read(words);
        StopIfInterrupted(run);
        // A successful exit is not enough, since gpg can end well with nothing exported. Exists
        // must come before file_size, which throws for a missing file.
        if (!run.ok() || !Exists(out) || fs::file_size(out) == 0) {
            throw PgpFailure(
                ExitCode::KeyRingExtract,
                TranslatedForm("Key not found in key ring '%1'.", {rings.publicRing.string()}));
        }
    };
    // An export from a secret ring is marked for the user alone; public keys may be read by
    // others.
    return DeliverKeyFile(invocation.console, wanted, make, {},
                          secret ? KeyFileReaders::UserAlone : KeyFileReaders::Others);
}

// Looks for a primary key of version 4 or later: tag 5 is a secret key, tag 6 a public key, and
// the first octet of the body is the version. Subkeys are not looked at.
bool HoldsNewerKeys(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string packets = BinaryPackets(data);
    for (const PacketHeader& header : ReadPacketHeaders(packets)) {
        const std::size_t body = header.offset + header.headerLength;
        // The body starts after the header: offset 0 with a 3-octet header puts the version at
        // index 3. The bound is tested before indexing, so a file that ends right after a header
        // is not read past its end.
        if ((header.tag == 5 || header.tag == 6) && body < packets.size() && packets[body] >= 4) {
            return true;
        }
    }
    return false;
}

// Gives nothing in two cases: the file has no old keys and nothing was done, or it has old and
// newer keys and the old ones have already been offered to gpg1.
std::optional<ExitCode> AddOldKeyFile(Invocation& invocation) {
    const std::string given = invocation.Argument(0);
    const std::string keyFile = !Exists(given) && Exists(given + ".pgp") ? given + ".pgp" : given;
    if (given.empty() || !Exists(keyFile)) {
        return std::nullopt;
    }
    const std::vector<OldKey> keys = OldKeysInFile(keyFile);
    if (keys.empty()) {
        return std::nullopt;
    }
    const std::string ringWord = invocation.Argument(1);
    const OldRings rings = ringWord.empty()
                               ? DefaultOldRings()
                               : NamedOldRings(fs::absolute(DefaultExtension(ringWord, ".pgp")));
    // The old keys go first. For a mixed file this result is then dropped, and the exit code is
    // left to the step that takes the newer keys.
    const ExitCode added = AddOldKeys(invocation, keyFile, rings, keys);
    if (HoldsNewerKeys(keyFile)) {
        return std::nullopt;  // GnuPG 2.2 takes the newer keys as well
    }
    return added;
}

}  // namespace

// Only viewing and checking use listBeside. Other operations give nothing, which tells the caller
// that no old ring was touched.
std::optional<ExitCode> OldKeyOperation(Invocation& invocation, const ListBesideGnupg& listBeside) {
    switch (invocation.command.operation) {
        case Operation::KeyView:
        case Operation::KeyCheck:
            return ListOrCheck(invocation, listBeside);
        case Operation::KeyExtract:
            return ExtractOldKey(invocation);
        case Operation::KeyAdd:
            return AddOldKeyFile(invocation);
        default:
            return std::nullopt;
    }
}

}  // namespace tarn::pgp
