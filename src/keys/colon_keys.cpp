// SPDX-License-Identifier: GPL-3.0-or-later
#include "keys/colon_keys.h"

#include "invocation/ascii_case.h"

namespace tarn {

namespace {

// Parses gpg's colon listing into ColonKey records and judges whether a key can be encrypted to.
// ReadColonKeys splits each line with ColonFields; a "pub" or "sec" line starts a record, and the
// lines after it add to the newest one. Values are read through Field, which gives an empty string
// where a line is too short.
std::string Field(const std::vector<std::string>& fields, std::size_t index) {
    return index < fields.size() ? fields[index] : std::string();
}

char FirstChar(const std::string& field) {
    return field.empty() ? '-' : field.front();
}

// The token field: "+" for a secret key at hand, "#" for a stub, a card's serial number.
bool SecretAtHand(const std::vector<std::string>& fields) {
    const std::string token = Field(fields, 14);
    return !token.empty() && token != "#";
}

}  // namespace

// The result holds at least one field, even for an empty line, so ReadColonKeys can call front()
// unchecked.
std::vector<std::string> ColonFields(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t at = 0;
    while (true) {
        const auto next = line.find(':', at);
        fields.emplace_back(line.substr(at, next - at));
        if (next == std::string_view::npos) {
            return fields;
        }
        at = next + 1;
    }
}

std::string ColonUnescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a complete escape is decoded: \x3a gives 3 * 16 + 10 = 58, a colon. A cut-off one
        // stays as it is.
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' &&
            HexDigitValue(text[i + 2]) >= 0 && HexDigitValue(text[i + 3]) >= 0) {
            out += static_cast<char>(HexDigitValue(text[i + 2]) * 16 + HexDigitValue(text[i + 3]));
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string ColonKey::KeyId() const {
    return fingerprint.size() > 16 ? fingerprint.substr(fingerprint.size() - 16) : fingerprint;
}

std::vector<ColonKey> ReadColonKeys(std::string_view colons) {
    std::vector<ColonKey> keys;
    // Set by a key line and cleared by its first "fpr" or by a subkey line, so a subkey's
    // fingerprint cannot replace the key's own.
    bool wantFingerprint = false;
    std::size_t at = 0;
    while (at < colons.size()) {
        auto end = colons.find('\n', at);
        if (end == std::string_view::npos) {
            end = colons.size();
        }
        const auto fields = ColonFields(colons.substr(at, end - at));
        at = end + 1;
        const std::string& type = fields.front();
        if (type == "pub" || type == "sec") {
            ColonKey key;
            key.validity = FirstChar(Field(fields, 1));
            key.bits = Field(fields, 2);
            key.created = Field(fields, 5);
            key.ownertrust = FirstChar(Field(fields, 8));
            key.capabilities = Field(fields, 11);
            key.hasSecret = SecretAtHand(fields);
            keys.push_back(std::move(key));
            wantFingerprint = true;
        } else if (keys.empty()) {
            // Lines before the first key have no record to join, and back() on an empty vector is
            // undefined.
            continue;
        } else if (type == "fpr" && wantFingerprint) {
            keys.back().fingerprint = Field(fields, 9);
            wantFingerprint = false;
        } else if (type == "sub" || type == "ssb") {
            // One secret subkey at hand is enough, even when the primary key is a stub.
            keys.back().hasSecret = keys.back().hasSecret || SecretAtHand(fields);
            wantFingerprint = false;
        } else if (type == "uid") {
            keys.back().userIds.push_back(
                {ColonUnescape(Field(fields, 9)), FirstChar(Field(fields, 1))});
        }
    }
    return keys;
}

// Case matters: "scESC" passes by its capital E, while a lower-case e alone, or a capital D, rules
// the key out.
bool CanEncryptTo(const ColonKey& key) {
    const std::string_view unusable = "rei";
    return unusable.find(key.validity) == std::string_view::npos &&
           key.capabilities.find('E') != std::string::npos &&
           key.capabilities.find('D') == std::string::npos;
}

}  // namespace tarn
