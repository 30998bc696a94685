// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/gnupg/gpg_output.h"

#include <charconv>

#include "invocation/ascii_case.h"

namespace tarn::pgp {

namespace {

// Turns what gpg writes for programs, its colon listings and its status lines, into values the
// rest of the code can use. Text is first cut at line breaks and then at a separator, and the
// readers pick fields by position. The splitter keeps empty fields, so positions hold, and gives
// at least one field even for an empty line, so reading the first needs no check. The two listing
// readers also carry a flag from line to line, because a fingerprint stands on a line after the
// key it belongs to.
std::vector<std::string> Split(std::string_view line, char separator) {
    std::vector<std::string> fields;
    std::size_t at = 0;
    while (true) {
        const auto next = line.find(separator, at);
        // On the last field next is npos; the count is then huge and substr stops at the end of
        // the line.
        fields.emplace_back(line.substr(at, next - at));
        if (next == std::string_view::npos) {
            return fields;
        }
        at = next + 1;
    }
}

// The views point into `text`, which must outlive them. A final line break adds no empty line, but
// one in the middle does: "a\n\nb" gives "a", "" and "b".
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        auto end = text.find('\n', at);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

char FieldChar(const std::vector<std::string>& fields, std::size_t index) {
    return index < fields.size() && !fields[index].empty() ? fields[index][0] : '-';
}

}  // namespace

std::vector<ListedKey> ParseKeyListing(std::string_view colons) {
    std::vector<ListedKey> keys;
    // Set only once a key has been pushed, so keys.back() exists whenever an fpr line is accepted.
    bool wantFingerprint = false;
    for (const std::string_view line : Lines(colons)) {
        const auto fields = Split(line, ':');
        const std::string& type = fields[0];
        if (type == "pub" || type == "sec") {
            // Positions count from 0 here while gpg numbers fields from 1: 1 is the validity, 3
            // the algorithm, 8 the ownertrust.
            keys.push_back(
                {{}, FieldChar(fields, 1), FieldChar(fields, 8), {}, NumberField(fields, 3)});
            wantFingerprint = true;
        } else if (type == "fpr" && wantFingerprint && fields.size() > 9) {
            keys.back().fingerprint = fields[9];
            wantFingerprint = false;
        } else if (type == "sub" || type == "ssb") {
            // A subkey has an fpr line as well; clearing the flag keeps that one from being taken
            // for the primary key's.
            wantFingerprint = false;
        } else if (type == "uid" && !keys.empty() && fields.size() > 9) {
            keys.back().userIds.push_back(ColonUnescape(fields[9]));
        }
    }
    return keys;
}

std::vector<SecretKeyPart> ReadSecretKeyParts(std::string_view colons) {
    std::vector<SecretKeyPart> parts;
    bool wantFingerprint = false;
    for (const std::string_view line : Lines(colons)) {
        const auto fields = Split(line, ':');
        const std::string& type = fields[0];
        if (type == "sec" || type == "ssb") {
            // Position 14 is gpg's field 15. Only a lone "#" there means the secret part is
            // absent; a card's serial number, an empty field or a line too short to have the field
            // all count as at hand.
            parts.push_back({fields.size() > 4 ? fields[4] : std::string(),
                             {},
                             type == "sec",
                             fields.size() <= 14 || fields[14] != "#"});
            wantFingerprint = true;
        } else if (type == "fpr" && wantFingerprint && fields.size() > 9) {
            parts.back().fingerprint = fields[9];
            wantFingerprint = false;
        } else if (type == "pub" || type == "sub") {
            // Public lines make no part, so an fpr after one must not overwrite the fingerprint of
            // the last secret part.
            wantFingerprint = false;
        }
    }
    return parts;
}

// The character after "pub" or "sec" is checked too, so a line that merely begins with a longer
// word such as "public" is not counted.
std::size_t KeysInListing(std::string_view listing) {
    std::size_t keys = 0;
    for (const std::string_view line : Lines(listing)) {
        // "sec#" and "sec>": a key whose secret part is missing or on a card.
        if (line.size() > 3 && (line.starts_with("pub") || line.starts_with("sec")) &&
            std::string_view(" #>").find(line[3]) != std::string_view::npos) {
            ++keys;
        }
    }
    return keys;
}

std::vector<std::vector<std::string>> StatusLines(std::string_view status, Status keyword) {
    std::vector<std::vector<std::string>> found;
    // The keyword must end the line or be followed by a blank; otherwise a search for PLAINTEXT
    // would also find PLAINTEXT_LENGTH.
    const std::string prefix = "[GNUPG:] " + std::string(Keyword(keyword));
    for (const std::string_view line : Lines(status)) {
        if (line == prefix || line.starts_with(prefix + " ")) {
            // The rest still begins with its blank: " 62 0 a.txt" splits into "", "62", "0" and
            // "a.txt". A line with the keyword alone gives one empty field, so the erase below has
            // something to remove there too.
            auto fields = Split(line.substr(prefix.size()), ' ');
            fields.erase(fields.begin());  // the empty text before the first blank
            found.push_back(std::move(fields));
        }
    }
    return found;
}

bool HasStatus(std::string_view status, Status keyword) {
    return !StatusLines(status, keyword).empty();
}

std::optional<std::string> PlaintextName(std::string_view status) {
    const auto lines = StatusLines(status, Status::Plaintext);
    // Only the first such line counts. A line ending in a blank after its second field has an
    // empty third one, which gives an empty name rather than no name.
    if (lines.empty() || lines.front().size() < 3) {
        return std::nullopt;
    }
    return PercentUnescape(lines.front()[2]);
}

int ImportedKeyCount(std::string_view status) {
    const auto lines = StatusLines(status, Status::ImportRes);
    return lines.empty() ? 0 : NumberField(lines.front(), 2);
}

int NumberField(const std::vector<std::string>& fields, std::size_t index) {
    int value = 0;
    if (index < fields.size()) {
        const std::string& text = fields[index];
        // On failure from_chars leaves value as it was, so text without a leading number, or a
        // number too big for int, gives 0. Digits followed by other text still count: "12x" gives
        // 12.
        std::from_chars(text.data(), text.data() + text.size(), value);
    }
    return value;
}

std::string PercentUnescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A "%" without two hex digits after it is copied as it is, so "100%" stays whole. Decoded
        // text is not read again: "%2541" becomes "%41", not "A".
        if (text[i] == '%' && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 &&
            HexDigitValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace tarn::pgp
