#include "invocation/key_commands.h"

#include <algorithm>
#include <array>
#include <vector>

#include "invocation/launcher_script.h"
#include "invocation/launcher_tail.h"

namespace tarn {

namespace {

enum class Field { UserId, OwnUserIdOption, KeyFile, KeyRing };

struct KeyCommandRow {
    KeyOperation operation;
    const char* pgpSwitch;
    const char* asciiSwitch;  // the switch when the Ascii box is ticked, if the row has one
    std::vector<Field> fields;
};

const std::array<KeyCommandRow, 8>& KeyCommandTable() {
    static const std::array<KeyCommandRow, 8> table = {{
        {KeyOperation::Generate, "-kg +nomanual", nullptr, {}},
        {KeyOperation::CheckSignatures, "-kc", nullptr, {}},
        {KeyOperation::Remove, "-KR", nullptr, {Field::UserId, Field::KeyRing}},
        {KeyOperation::Edit, "-KE", nullptr, {Field::UserId, Field::KeyRing}},
        {KeyOperation::View, "-KV", nullptr, {Field::UserId, Field::KeyRing}},
        {KeyOperation::RemoveSignature, "-KRS", nullptr, {Field::UserId, Field::KeyRing}},
        {KeyOperation::Sign,
         "-KS",
         nullptr,
         {Field::UserId, Field::OwnUserIdOption, Field::KeyRing}},
        {KeyOperation::Extract, "-KX", "-KXA", {Field::UserId, Field::KeyFile, Field::KeyRing}},
    }};
    return table;
}

std::string FieldText(Field field, const KeyFields& fields) {
    switch (field) {
        case Field::UserId:
            return " " + fields.userId;
        case Field::OwnUserIdOption:
            // Only the own user ID is tested, and only for emptiness.
            return fields.ownUserId.empty() ? std::string() : " -u " + fields.ownUserId;
        case Field::KeyFile:
            return " " + fields.keyFile;
        case Field::KeyRing:
            return " " + fields.keyRing;
    }
    return {};
}

}  // namespace

Outcome<CommandLine> BuildKeyCommand(KeyOperation operation, const KeyFields& fields,
                                     const CommandContext& own) {
    const auto& table = KeyCommandTable();
    const auto row = std::find_if(table.begin(), table.end(),
                                  [operation](const auto& r) { return r.operation == operation; });
    std::string tail = fields.asciiOutput && row->asciiSwitch ? row->asciiSwitch : row->pgpSwitch;
    for (const Field field : row->fields) {
        tail += FieldText(field, fields);
    }
    if (auto refusal = CheckLauncherTail(tail)) {
        return Outcome<CommandLine>::Failure(*refusal);
    }
    return Outcome<CommandLine>::Success(
        {std::string(kLauncherScriptName) + " " + tail, own.ownDirectory});
}

}  // namespace tarn
