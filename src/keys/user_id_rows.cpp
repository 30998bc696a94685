#include "keys/user_id_rows.h"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

#include "invocation/ascii_case.h"
#include "invocation/words.h"

namespace tarn {

namespace {

// The next code point of valid UTF-8 at `at`, which moves past it; nothing at a byte that
// begins no valid sequence (overlong forms and surrogates included).
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    const int length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc2 ? 2 : 0;
    if (length == 0 || lead > 0xf4 || at + static_cast<std::size_t>(length) > text.size()) {
        return std::nullopt;
    }
    char32_t point = lead & (0x7fU >> static_cast<unsigned>(length));
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]);
        if ((next & 0xc0U) != 0x80) {
            return std::nullopt;
        }
        point = (point << 6U) | (next & 0x3fU);
    }
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < kSmallest[length] || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff)) {
        return std::nullopt;
    }
    at += static_cast<std::size_t>(length);
    return point;
}

// Marks that reorder what a line shows: embeddings, overrides, isolates and the plain marks.
bool Bidirectional(char32_t point) {
    return (point >= 0x202a && point <= 0x202e) || (point >= 0x2066 && point <= 0x2069) ||
           point == 0x200e || point == 0x200f || point == 0x061c;
}

bool Offerable(std::string_view userId) {
    if (userId.empty() || userId.front() == '-' || userId.front() == '+') {
        return false;
    }
    for (std::size_t at = 0; at < userId.size();) {
        const auto point = NextCodePoint(userId, at);
        if (!point || *point < 0x20 || (*point >= 0x7f && *point <= 0x9f) || *point == '"' ||
            Bidirectional(*point)) {
            return false;
        }
    }
    return true;
}

std::string_view TrimmedBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// What the row shows as the name: the user ID without "<address>", or nothing for a bare one.
std::string NameOf(std::string_view userId) {
    const auto open = userId.find('<');
    if (open == std::string_view::npos) {
        return MailAddress(userId).empty() ? std::string(TrimmedBlanks(userId)) : std::string();
    }
    const auto close = userId.find('>', open);
    std::string name(TrimmedBlanks(userId.substr(0, open)));
    if (close != std::string_view::npos) {
        const std::string_view after = TrimmedBlanks(userId.substr(close + 1));
        if (!after.empty()) {
            name += name.empty() ? std::string(after) : " " + std::string(after);
        }
    }
    return name;
}

// An address that "<...>" around it gives back whole to gpg's exact match.
bool FitsInBrackets(std::string_view address) {
    return !address.empty() && address.find_first_of("<> \t") == std::string_view::npos;
}

bool UsableKey(const ColonKey& key, OfferedKeys offered) {
    if (offered == OfferedKeys::Recipients) {
        return CanEncryptTo(key);
    }
    const bool valid = std::string_view("rei").find(key.validity) == std::string_view::npos;
    return valid && (offered == OfferedKeys::Any || key.hasSecret);
}

}  // namespace

std::string MailAddress(std::string_view userId) {
    const auto open = userId.find('<');
    if (open == std::string_view::npos) {
        const bool bare = userId.find('@') != std::string_view::npos &&
                          userId.find_first_of(" \t") == std::string_view::npos;
        return bare ? std::string(userId) : std::string();
    }
    const auto close = userId.find('>', open);
    if (close == std::string_view::npos) {
        return {};
    }
    return std::string(userId.substr(open + 1, close - open - 1));
}

std::vector<UserIdRow> UserIdRows(const std::vector<ColonKey>& keys, OfferedKeys offered) {
    // How many keys have a user ID with each address, whatever their state: any of them may be
    // what a word for that address finds.
    std::map<std::string, std::size_t> keysWithAddress;
    for (const ColonKey& key : keys) {
        std::vector<std::string> addresses;
        for (const ColonUserId& userId : key.userIds) {
            addresses.push_back(LowerAscii(MailAddress(userId.text)));
        }
        std::sort(addresses.begin(), addresses.end());
        addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
        for (const std::string& address : addresses) {
            ++keysWithAddress[address];
        }
    }
    std::vector<UserIdRow> rows;
    for (const ColonKey& key : keys) {
        if (!UsableKey(key, offered) || key.fingerprint.size() < 16) {
            continue;
        }
        const std::string keyId = key.KeyId();
        for (const ColonUserId& userId : key.userIds) {
            if (userId.validity == 'r' || userId.validity == 'e' || !Offerable(userId.text)) {
                continue;
            }
            UserIdRow row{
                NameOf(userId.text), MailAddress(userId.text), keyId, keyId.substr(8), {}};
            const bool alone = keysWithAddress[LowerAscii(row.address)] == 1;
            row.word =
                FitsInBrackets(row.address) && alone ? "<" + row.address + ">" : "0x" + keyId;
            rows.push_back(std::move(row));
        }
    }
    const auto order = [](const UserIdRow& row) {
        return std::make_tuple(LowerAscii(row.name.empty() ? row.address : row.name),
                               LowerAscii(row.address), row.keyId);
    };
    std::sort(rows.begin(), rows.end(),
              [&](const UserIdRow& a, const UserIdRow& b) { return order(a) < order(b); });
    // A user ID the key holds twice (say, signed again) is one row.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

std::vector<UserIdRow> RowsMatching(const std::vector<UserIdRow>& rows, std::string_view typed) {
    std::vector<UserIdRow> matching;
    const std::string wanted = LowerAscii(typed);
    if (wanted.empty()) {
        return matching;
    }
    const std::string_view digits =
        wanted.starts_with("0x") ? std::string_view(wanted).substr(2) : std::string_view(wanted);
    for (const UserIdRow& row : rows) {
        if (LowerAscii(row.name).find(wanted) != std::string::npos ||
            (!row.address.empty() &&
             LowerAscii("<" + row.address + ">").find(wanted) != std::string::npos) ||
            (!digits.empty() && LowerAscii(row.keyId).find(digits) != std::string::npos)) {
            matching.push_back(row);
        }
    }
    return matching;
}

WordInProgress LastWord(std::string_view text) {
    std::size_t start = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') {
            quoted = !quoted;
        } else if (!quoted && (text[i] == ' ' || text[i] == '\t')) {
            start = i + 1;
        }
    }
    std::string_view word = text.substr(start);
    if (word.starts_with('"')) {
        word.remove_prefix(1);
    }
    return {std::string(text.substr(0, start)), std::string(word)};
}

std::string WithLastWord(std::string_view text, std::string_view name) {
    return LastWord(text).before + QuoteWord(name);
}

}  // namespace tarn
