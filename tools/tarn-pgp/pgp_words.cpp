// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/pgp_words.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "invocation/ascii_case.h"

namespace tarn::pgp {

namespace {

constexpr const char* kInvalidArguments = "Invalid arguments.";

struct KeyLetter {
    char letter;
    Operation operation;
};

// The size is fixed at 8: a new row needs a larger count, and a count above the rows would add one
// with the letter '\0', the value that means no key letter yet.
constexpr std::array<KeyLetter, 8> kKeyLetters = {{
    {'g', Operation::KeyGenerate},
    {'c', Operation::KeyCheck},
    {'e', Operation::KeyEdit},
    {'r', Operation::KeyRemove},
    {'v', Operation::KeyView},
    {'s', Operation::KeySign},
    {'x', Operation::KeyExtract},
    {'a', Operation::KeyAdd},
}};

// Whether a word beginning with "-" or "+" may be option letters or a setting: none holds a blank,
// a control character, a quote, "<", ">", "@" or anything beyond ASCII. A word that does came
// quoted, from a box or a key's user ID, and is refused rather than read: as letters it would
// let a user ID choose the operation (PGP read "-cuBob Smith" anywhere as -c -u "Bob Smith"),
// and as a name it would mean what PGP never let it mean; the key it names is named as well by
// another part of its user ID, its <address> or its 0x key ID, and a file by ./NAME.
bool MayBeOptionWord(std::string_view word) {
    return std::none_of(word.begin(), word.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte >= 0x7f || c == '"' || c == '<' || c == '>' || c == '@';
    });
}

std::optional<Operation> KeyOperationFor(char letter) {
    for (const KeyLetter& row : kKeyLetters) {
        if (row.letter == letter) {
            return row.operation;
        }
    }
    return std::nullopt;
}

// The letters as PGP's option loop saw them, before the operation is chosen.
struct Letters {
    // Chooses the conventional operation by itself but asks for fingerprints with -kv, hence kept
    // here until the operation is known.
    bool conventional = false;
    bool encrypt = false;
    bool keyMode = false;
    char keyLetter = '\0';
    bool vAgain = false;
};

class Parser {
  public:
    explicit Parser(const std::vector<std::string>& words) : words_(words) {}

    ParseResult Run() {
        for (index_ = 0; index_ < words_.size(); ++index_) {
            const std::string& word = words_[index_];
            if (word == "--help") {
                command_.operation = Operation::Help;
                return {command_, {}};
            }
            if ((word.starts_with('+') || word.starts_with('-')) && !MayBeOptionWord(word)) {
                return {std::nullopt, "pgp: \"" + word +
                                          "\" is neither options nor a name tarn-pgp takes: name "
                                          "a key by another part of its user ID, its <address> "
                                          "or its 0x key ID, and a file as ./NAME."};
            }
            const bool ok = word.size() > 1 && word[0] == '+'   ? Setting(word.substr(1))
                            : word.size() > 1 && word[0] == '-' ? OptionLetters(word)
                                                                : Positional(word);
            if (!ok) {
                return {std::nullopt, error_};
            }
        }
        if (letters_.keyMode && letters_.keyLetter == '\0') {
            return {std::nullopt, kInvalidArguments};
        }
        command_.operation = ChooseOperation();
        return {command_, {}};
    }

  private:
    bool Fail(std::string text) {
        error_ = std::move(text);
        return false;
    }

    bool Positional(const std::string& word) {
        command_.arguments.push_back(word);
        return true;
    }

    // +VERBOSE=0 asks for messages only on problems; +nomanual only skipped PGP's manual check.
    bool Setting(std::string_view text) {
        const auto equals = text.find('=');
        const std::string name = LowerAscii(text.substr(0, equals));
        const std::string value =
            equals == std::string_view::npos ? std::string() : LowerAscii(text.substr(equals + 1));
        if (name == "verbose") {
            command_.quiet = value == "0";
            return true;
        }
        if (name == "nomanual") {
            return true;
        }
        if (name == "armor") {
            // +armor alone and +ARMOR=ON both turn armor on; another value, as in +armor=off,
            // turns it off even after -a.
            command_.armor = value.empty() || value == "on" || value == "1";
            return true;
        }
        return Fail("Unknown keyword: \"" + std::string(text.substr(0, equals)) + "\"");
    }

