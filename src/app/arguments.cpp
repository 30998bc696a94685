// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/arguments.h"

#include <array>
#include <string_view>

namespace tarn {

namespace {

using ui::FileOperation;

// ReadArguments looks rows up by option, while EncodeRequest and DecodeRequest go through word and
// operation, so both directions of the message share this one table.
struct OperationOption {
    std::string_view option;
    std::string_view word;  // the operation's name in a request message
    FileOperation operation;
};

// A word must be unique, hold no NUL and not be "-", which stands for no operation in a message.
// The two ends of the channel are separate processes, so both must know the same words.
constexpr std::array kOptions = {
    OperationOption{"--encrypt", "encrypt", FileOperation::Encrypt},
    OperationOption{"--decrypt", "decrypt", FileOperation::Decrypt},
    OperationOption{"--sign", "sign", FileOperation::Sign},
    OperationOption{"--wipe", "wipe", FileOperation::Wipe},
    OperationOption{"--add-key", "add-key", FileOperation::AddKey},
};

// Starts from fresh Arguments, so nothing read before the refusal is carried along.
Arguments Refused(std::string problem) {
    Arguments refused;
    refused.action = Arguments::Action::Refuse;
    refused.problem = std::move(problem);
    return refused;
}

// Matches the whole word only, so "--enc" finds nothing. The pointer leads into the constant table
// and stays valid; null means no such option.
const OperationOption* OptionNamed(std::string_view word) {
    for (const OperationOption& option : kOptions) {
        if (option.option == word) {
            return &option;
        }
    }
    return nullptr;
}

}  // namespace

// Goes through the words once from left to right, and the first one that settles the outcome ends
// the reading: "--help --bogus" prints the help, "--bogus --help" is refused.
Arguments ReadArguments(const std::vector<std::string>& words) {
    Arguments read;
    std::vector<std::string> files;
    bool optionsEnd = false;
    for (const std::string& word : words) {
        // An empty word and a lone "-" count as files, and after "--" every word does: "-- --sign"
        // names a file called "--sign".
        if (optionsEnd || word.empty() || word.front() != '-' || word == "-") {
            files.push_back(word);
        } else if (word == "--") {
            optionsEnd = true;
        } else if (word == "--help" || word == "-h") {
            read.action = Arguments::Action::Help;
            return read;
        } else if (word == "--version") {
            read.action = Arguments::Action::Version;
            return read;
        } else if (const OperationOption* option = OptionNamed(word)) {
            // Repeating the same operation is accepted; only a different second one is refused.
            if (read.request.operation && *read.request.operation != option->operation) {
                return Refused(
                    "only one of --encrypt, --decrypt, --sign, --wipe and --add-key "
                    "may be given");
            }
            read.request.operation = option->operation;
        } else {
            return Refused("unknown option " + word);
        }
    }
    if (files.size() > 1) {
        return Refused("Tarn takes one file at a time");
    }
    if (files.empty()) {
        // The desktop's actions start so from a dock or a menu: the window opens empty.
        return read;
    }
    // An empty name in a request means that no file was chosen, so one given explicitly must be
    // stopped here.
    if (files.front().empty()) {
        return Refused("the file name is empty");
    }
    // The name is kept as typed and may be relative, but DecodeRequest refuses such names, so it
    // has to be made absolute before it is sent.
    read.request.file = files.front();
    return read;
}

std::string UsageText() {
    return "Usage: tarn [--encrypt | --decrypt | --sign | --wipe | --add-key] [--] [FILE]\n"
           "       tarn --help | --version\n"
           "       tarn --add-file-manager-actions\n"
           "\n"
           "Starts Tarn, a front end for PGP 2.x command lines. With a FILE, opens the dialog of\n"
           "the operation with that file chosen (an operation without a FILE opens its dialog\n"
           "empty); without an operation, the file's contents choose it: an encrypted or signed "
           "message or a separate signature opens Decrypt a\n"
           "File, a key block Add a Key to a KeyRing, anything else Encrypt a File.\n"
           "When Tarn already runs in this working folder, it is asked to open the dialog.\n"
           "\n"
           "  --encrypt   Encrypt a File\n"
           "  --decrypt   Decrypt a File (also checks a separate signature)\n"
           "  --sign      Sign a File\n"
           "  --wipe      Wipe Out a File\n"
           "  --add-key   Add a Key to a KeyRing\n"
           "  --help      print this text\n"
           "  --version   print the version\n"
           "\n"
           "  --add-file-manager-actions\n"
           "              add Encrypt, Decrypt, Sign and Wipe Out with Tarn to Thunar's menu of a\n"
           "              file (~/.config/Thunar/uca.xml), keeping the file's other entries\n";
}

// A message is the operation's word (or "-"), a NUL, the file's bytes, a NUL, the activation
// token and a NUL; neither a file name nor a variable's value holds a NUL, so nothing in them can
// be mistaken for the end.
std::string EncodeRequest(const StartRequest& request) {
    // Stays "-" when the request has no operation, since an empty optional equals none of the
    // table's values.
    std::string bytes = "-";
    for (const OperationOption& option : kOptions) {
        if (request.operation == option.operation) {
            bytes = option.word;
        }
    }
    bytes.push_back('\0');
    bytes += request.file;
    bytes.push_back('\0');
    bytes += request.activationToken;
    bytes.push_back('\0');
    // Sign with the file /a/b and no token gives 11 bytes: "sign", NUL, "/a/b", NUL, NUL.
    return bytes;
}

std::optional<StartRequest> DecodeRequest(const std::string& bytes) {
    const std::size_t first = bytes.find('\0');
    const std::size_t second =
        first == std::string::npos ? std::string::npos : bytes.find('\0', first + 1);
    // Exactly three NULs are accepted, the third being the last byte. The test of second comes
    // first because back() must not be called on an empty string.
    if (second == std::string::npos || bytes.back() != '\0' ||
        bytes.find('\0', second + 1) != bytes.size() - 1) {
        return std::nullopt;
    }
    StartRequest request;
    const std::string_view word(bytes.data(), first);
    if (word != "-") {
        bool known = false;
        for (const OperationOption& option : kOptions) {
            if (option.word == word) {
                request.operation = option.operation;
                known = true;
            }
        }
        // An empty word is refused too, as only "-" may stand for no operation.
        if (!known) {
            return std::nullopt;
        }
    }
    // In the 11 bytes of Sign with /a/b, first is 4 and second is 9: the file is the 4 bytes from
    // 5, and the token has 11 - 9 - 2 = 0 bytes.
    request.file = bytes.substr(first + 1, second - first - 1);
    request.activationToken = bytes.substr(second + 1, bytes.size() - second - 2);
    // The sender makes its name whole from its own folder; a relative one would be read from
    // the running Tarn's working folder, another file. No name at all opens the window empty.
    if (!request.file.empty() && request.file.front() != '/') {
        return std::nullopt;
    }
    return request;
}

}  // namespace tarn
