// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/output/made_file.h"

#include <optional>

#include "messages/translatable.h"
#include "platform/message_catalogue.h"
#include "tarn-pgp/output/file_modes.h"
#include "tarn-pgp/output/output_names.h"
#include "tarn-pgp/output/private_folder.h"
#include "tarn-pgp/terminal/questions.h"

namespace tarn::pgp {

namespace fs = std::filesystem;

namespace {

// Makes each output in a private folder and moves it to its final name only when it is complete,
// so a `make` that throws leaves nothing there. Both deliveries set the mode before placing the
// file, then name the path PlaceOutput gave back, since the user may have typed another. The name
// made here can be the input's own: an armoured output of "a.asc" is "a.asc" again, and the wiping
// of the original has to allow for that.
std::string MadeName(const PgpCommand& command, const std::string& input) {
    const bool signature = command.operation == Operation::Sign && command.separate;
    return WithExtension(input, command.armor ? ".asc" : signature ? ".sig" : ".pgp");
}

// PGP's line naming what it wrote.
const char* MadeLine(const PgpCommand& command) {
    // Signing is tested before armour, so an armoured signature is still named as a signature.
    if (command.operation == Operation::Sign) {
        return command.separate ? Translatable("Signature file: %1")
                                : Translatable("Signed file: %1");
    }
    return command.armor ? Translatable("Transport armor file: %1")
                         : Translatable("Ciphertext file: %1");
}

}  // namespace

ExitCode DeliverMadeFile(Console& console, const PgpCommand& command, const std::string& input,
                         const MakeInto& make, const ReadableByOwnKey& readableByOwnKey) {
    const fs::path parent = fs::path(input).parent_path();
    if (!parent.empty()) {
        WipeLeftFolders(console, parent);  // the current folder's were wiped at the start
    }
    PrivateFolder folder(console, parent.empty() ? fs::path(".") : parent);
    const fs::path out = folder.File("out");
    make(out);
    OpenToOthers(out);
    // Taken before placing, because the output may replace the input: the second name then still
    // reaches the old content. Declared after `folder`, so it drops that name before the folder is
    // wiped.
    std::optional<OriginalForWipe> original;
    if (command.wipe) {
        original.emplace(input, folder);
    }
    // The original is wiped only once the output and its folder entry are on the disk.
    const auto placed =
        PlaceOutput(console, out, MadeName(command, input), ExistingName::Output,
                    command.wipe ? Durability::Always : Durability::BeforeReplacing);
    // Empty when the user refused to replace a file and gave no other name; the output is then
    // wiped with the folder.
    if (!placed) {
        throw PgpFailure(ExitCode::UnknownFileError, Translatable("pgp: no output was written."));
    }
    console.Say(TranslatedForm(MadeLine(command), {FullName(*placed)}));
    if (!original) {
        return ExitCode::Ok;
    }
    // The question comes only for an encryption that the user's own keys cannot read; other
    // operations go straight to the wipe.
    if (command.operation == Operation::Encrypt && !readableByOwnKey(*placed) &&
        !AskToWipeWhatOnlyOthersCanRead(console)) {
        console.Say(TranslatedForm("The original was kept: %1", {FullName(input)}));
        return ExitCode::Ok;
    }
    // A failed wipe ends with a file error although the output is already in place.
    return original->Wipe(console, *placed) ? ExitCode::Ok : ExitCode::UnknownFileError;
}

ExitCode DeliverKeyFile(Console& console, const std::string& wanted, const MakeInto& make,
                        const AddToKeyFile& addTo, KeyFileReaders readers) {
    PrivateFolder folder(console, ".");
    const fs::path out = folder.File("out");
    make(out);
    fs::path written = wanted;
    // When `addTo` did the work, `out` is neither opened up nor placed: it stays in the private
    // folder and is wiped there.
    if (!addTo || !addTo(out, wanted)) {
        if (readers == KeyFileReaders::Others) {
            OpenToOthers(out);
        }
        const auto placed = PlaceOutput(console, out, wanted);
        if (!placed) {
            throw PgpFailure(ExitCode::KeyRingExtract, "");
        }
        written = *placed;
    }
    console.Say(TranslatedForm("Key extracted to file '%1'.", {FullName(written)}));
    return ExitCode::Ok;
}

}  // namespace tarn::pgp
