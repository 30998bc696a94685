#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "keys/colon_keys.h"

namespace tarn {

// What a User(s) ID box offers from the key ring: the name and the mail address of each user ID
// of a key one can encrypt to, once each, in alphabetical order whatever the case. A user ID that
// is revoked or expired, or holds a control character or a double quote, is left out.
std::vector<std::string> UserIdNames(const std::vector<ColonKey>& keys);

// A User(s) ID box's text where completion acts on it: the words before the one being typed,
// and that word as typed so far, without its opening quote.
struct WordInProgress {
    std::string before;
    std::string word;
};
WordInProgress LastWord(std::string_view text);

// The text with the word being typed replaced by `name`, quoted when it holds a blank so that it
// stays one word.
std::string WithLastWord(std::string_view text, std::string_view name);

}  // namespace tarn
