// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/gnupg/key_choice.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <ctime>
#include <set>

#include "invocation/ascii_case.h"
#include "keys/user_id_rows.h"
#include "messages/translatable.h"
#include "platform/message_catalogue.h"
#include "tarn-pgp/terminal/questions.h"

namespace tarn::pgp {

namespace {

// gpg's reading of a word against one user ID: "=" asks for the whole user ID, "<address>" for
// the address, "*" for a part; anything else is a part of it, in any case. Key IDs and
// fingerprints match no user ID's text.
bool WordMatches(std::string_view word, const std::string& userId) {
    // The only comparison that minds case; the others lower ASCII letters on both sides.
    if (word.starts_with('=')) {
        return word.substr(1) == userId;
    }
    // The length check leaves "<>" to the search for a part below, as it holds no address.
    if (word.size() > 2 && word.starts_with('<') && word.ends_with('>')) {
        return LowerAscii(word.substr(1, word.size() - 2)) == LowerAscii(MailAddress(userId));
    }
    if (word.starts_with('*')) {
        word.remove_prefix(1);
    }
    // A lone "*" is empty by now and matches no user ID here, so Candidates shows such a key under
    // its first user ID.
    return !word.empty() && LowerAscii(userId).find(LowerAscii(word)) != std::string::npos;
}

bool Takes(KeyRole role, const ColonKey& key) {
    switch (role) {
        case KeyRole::Recipient:
            return CanEncryptTo(key);
        case KeyRole::Own:
            // Only the validity is looked at; that the key is the user's own follows from the
            // secret listing OwnKeyWord asks for.
            return key.validity != 'r' && key.validity != 'e';
        case KeyRole::Any:
            break;
    }
    return true;
}

// Seconds since 1970 become a UTC date, the same in every time zone: "86400" gives "1970/01/02". A
// field that is not wholly a number is handed back as it stands.
std::string CreationDate(const std::string& created) {
    std::int64_t seconds = 0;
    const auto [end, error] =
        std::from_chars(created.data(), created.data() + created.size(), seconds);
    if (error != std::errc() || end != created.data() + created.size()) {
        return created;
    }
    const auto time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    if (::gmtime_r(&time, &parts) == nullptr) {
        return created;
    }
    char text[16];
    std::strftime(text, sizeof text, "%Y/%m/%d", &parts);
    return text;
}

// In fours, two blanks halfway, as gpg shows a fingerprint.
std::string GroupedFingerprint(const std::string& fingerprint) {
    std::string grouped;
    for (std::size_t at = 0; at < fingerprint.size(); at += 4) {
        if (!grouped.empty()) {
            // With 40 digits the wider gap comes before the group at 20, after five of the ten
            // groups. A length whose half is not a multiple of four gets single blanks only.
            grouped += at == fingerprint.size() / 2 ? "  " : " ";
        }
        grouped += fingerprint.substr(at, 4);
    }
    return grouped;
}

std::string Quoted(std::string_view word) {
    return "\"" + std::string(word) + "\"";
}

}  // namespace

std::vector<ColonKey> KeysForWord(const Gpg& gpg, const std::vector<std::string>& ringOptions,
                                  const std::string& word, KeyListing listing) {
    // A word names keys by their user IDs or key IDs alone: gpg 2.4 also lists the members of a
    // gpg.conf group of that name, which gpg 2.2 does not.
    std::vector<std::string> words = ringOptions;
    words.insert(words.end(),
                 {"--no-groups", "--with-colons",
                  listing == KeyListing::Secret ? "--list-secret-keys" : "--list-keys"});
    // "--" ends gpg's options, so a word beginning with "-" is still looked up as a name.
    words.insert(words.end(), {"--", word});
    // Only the output is read, not how the run ended, so a run that lists no key gives an empty
    // vector whatever the cause.
    return ReadColonKeys(gpg.Read(words).output);
}

std::vector<ChosenKey> Candidates(const std::vector<ColonKey>& listed, std::string_view word,
                                  KeyRole role) {
    std::vector<ChosenKey> candidates;
    std::set<std::string> seen;  // a key in two rings is listed twice
    for (const ColonKey& key : listed) {
        // The fingerprint is noted last, after the role has taken the key: a copy refused in one
        // ring does not hide a usable copy in another. Keys without a fingerprint are left out, as
        // it is what tells keys apart here and what OwnKeyWord hands on.
        if (key.fingerprint.empty() || !Takes(role, key) || !seen.insert(key.fingerprint).second) {
            continue;
        }
        // Starts with the first user ID and the validity of the key itself, which stand when the
        // word matches no user ID's text, as with a key ID.
        ChosenKey candidate{key, key.userIds.empty() ? std::string() : key.userIds.front().text,
                            key.validity};
        // The first user ID that matches wins, and its own validity replaces the key's, since one
        // key can have user IDs of differing validity.
        const auto matched =
            std::find_if(key.userIds.begin(), key.userIds.end(),
                         [&](const ColonUserId& id) { return WordMatches(word, id.text); });
        if (matched != key.userIds.end()) {
            candidate.userId = matched->text;
            candidate.validity = matched->validity;
        }
        candidates.push_back(std::move(candidate));
    }
    return candidates;
}

ChosenKey ChooseKey(Console& console, std::string_view word,
                    const std::vector<ChosenKey>& candidates, const NoKeyChosen& stop) {
    // A single candidate is taken without a question, but its lines are still shown below.
    std::size_t chosen = 0;
    if (candidates.size() > 1) {
        console.Say("");
        console.Say(TranslatedForm("%1 matches more than one key:", {Quoted(word)}));
        std::vector<std::string> rows;
        for (const ChosenKey& candidate : candidates) {
            // One row for each candidate in the same order, so that a row's place is also the
            // candidate's index.
            rows.push_back(TranslatedForm(
                "%1, key ID %2, created %3, %4",
                {candidate.userId, candidate.key.KeyId(), CreationDate(candidate.key.created),
                 TranslatedText(ValidityWords(candidate.validity))}));
        }
        const auto picked = AskWhichOne(
            console, rows,
            TranslatedForm("Which key do you mean (1-%1)? ", {std::to_string(rows.size())}));
        // Thrown before the key lines are said, so the console never names a key that was not
        // chosen.
        if (!picked) {
            throw PgpFailure(stop.failure,
                             TranslatedForm("pgp: no key was chosen for %1; nothing was %2.",
                                            {Quoted(word), TranslatedText(stop.notDone)}));
        }
        // Used directly as an index, so it counts from 0 although the question counts from 1.
        chosen = *picked;
    }
    for (const std::string& line : KeyLines(candidates[chosen])) {
        console.Say(line);
    }
    return candidates[chosen];
}

ChosenKey ChooseRingKey(Console& console, const Gpg& gpg,
                        const std::vector<std::string>& ringOptions, const std::string& word,
                        const std::string& ringName, KeyListing listing, const NoKeyChosen& stop) {
    // KeyRole::Any lets revoked and expired keys through, so that those can be picked as well.
    const std::vector<ChosenKey> candidates =
        Candidates(KeysForWord(gpg, ringOptions, word, listing), word, KeyRole::Any);
    // ChooseKey reads candidates[0] when there is no choice to make, so an empty list must be
    // stopped here.
    if (candidates.empty()) {
        throw PgpFailure(stop.failure,
                         TranslatedForm("Key not found in key ring '%1'.", {ringName}));
    }
    return ChooseKey(console, word, candidates, stop);
}

std::string OwnKeyWord(Console& console, const Gpg& gpg, const std::string& word,
                       const NoKeyChosen& stop) {
    // No ring options are given, so gpg looks in its usual keyring. A word whose only matches are
    // revoked or expired leaves no candidate and comes back unchanged.
    const std::vector<ChosenKey> candidates =
        Candidates(KeysForWord(gpg, {}, word, KeyListing::Secret), word, KeyRole::Own);
    // A fingerprint, unlike the word, cannot match a second key when gpg looks it up again.
    return candidates.empty() ? word : ChooseKey(console, word, candidates, stop).key.fingerprint;
}

std::vector<std::string> KeyLines(const ChosenKey& chosen) {
    const ColonKey& key = chosen.key;
    // The empty first line sets the key apart from what the console showed before.
    return {"", TranslatedForm("Key for user ID: %1", {chosen.userId}),
            TranslatedForm("%1-bit key, Key ID %2, created %3",
                           {key.bits, key.KeyId(), CreationDate(key.created)}),
            TranslatedForm("Key fingerprint = %1", {GroupedFingerprint(key.fingerprint)})};
}

// Gives the untranslated text, marked for the catalogue; ChooseKey passes it through
// TranslatedText before showing it. A letter not listed, '-' among them, reads as "not certified".
std::string ValidityWords(char validity) {
    switch (validity) {
        case 'u':
            return Translatable("your own key (ultimately trusted)");
        case 'f':
            return Translatable("certified");
        case 'm':
            return Translatable("certified by too few trusted signatures");
        case 'n':
            return Translatable("marked as not valid");
        case 'r':
            return Translatable("revoked");
        case 'e':
            return Translatable("expired");
        case 'i':
            return Translatable("invalid");
        default:
            return Translatable("not certified");
    }
}

}  // namespace tarn::pgp
