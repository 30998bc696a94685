// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/operation_table.h"

#include <algorithm>

#include "messages/translatable.h"
#include "platform/message_catalogue.h"
#include "tarn-pgp/operations/decrypt.h"
#include "tarn-pgp/operations/encrypt_and_sign.h"
#include "tarn-pgp/operations/key_adding.h"
#include "tarn-pgp/operations/key_editing.h"
#include "tarn-pgp/operations/key_extracting.h"
#include "tarn-pgp/operations/key_listing.h"
#include "tarn-pgp/output/private_folder.h"
#include "tarn-pgp/pgp2/pgp2.h"
#include "tarn-pgp/sq/sq.h"
#include "tarn-pgp/terminal/program_runner.h"

namespace tarn::pgp {

namespace {

ExitCode ShowHelp(Invocation& invocation) {
    invocation.console.Show(HelpText());
    return ExitCode::Ok;
}

}  // namespace

const std::vector<OperationRow>& OperationTable() {
    // Built on the first call and never changed afterwards, so references to it and the row
    // pointers from RowFor stay valid until the program ends. A handler receives the Invocation
    // but not its row: the two rows sharing EncryptFile are told apart through the command, not
    // through the table.
    static const std::vector<OperationRow> table = {
        {Operation::Encrypt, "-e[a][w][s] file userid...",
         "gpg --encrypt [--armor] [--sign] --recipient ID...; file.pgp or file.asc", EncryptFile},
        {Operation::Conventional, "-c[a][w][s] file",
         "gpg --symmetric [--armor] [--sign]; file.pgp or file.asc", EncryptFile},
        {Operation::Sign, "-s[b][a] file [-u userid]",
         "gpg --sign or --detach-sign; file.pgp, file.sig or file.asc", SignFile},
        {Operation::Decrypt, "[-d][-b][-m][-p] file",
         "gpg --decrypt (d: --unwrap; b: gpgsplit; m: the pager; p: the stored name), "
         "--verify for a .sig, --show-keys and --import for keys",
         DecryptFile},
        {Operation::KeyGenerate, "-kg", "gpg --full-generate-key", GenerateKey},
        {Operation::KeyCheck, "-kc [userid] [ring]", "gpg --check-signatures, --check-trustdb",
         CheckSignatures},
        {Operation::KeyEdit, "-ke userid [ring]",
         "gpg --edit-key FPR trust; for one's own key --quick-add-uid, --quick-set-primary-uid, "
         "--passwd",
         EditKey},
        {Operation::KeyRemove, "-kr userid [ring]",
         "gpg --delete-secret-and-public-key FPR; with a ring --delete-keys", RemoveKey},
        {Operation::KeyView, "-kv[v] [userid] [ring]", "gpg --list-keys (--list-sigs)", ViewKeys},
        {Operation::KeyRemoveSignatures, "-krs userid [ring]",
         "gpg --edit-key FPR 'uid *' delsig save", RemoveSignatures},
        {Operation::KeySign, "-ks userid [-u own-userid] [ring]",
         "gpg [--local-user ID] --sign-key FPR", SignKey},
        {Operation::KeyExtract, "-kx[a] userid keyfile [ring]",
         "gpg --export [--armor] FPR; keyfile.pgp or keyfile.asc", ExtractKey},
        {Operation::KeyAdd, "-ka keyfile [ring]", "gpg --import; into a ring with keep-ownertrust",
         AddKeys},
        {Operation::Help, "--help", Translatable("this text"), ShowHelp},
    };
    return table;
}

const OperationRow* RowFor(Operation operation) {
    // This must stay a reference: with a copy, the pointer returned below would point into a
    // vector destroyed on return.
    const auto& table = OperationTable();
    const auto row = std::find_if(table.begin(), table.end(),
                                  [&](const OperationRow& r) { return r.operation == operation; });
    // An operation without a row gives null, which RunPgpWords reports as one it cannot carry out.
    return row == table.end() ? nullptr : &*row;
}

// The list of operations is generated from the table that also picks the handlers, so a new row
// shows up in the help by itself. The text around it is written by hand and has to be kept in step
// with what the operations do.
std::string HelpText() {
    // TRANSLATORS: keep the lines at most 88 columns wide, and the words of the command line
    // (+VERBOSE=0, +nomanual, .pgp, gpg's options) as they are.
    std::string text = Translated(
        "Usage: tarn-pgp [+VERBOSE=0] [+nomanual] options files/user IDs\n"
        "PGP 2.x command lines, carried out by GnuPG (gpg). Option letters may be combined and\n"
        "written in either case. A ring is a key ring file in the current folder ('.pgp' is\n"
        "tried); without one, GnuPG's own key ring is used. Pass phrases are asked by gpg.\n\n");
    // The rows are gpg's own words, but for the one of --help.
    for (const OperationRow& row : OperationTable()) {
        // Each row takes two lines, the PGP words indented by two spaces and the gpg side by six.
        // The second goes through translation when the help is built, not when the table is, so
        // the table can keep the plain English.
        text += "  " + std::string(row.pgpWords) + "\n      " + TranslatedText(row.gnupg) + "\n";
    }
    text += Translated(
        "\nOutput names: .pgp, .asc or .sig is added to the file name (it replaces one of those\n"
        "endings); decrypting takes that ending away. Decrypting reads the file named; only\n"
        "when it does not exist are name.asc, name.pgp and name.sig tried, and the one read\n"
        "is named first. A file name '-' (or one starting with '-') is a file, never input.\n"
        "A stored name (p) that begins with '.' is used only when the user says so.\n"
        "Names, user IDs and whatever gpg writes are shown with control characters escaped\n"
        "(\\n, \\e, ...). gpg writes into a private folder beside the file; the result and\n"
        "its folder are on the disk before the original is wiped (w) or a file is replaced.\n"
        "gpg ends when tarn-pgp ends, and a private folder left by a run that was killed is\n"
        "wiped by the next run in that folder. Exit codes are PGP's.\n");
    text += OldDataHelp();
    text += NewerDataHelp();
    return text;
}

// The words are parsed, the operation's row is looked up, gpg is set up and the row's handler
// runs; each step that fails returns its exit code as an int. Only PgpFailure is turned into a
// code here, so any other exception passes on to the caller.
int RunPgpWords(const std::vector<std::string>& words, Console& console) {
    const ParseResult parsed = ParsePgpWords(words);
    // Unreadable words end the run before the left-over folders are touched or a handler is
    // started.
    if (!parsed.command) {
        console.Say(parsed.error);
        return static_cast<int>(ExitCode::BadArguments);
    }
    const PgpCommand& command = *parsed.command;
    const OperationRow* row = RowFor(command.operation);
    if (!row) {
        console.Say(Translatable("pgp: tarn-pgp cannot carry out this operation."));
        return static_cast<int>(ExitCode::BadArguments);
    }
    // A screen reader reads the console, not the desktop's pass-phrase window.
    const Gpg gpg(command.quiet,
                  ScreenReaderListens() ? PassPhrasePrompt::Console : PassPhrasePrompt::Pinentry);
    // The Invocation holds references, not copies: to the command inside `parsed`, to the caller's
    // console and to the local `gpg`. They all outlive the handler's call, but a handler must not
    // keep the Invocation, or anything referring to it, after it returns.
    Invocation invocation{command, console, gpg};
    try {
        // Inside the try block, so that a PgpFailure from the wiping also becomes an exit code. It
        // comes before the handler, so folders left in the current folder are dealt with before
        // this run starts its own work, and it happens for every operation, help included.
        WipeLeftFolders(console, ".");
        return static_cast<int>(row->handler(invocation));
    } catch (const PgpFailure& failure) {
        // Some failures carry a code and no words, such as the one ArgumentOrAnswer throws when
        // the user gives no answer. Saying their empty text would add nothing, so only the code
        // goes back, and main may still print its own line for it.
        if (*failure.what() != '\0') {
            console.Say(failure.what());
        }
        return static_cast<int>(failure.code());
    }
}

}  // namespace tarn::pgp