    bool OptionLetters(const std::string& word) {
        for (std::size_t at = 1; at < word.size(); ++at) {
            const char letter = LowerAscii(word[at]);
            // The letter after k is the key operation and is not read as an option: in -ks the s
            // selects KeySign and leaves `sign` false, while in -krs the r is the operation and
            // the s goes on to Letter.
            if (letters_.keyMode && letters_.keyLetter == '\0') {
                if (!KeyOperationFor(letter)) {
                    return Fail(kInvalidArguments);
                }
                letters_.keyLetter = letter;
                continue;
            }
            if (letter == 'u') {
                // The rest of the word is passed with its case kept, so -suTest makes the signer
                // "Test"; what follows the u is not read as options.
                return Signer(word.substr(at + 1));
            }
            if (!Letter(letter)) {
                return Fail(kInvalidArguments);
            }
        }
        return true;
    }

    // -uID or -u ID: the rest of the word, else the next word.
    bool Signer(const std::string& rest) {
        if (!rest.empty()) {
            command_.signer = rest;
            return true;
        }
        if (index_ + 1 >= words_.size()) {
            return Fail(kInvalidArguments);
        }
        // Moving the index keeps Run from reading the ID again as a word of its own; an ID that
        // begins with "-" is taken as it is.
        command_.signer = words_[++index_];
        return true;
    }

    bool Letter(char letter) {
        switch (letter) {
            case 'a':
                command_.armor = true;
                return true;
            case 'b':
                command_.separate = true;
                return true;
            case 'c':
                letters_.conventional = true;
                return true;
            case 'd':
                command_.leaveSignature = true;
                return true;
            case 'e':
                letters_.encrypt = true;
                return true;
            case 'k':
                if (letters_.keyMode) {
                    return false;
                }
                letters_.keyMode = true;
                return true;
            case 'm':
                command_.more = true;
                return true;
            case 'p':
                command_.originalName = true;
                return true;
            case 's':
                command_.sign = true;
                return true;
            case 'w':
                command_.wipe = true;
                return true;
            case 'v':
                // Only as the second v of -kvv.
                if (letters_.keyLetter != 'v') {
                    return false;
                }
                letters_.vAgain = true;
                return true;
            default:
                // t, f, o, l, z, h and the rest: PGP knew some, Tarn never sends them.
                return false;
        }
    }

    Operation ChooseOperation() {
        const std::optional<Operation> keyOperation =
            letters_.keyMode ? KeyOperationFor(letters_.keyLetter) : std::nullopt;
        if (keyOperation) {
            const Operation operation = *keyOperation;
            // The order of the letters does not matter here: -krs and -skr both end as
            // KeyRemoveSignatures.
            if (operation == Operation::KeyRemove && command_.sign) {
                return Operation::KeyRemoveSignatures;
            }
            if (operation == Operation::KeyView) {
                command_.listSignatures = letters_.vAgain;
                command_.showFingerprint = letters_.conventional;
            }
            return operation;
        }
        // The first match wins and `sign` stays set, so -es gives Encrypt and -cs gives
        // Conventional, both with `sign` true for the caller to see. Words without any of these
        // letters mean Decrypt.
        if (letters_.conventional) {
            return Operation::Conventional;
        }
        if (letters_.encrypt) {
            return Operation::Encrypt;
        }
        if (command_.sign) {
            return Operation::Sign;
        }
        return Operation::Decrypt;
    }

    const std::vector<std::string>& words_;
    std::size_t index_ = 0;
    PgpCommand command_;
    Letters letters_;
    std::string error_;
};

}  // namespace

ParseResult ParsePgpWords(const std::vector<std::string>& words) {
    return Parser(words).Run();
}

}  // namespace tarn::pgp
