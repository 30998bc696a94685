// SPDX-License-Identifier: GPL-3.0-or-later
#include "keys/user_id_rows.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <tuple>

#include "invocation/ascii_case.h"
#include "invocation/escaped_text.h"
#include "invocation/words.h"

namespace tarn {

namespace {

// The marks that reorder what a line shows (embeddings, overrides, isolates, the plain marks and
// the Arabic letter mark), in UTF-8; in valid UTF-8 a sequence is only found where it begins.
constexpr std::string_view kBidirectional[] = {
    "\xe2\x80\xaa", "\xe2\x80\xab", "\xe2\x80\xac", "\xe2\x80\xad", "\xe2\x80\xae", "\xe2\x81\xa6",
    "\xe2\x81\xa7", "\xe2\x81\xa8", "\xe2\x81\xa9", "\xe2\x80\x8e", "\xe2\x80\x8f", "\xd8\x9c"};

bool Offerable(std::string_view userId) {
    if (userId.empty() || userId.front() == '-' || userId.front() == '+' ||
        userId.find('"') != std::string_view::npos) {
        return false;
    }
    // What the escaper changes: control characters (C0, DEL, C1) and bytes of no valid UTF-8.
    if (EscapeControls(userId, {.validUtf8 = true}) != userId) {
        return false;
    }
    return std::none_of(
        std::begin(kBidirectional), std::end(kBidirectional),
        [&](std::string_view mark) { return userId.find(mark) != std::string_view::npos; });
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

// An address that "<...>" around it gives back whole to gpg's exact match. (It holds no ">",
// where MailAddress ends it, and no tab, which keeps its user ID out.)
bool FitsInBrackets(std::string_view address) {
    return !address.empty() && address.find_first_of("< ") == std::string_view::npos;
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
