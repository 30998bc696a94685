// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/key_dialogs.h"

#include <QPointer>

#include "messages/messages.h"
#include "support/window_flow.h"

namespace tarn {
namespace {

using testing::Click;
using testing::Find;
using testing::kCancel;
using testing::kOk;
using testing::Opened;
using testing::OpenWindow;
using testing::ShowAndWait;
using testing::Tick;
using testing::Type;
using ui::WindowId;
namespace key_dialog = testing::key_dialog;
namespace sign_key = testing::sign_key;
namespace extract_key = testing::extract_key;

struct Typed {
    const char* box;
    const char* text;
};

// One dialog to open, the texts to type into it and the exact command that OK must start. Boxes
// not named in typed stay empty.
struct OkCase {
    const char* name;
    WindowId dialog;
    const char* title;
    std::vector<Typed> typed;
    const char* expected;
};

class KeyDialogsTest : public testing::WindowTest {
  protected:
    // The command as the starter should record it, with the own folder as its working directory.
    CommandLine InOwnFolder(const std::string& text) const { return {text, own.path().string()}; }
};

TEST_F(KeyDialogsTest, OkStartsTheCommandInTheOwnFolderAndCloses) {
    // An empty box still leaves its separating space: -KR with nothing typed ends in two spaces,
    // and -KX, which has three boxes, in three. The own user ID differs, as it adds "-u Ann" when
    // filled and nothing at all when empty. A user ID of two words is passed on without quotes.
    const OkCase cases[] = {
        {"remove",
         WindowId::RemoveKey,
         "Remove a Key from KeyRing",
         {{key_dialog::kUserId, "Bob"}, {key_dialog::kKeyRing, "pubring.pgp"}},
         "SRUN.BAT -KR Bob pubring.pgp"},
        {"remove empty", WindowId::RemoveKey, "Remove a Key from KeyRing", {}, "SRUN.BAT -KR  "},
        {"edit",
         WindowId::EditKey,
         "Change Password or User ID",
         {{key_dialog::kUserId, "Bob"}, {key_dialog::kKeyRing, "ring.pgp"}},
         "SRUN.BAT -KE Bob ring.pgp"},
        {"edit empty", WindowId::EditKey, "Change Password or User ID", {}, "SRUN.BAT -KE  "},
        {"view",
         WindowId::ViewKeys,
         "View the Contents of a KeyRing",
         {{key_dialog::kUserId, "Bob"}, {key_dialog::kKeyRing, "ring.pgp"}},
         "SRUN.BAT -KV Bob ring.pgp"},
        {"view empty", WindowId::ViewKeys, "View the Contents of a KeyRing", {}, "SRUN.BAT -KV  "},
        {"remove signature, two-word user ID",
         WindowId::RemoveSignature,
         "Remove User's Signature on a KeyRing",
         {{key_dialog::kUserId, "Ann Lee"}, {key_dialog::kKeyRing, "ring.pgp"}},
         "SRUN.BAT -KRS Ann Lee ring.pgp"},
        {"remove signature empty",
         WindowId::RemoveSignature,
         "Remove User's Signature on a KeyRing",
         {},
         "SRUN.BAT -KRS  "},
        {"sign without own ID",
         WindowId::SignKey,
         "Sign Someone's Public Key",
         {{key_dialog::kUserId, "Bob"}},
         "SRUN.BAT -KS Bob "},
        {"sign with own ID",
         WindowId::SignKey,
         "Sign Someone's Public Key",
         {{key_dialog::kUserId, "Bob"},
          {sign_key::kOwnUserId, "Ann"},
          {sign_key::kKeyRing, "ring.pgp"}},
         "SRUN.BAT -KS Bob -u Ann ring.pgp"},
        {"sign empty", WindowId::SignKey, "Sign Someone's Public Key", {}, "SRUN.BAT -KS  "},
        {"extract without Ascii",
         WindowId::ExtractKey,
         "Extract a Key to a File",
         {{key_dialog::kUserId, "Bob"},
          {extract_key::kKeyFile, "BOB.ASC"},
          {extract_key::kKeyRing, "ring.pgp"}},
         "SRUN.BAT -KX Bob BOB.ASC ring.pgp"},
        {"extract empty", WindowId::ExtractKey, "Extract a Key to a File", {}, "SRUN.BAT -KX   "},
    };
    for (const OkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round compares the whole list of starts, so those of the round before must go
        // first.
        starter.started.clear();
        QWidget& dialog = ShowAndWait(context, c.dialog);
        EXPECT_EQ(dialog.windowTitle(), c.title);
        for (const Typed& typed : c.typed) {
            Type(dialog, typed.box, QString::fromLatin1(typed.text));
        }
        Click(dialog, kOk);
        EXPECT_EQ(starter.started, std::vector<CommandLine>{InOwnFolder(c.expected)});
        EXPECT_TRUE(testing::Closes(dialog));
        EXPECT_EQ(OpenWindow(context, c.dialog), nullptr);
        // After OK the key panel stays away; it comes back only after Cancel, as a later test
        // shows.
        EXPECT_EQ(OpenWindow(context, WindowId::KeyPanel), nullptr);
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(KeyDialogsTest, ExtractTicksAsciiFromTheSettingsForThisRunOnly) {
    // With this setting the box starts ticked, and the tick turns -KX into -KXA in the command.
    context.settings.xascii = "True";
    QWidget* dialog = &ShowAndWait(context, WindowId::ExtractKey);
    EXPECT_TRUE(Find<QCheckBox>(*dialog, key_dialog::kAscii).isChecked());
    Type(*dialog, key_dialog::kUserId, "Bob");
    Type(*dialog, extract_key::kKeyFile, "BOB.ASC");
    Click(*dialog, kOk);
    EXPECT_TRUE(testing::Closes(*dialog));

    dialog = &ShowAndWait(context, WindowId::ExtractKey);
    EXPECT_TRUE(Find<QCheckBox>(*dialog, key_dialog::kAscii).isChecked());
    Type(*dialog, key_dialog::kUserId, "Bob");
    Type(*dialog, extract_key::kKeyFile, "BOB.ASC");
    // Unticks the box for this run. The next opening is ticked again, so the dialog does not write
    // the choice back to the settings.
    Tick(*dialog, key_dialog::kAscii, false);
    Click(*dialog, kOk);
    EXPECT_TRUE(testing::Closes(*dialog));

    dialog = &ShowAndWait(context, WindowId::ExtractKey);
    EXPECT_TRUE(Find<QCheckBox>(*dialog, key_dialog::kAscii).isChecked());
    // The starts were never cleared, so the list holds both runs in order: the first with the
    // tick, the second without.
    EXPECT_EQ(starter.started,
              (std::vector<CommandLine>{InOwnFolder("SRUN.BAT -KXA Bob BOB.ASC "),
                                        InOwnFolder("SRUN.BAT -KX Bob BOB.ASC ")}));

    // The setting changes while a dialog is open, so that one is cancelled and the check is made
    // on a dialog opened afterwards.
    context.settings.xascii = "Fals";
    Click(*dialog, kCancel);
    EXPECT_TRUE(testing::Closes(*dialog));
    EXPECT_FALSE(Find<QCheckBox>(ShowAndWait(context, WindowId::ExtractKey), key_dialog::kAscii)
                     .isChecked());
}

TEST_F(KeyDialogsTest, AKeyFileNamedBareIsWrittenToTheHomeFolder) {
    testing::TempDir home;
    // A context with a home folder of its own. The shared context used by the other tests leaves
    // BOB.ASC as typed in the command.
    ui::AppContext run{own.path(), {starter, messages, desktop}, home.path()};
    QWidget& dialog = ShowAndWait(run, WindowId::ExtractKey);
    Type(dialog, key_dialog::kUserId, "Alice");
    Type(dialog, extract_key::kKeyFile, "alice-key");
    Click(dialog, kOk);
    ASSERT_EQ(starter.started.size(), 1u);
    // The command still starts in the own folder, so a bare name would put the key there. The
    // dialog therefore writes the full path below home into the command.
    EXPECT_EQ(starter.started[0].text, "SRUN.BAT -KX Alice " + (home / "alice-key").string() + " ");
    EXPECT_EQ(starter.started[0].workingDirectory, own.path().string());
}

// Goes through two ways for OK to fail on one and the same dialog: first the start itself fails,
// then the input is refused before a start is tried.
TEST_F(KeyDialogsTest, AFailedStartOrARefusalKeepsTheDialogWithItsTexts) {
    QWidget& dialog = ShowAndWait(context, WindowId::SignKey);
    Type(dialog, key_dialog::kUserId, "Bob");
    Type(dialog, sign_key::kKeyRing, "ring.pgp");
    starter.succeed = false;
    Click(dialog, kOk);
    EXPECT_EQ(messages.shown, std::vector<Message>{messages::FileError()});
    EXPECT_EQ(OpenWindow(context, WindowId::SignKey), &dialog);

    // More user IDs than the launcher script passes on start nothing.
    starter.succeed = true;
    // The failed attempt may be on record too, so the list is emptied before the check that
    // nothing was started.
    starter.started.clear();
    // Eight words in the user ID box, together with the key ring still typed from before, are more
    // than can be passed on.
    Type(dialog, key_dialog::kUserId, "A B C D E F G H");
    Click(dialog, kOk);
    EXPECT_TRUE(starter.started.empty());
    EXPECT_EQ(messages.shown.back(), messages::TooManyWords());
    EXPECT_EQ(OpenWindow(context, WindowId::SignKey), &dialog);
    EXPECT_EQ(Find<QLineEdit>(dialog, sign_key::kKeyRing).text(), "ring.pgp");
}

TEST_F(KeyDialogsTest, CancelBringsThePanelBackAndTheNextDialogStartsEmpty) {
    // RemoveKey is left out because its Cancel hides the dialog and keeps the texts; the next test
    // covers it.
    for (const WindowId window : {WindowId::EditKey, WindowId::ViewKeys, WindowId::RemoveSignature,
                                  WindowId::SignKey, WindowId::ExtractKey}) {
        SCOPED_TRACE(testing::ObjectName(window));
        // A QPointer, because Cancel destroys the dialog and the wait below has to notice that.
        QPointer<QWidget> dialog = &ShowAndWait(context, window);
        Type(*dialog, key_dialog::kUserId, "Bob");
        Click(*dialog, kCancel);
        EXPECT_NE(OpenWindow(context, WindowId::KeyPanel), nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, testing::kWaitMs));
        EXPECT_EQ(Find<QLineEdit>(ShowAndWait(context, window), key_dialog::kUserId).text(), "");
        // Closes the panel that Cancel brought back, so each round has to bring up a panel of its
        // own.
        Opened(context, WindowId::KeyPanel).close();
    }
    EXPECT_TRUE(starter.started.empty());
}

TEST_F(KeyDialogsTest, RemoveKeyHidesOnCancelAndKeepsItsTextsAndPlaceUntilOk) {
    QPointer<QWidget> dialog = &ShowAndWait(context, WindowId::KeyPanel);
    Click(*dialog, testing::key_panel::kRemoveKey);
    dialog = &Opened(context, WindowId::RemoveKey);
    EXPECT_EQ(Find<QPushButton>(*dialog, kCancel).text(), "&Zrusit");
    Type(*dialog, key_dialog::kUserId, "Bob");
    Type(*dialog, key_dialog::kKeyRing, "ring.pgp");
    dialog->move(dialog->pos() + QPoint(40, 30));
    // The position is read back after the move instead of computed, so the later comparison uses
    // the place the window really got.
    const QPoint place = dialog->pos();

    Click(*dialog, kCancel);
    QWidget& panel = Opened(context, WindowId::KeyPanel);
    // Cancel must hide the dialog without destroying it, since the texts and the place live in the
    // widget itself.
    ASSERT_FALSE(dialog.isNull());
    EXPECT_FALSE(dialog->isVisible());

    Click(panel, testing::key_panel::kRemoveKey);
    EXPECT_TRUE(testing::Closes(panel));
    // The same object comes back and not a new dialog filled with the old values.
    EXPECT_EQ(&Opened(context, WindowId::RemoveKey), dialog.data());
    EXPECT_EQ(dialog->pos(), place);
    EXPECT_EQ(Find<QLineEdit>(*dialog, key_dialog::kUserId).text(), "Bob");
    EXPECT_EQ(Find<QLineEdit>(*dialog, key_dialog::kKeyRing).text(), "ring.pgp");

    Click(*dialog, kOk);
    EXPECT_EQ(starter.started, std::vector<CommandLine>{InOwnFolder("SRUN.BAT -KR Bob ring.pgp")});
    // OK, unlike Cancel, destroys the dialog, so the one opened next starts with an empty user ID.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, testing::kWaitMs));
    EXPECT_EQ(OpenWindow(context, WindowId::KeyPanel), nullptr);
    EXPECT_EQ(
        Find<QLineEdit>(ShowAndWait(context, WindowId::RemoveKey), key_dialog::kUserId).text(), "");
}

TEST_F(KeyDialogsTest, TrustEditorCaptionHoldsForOneOpeningOnly) {
    // Edit Trust and Edit Key both lead to WindowId::EditKey; the button pressed decides the title
    // of a newly opened dialog.
    Click(ShowAndWait(context, WindowId::KeyPanel), testing::key_panel::kEditTrust);
    QWidget* dialog = &Opened(context, WindowId::EditKey);
    EXPECT_EQ(dialog->windowTitle(), "Edit User Trust Parameters");

    Click(*dialog, kCancel);
    Click(Opened(context, WindowId::KeyPanel), testing::key_panel::kEditKey);
    dialog = &Opened(context, WindowId::EditKey);
    EXPECT_EQ(dialog->windowTitle(), "Change Password or User ID");

    // Asking for the trust editor while the dialog is open only brings it forward; the next
    // opening is the plain one again.
    Click(ShowAndWait(context, WindowId::KeyPanel), testing::key_panel::kEditTrust);
    // The pointer is the same, so no second dialog was made and the open one keeps its plain
    // title.
    EXPECT_EQ(&Opened(context, WindowId::EditKey), dialog);
    EXPECT_EQ(dialog->windowTitle(), "Change Password or User ID");
    Click(*dialog, kCancel);
    // Checks that the trust request made while the dialog was open is not kept for the next
    // opening.
    Click(Opened(context, WindowId::KeyPanel), testing::key_panel::kEditKey);
    EXPECT_EQ(Opened(context, WindowId::EditKey).windowTitle(), "Change Password or User ID");
}

TEST_F(KeyDialogsTest, OnlyTheViewDialogsCaptionsCanBeEdited) {
    for (const WindowId window :
         {WindowId::RemoveKey, WindowId::EditKey, WindowId::ViewKeys, WindowId::RemoveSignature,
          WindowId::SignKey, WindowId::ExtractKey}) {
        SCOPED_TRACE(testing::ObjectName(window));
        QWidget& dialog = ShowAndWait(context, window);
        const bool editable = window == WindowId::ViewKeys;
        // The captions are line edits too, so being read-only is what separates them from input
        // boxes. In ViewKeys alone both can be changed.
        EXPECT_EQ(Find<QLineEdit>(dialog, key_dialog::kFirstCaption).isReadOnly(), !editable);
        EXPECT_EQ(Find<QLineEdit>(dialog, key_dialog::kSecondCaption).isReadOnly(), !editable);
    }
}

}  // namespace
}  // namespace tarn
