// SPDX-License-Identifier: GPL-3.0-or-later
#include "invocation/key_commands.h"

#include <algorithm>
#include <array>
#include <vector>

#include "invocation/console_title.h"
#include "invocation/launcher_script.h"
#include "invocation/launcher_tail.h"
#include "invocation/words.h"

namespace tarn {

namespace {

// Composes the command line of a key operation from a table. The row found for the operation gives
// the switch, the fields that follow it in order, and the parts of the window title.
// BuildKeyCommand appends the text of those fields to the switch, has the finished tail checked,
// and puts the launcher script's name in front. These commands run in the own directory, unlike
// the file commands, so the script goes by its bare name and a user's key file may need the home
// folder added.
enum class Field { UserId, OwnUserIdOption, KeyFile, KeyRing };

// A box's text in the window title, after the joiner; left out when the box holds only blanks.
struct TitleBox {
    const char* joiner;
    // A pointer to member, because the table is built once while the KeyFields it reads from come
    // with each call.
    std::string KeyFields::*text;
};

struct KeyCommandRow {
    KeyOperation operation;
    const char* pgpSwitch;
    const char* asciiSwitch;  // the switch when the Ascii box is ticked, if the row has one
    // The order here is the order of the words in the command.
    std::vector<Field> fields;
    const char* titleVerb;
    std::vector<TitleBox> titleBoxes;
};

constexpr TitleBox kInRing{" in ", &KeyFields::keyRing};

// Built at the first call and shared afterwards. Rows are found by operation, so their order does
// not matter, but an operation needs a row here to be composed. Edit and EditTrust send the same
// switch and fields and differ only in their titles.
const std::array<KeyCommandRow, 9>& KeyCommandTable() {
    static const std::array<KeyCommandRow, 9> table = {{
        {KeyOperation::Generate, "-kg +nomanual", nullptr, {}, "Generate New Key", {}},
        {KeyOperation::CheckSignatures, "-kc", nullptr, {}, "Check Signatures", {}},
        {KeyOperation::Remove,
         "-KR",
         nullptr,
         {Field::UserId, Field::KeyRing},
         "Remove Key",
         {{" ", &KeyFields::userId}, {" from ", &KeyFields::keyRing}}},
        {KeyOperation::Edit,
         "-KE",
         nullptr,
         {Field::UserId, Field::KeyRing},
         "Change User ID or Password",
         {{" of ", &KeyFields::userId}, kInRing}},
        {KeyOperation::EditTrust,
         "-KE",
         nullptr,
         {Field::UserId, Field::KeyRing},
         "Edit Trust",
         {{" of ", &KeyFields::userId}, kInRing}},
        {KeyOperation::View,
         "-KV",
         nullptr,
         {Field::UserId, Field::KeyRing},
         "View Keys",
         {{" of ", &KeyFields::userId}, kInRing}},
        {KeyOperation::RemoveSignature,
         "-KRS",
         nullptr,
         {Field::UserId, Field::KeyRing},
         "Remove Signature",
         {{" on ", &KeyFields::userId}, kInRing}},
        {KeyOperation::Sign,
         "-KS",
         nullptr,
         {Field::UserId, Field::OwnUserIdOption, Field::KeyRing},
         "Sign the Key",
         {{" of ", &KeyFields::userId}, {" as ", &KeyFields::ownUserId}, kInRing}},
        {KeyOperation::Extract,
         "-KX",
         "-KXA",
         {Field::UserId, Field::KeyFile, Field::KeyRing},
         "Extract Key",
         {{" ", &KeyFields::userId},
          {" to ", &KeyFields::keyFile},
          {" from ", &KeyFields::keyRing}}},
    }};
    return table;
}

// Compares which member is meant, not what it holds, so the answer is the same for an empty box.
bool NamesAFile(std::string KeyFields::*text) {
    return text == &KeyFields::keyFile || text == &KeyFields::keyRing;
}

std::string KeyTitle(const KeyCommandRow& row, const KeyFields& fields, PathStyle style) {
    std::string request = row.titleVerb;
    for (const TitleBox& box : row.titleBoxes) {
        // Trimming comes before the path is shortened, so blanks after a name do not reach the
        // title: "/k/pub.pgp " is shown as "pub.pgp". A box of blanks becomes empty and is dropped
        // with its joiner.
        std::string_view text = TrimmedBlanks(fields.*box.text);
        if (NamesAFile(box.text)) {
            text = ShownFileName(text, style);
        }
        if (!text.empty()) {
            request += box.joiner;
            request += text;
        }
    }
    return ConsoleWindowTitle(request);
}

// A key file named by one bare word is the user's own file: it goes to the home folder, not to
// the hidden folder the command runs in. Anything else reaches PGP as typed.
std::string KeyFileText(const std::string& typed, const CommandContext& own) {
    const std::vector<std::string> words = SplitWords(typed);
    // Without a home folder, or with anything but one non-empty word, there is no single file name
    // to move, so the text stays untouched.
    if (own.homeDirectory.empty() || words.size() != 1 || words.front().empty()) {
        return typed;
    }
    const std::string& name = words.front();
    const char separator = own.style == PathStyle::Dos ? '\\' : '/';
    // A separator, or a colon in DOS style, means the user chose a place already; a leading "-"
    // may be a switch, and "." and ".." name folders. Putting the home folder in front would
    // change what each of these means.
    if (name.find(separator) != std::string::npos || name.starts_with('-') ||
        (own.style == PathStyle::Dos && name.find(':') != std::string::npos) || name == "." ||
        name == "..") {
        return typed;
    }
    // With the home folder /home/u, "key.asc" becomes the word for /home/u/key.asc. The whole path
    // is quoted, since the folder may contain blanks.
    return QuoteWord(JoinPath(own.homeDirectory, name, own.style));
}

std::string FieldText(Field field, const KeyFields& fields, const CommandContext& own) {
    switch (field) {
        case Field::UserId:
            // The leading blank separates this field from the text before it; an empty field adds
            // the blank but no word.
            return ' ' + fields.userId;
        case Field::OwnUserIdOption:
            // Only the own user ID is tested, and only for emptiness.
            return fields.ownUserId.empty() ? std::string() : " -u " + fields.ownUserId;
        case Field::KeyFile:
            return ' ' + KeyFileText(fields.keyFile, own);
        case Field::KeyRing:
            return ' ' + fields.keyRing;
    }
    return {};
}

}  // namespace

Outcome<CommandLine> BuildKeyCommand(KeyOperation operation, const KeyFields& fields,
                                     const CommandContext& own) {
    const auto& table = KeyCommandTable();
    const auto row = std::find_if(table.begin(), table.end(),
                                  [operation](const auto& r) { return r.operation == operation; });
    // The Ascii box counts only where the row has a second switch: Extract changes from "-KX" to
    // "-KXA", and the other rows ignore the tick.
    std::string tail = fields.asciiOutput && row->asciiSwitch ? row->asciiSwitch : row->pgpSwitch;
    // For Sign with user ID Bob, own user ID Me and key ring pub.pgp, the tail grows to "-KS Bob
    // -u Me pub.pgp"; with no own user ID it is "-KS Bob pub.pgp".
    for (const Field field : row->fields) {
        tail += FieldText(field, fields, own);
    }
    // Checked only once the fields are all in, because the refusal depends on the whole tail,
    // including any home folder added to it.
    if (auto refusal = CheckLauncherTail(tail)) {
        return Outcome<CommandLine>::Failure(*refusal);
    }
    // The bare script name works only together with the own directory as the working directory;
    // changing one means changing the other.
    return Outcome<CommandLine>::Success({std::string(kLauncherScriptName) + " " + tail,
                                          own.ownDirectory, KeyTitle(*row, fields, own.style)});
}

}  // namespace tarn
