/*
 * Fills in the key dialogs, presses their buttons and checks the command line handed to a
 * recording starter, along with the messages shown and the windows left open. Dialogs are opened
 * by name or through the panel, Form5; the button named Decrypt accepts and Command2 cancels.
 * Within a test the dialogs share one context, so settings, hidden dialogs and recorded starts
 * carry over from one step to the next. Several tests depend on that, and others clear the records
 * between steps.
 */
#include "ui/key_dialogs.h"

#include <QPointer>

#include "messages/messages.h"
#include "support/window_flow.h"

namespace tarn {
namespace {

using testing::Click;
using testing::Find;
using testing::Opened;
using testing::OpenWindow;
using testing::ShowByName;
using testing::Tick;
using testing::Type;

struct Typed {
    const char* box;
    const char* text;
};

// One row of the table below. The name only labels a failure, a box not listed in typed stays
// empty, and expected is compared whole, spaces included.
struct OkCase {
    const char* name;
    const char* dialog;
    const char* title;
    std::vector<Typed> typed;
    const char* expected;
};

class KeyDialogsTest : public testing::WindowTest {
  protected:
    // Joins the text with the working directory, so one comparison checks both what is run and
    // where.
    CommandLine InOwnFolder(const std::string& text) const { return {text, own.path().string()}; }
};

TEST_F(KeyDialogsTest, OkStartsTheCommandInTheOwnFolderAndCloses) {
    // An empty box still leaves its separating space: two empty boxes give "-KR" and two spaces,
    // three give "-KX" and three. The own ID is the exception, as "-u" and its value appear only
    // when Text2 is filled. A user ID of two words is passed on unquoted.
    const OkCase cases[] = {
        {"remove",
         "Okluc",
         "Remove a Key from KeyRing",
         {{"Text1", "Bob"}, {"Text2", "pubring.pgp"}},
         "SRUN.BAT -KR Bob pubring.pgp"},
        {"remove empty", "Okluc", "Remove a Key from KeyRing", {}, "SRUN.BAT -KR  "},
        {"edit",
         "Zmeno",
         "Change Password or User ID",
         {{"Text1", "Bob"}, {"Text2", "ring.pgp"}},
         "SRUN.BAT -KE Bob ring.pgp"},
        {"edit empty", "Zmeno", "Change Password or User ID", {}, "SRUN.BAT -KE  "},
        {"view",
         "PZvazok",
         "View the Contents of a KeyRing",
         {{"Text1", "Bob"}, {"Text2", "ring.pgp"}},
         "SRUN.BAT -KV Bob ring.pgp"},
        {"view empty", "PZvazok", "View the Contents of a KeyRing", {}, "SRUN.BAT -KV  "},
        {"remove signature, two-word user ID",
         "OSKluc",
         "Remove User's Signature on a KeyRing",
         {{"Text1", "Ann Lee"}, {"Text2", "ring.pgp"}},
         "SRUN.BAT -KRS Ann Lee ring.pgp"},
        {"remove signature empty",
         "OSKluc",
         "Remove User's Signature on a KeyRing",
         {},
         "SRUN.BAT -KRS  "},
        {"sign without own ID",
         "PodpisK",
         "Sign Someone's Public Key",
         {{"Text1", "Bob"}},
         "SRUN.BAT -KS Bob "},
        {"sign with own ID",
         "PodpisK",
         "Sign Someone's Public Key",
         {{"Text1", "Bob"}, {"Text2", "Ann"}, {"Text3", "ring.pgp"}},
         "SRUN.BAT -KS Bob -u Ann ring.pgp"},
        {"sign empty", "PodpisK", "Sign Someone's Public Key", {}, "SRUN.BAT -KS  "},
        {"extract without Ascii",
         "Kkluc",
         "Extract a Key to a File",
         {{"Text1", "Bob"}, {"Text2", "BOB.ASC"}, {"Text3", "ring.pgp"}},
         "SRUN.BAT -KX Bob BOB.ASC ring.pgp"},
        {"extract empty", "Kkluc", "Extract a Key to a File", {}, "SRUN.BAT -KX   "},
    };
    for (const OkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The starter is shared by all the cases, and the comparison below expects exactly one
        // start.
        starter.started.clear();
        QWidget& dialog = ShowByName(context, c.dialog);
        EXPECT_EQ(dialog.windowTitle(), c.title);
        for (const Typed& typed : c.typed) {
            Type(dialog, typed.box, QString::fromLatin1(typed.text));
        }
        Click(dialog, "Decrypt");
        EXPECT_EQ(starter.started, std::vector<CommandLine>{InOwnFolder(c.expected)});
        EXPECT_EQ(OpenWindow(context, c.dialog), nullptr);
        // Accepting does not bring the panel back, whereas cancelling does, as a later test
        // checks.
        EXPECT_EQ(OpenWindow(context, "Form5"), nullptr);
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(KeyDialogsTest, ExtractTicksAsciiFromTheSettingsForThisRunOnly) {
    context.settings.xascii = "True";
    QWidget* dialog = &ShowByName(context, "Kkluc");
    EXPECT_TRUE(Find<QCheckBox>(*dialog, "Check1").isChecked());
    Type(*dialog, "Text1", "Bob");
    Type(*dialog, "Text2", "BOB.ASC");
    Click(*dialog, "Decrypt");

    // The first run, with the box left ticked, gives -KXA. This opening unticks it and gives -KX,
    // and the third must be ticked again, because the change was never written to the settings.
    dialog = &ShowByName(context, "Kkluc");
    EXPECT_TRUE(Find<QCheckBox>(*dialog, "Check1").isChecked());
    Type(*dialog, "Text1", "Bob");
    Type(*dialog, "Text2", "BOB.ASC");
    Tick(*dialog, "Check1", false);
    Click(*dialog, "Decrypt");

    dialog = &ShowByName(context, "Kkluc");
    EXPECT_TRUE(Find<QCheckBox>(*dialog, "Check1").isChecked());
    EXPECT_EQ(starter.started,
              (std::vector<CommandLine>{InOwnFolder("SRUN.BAT -KXA Bob BOB.ASC "),
                                        InOwnFolder("SRUN.BAT -KX Bob BOB.ASC ")}));

    context.settings.xascii = "Fals";
    // The third dialog is still open and was built under the old setting, so it is cancelled first
    // and the next opening reads the new value. Here a value other than "True" leaves the box
    // clear.
    Click(*dialog, "Command2");
    EXPECT_FALSE(Find<QCheckBox>(ShowByName(context, "Kkluc"), "Check1").isChecked());
}

TEST_F(KeyDialogsTest, AKeyFileNamedBareIsWrittenToTheHomeFolder) {
    testing::TempDir home;
    // This context is given a home folder as well. The command runs in the own folder, so a bare
    // file name would otherwise be written there.
    ui::AppContext run{own.path(), {starter, messages, desktop}, home.path()};
    QWidget& dialog = ShowByName(run, "Kkluc");
    Type(dialog, "Text1", "Alice");
    Type(dialog, "Text2", "alice-key");
    Click(dialog, "Decrypt");
    ASSERT_EQ(starter.started.size(), 1u);
    // Only the file name gains the home path; the user ID stays as typed, and the last space
    // belongs to the empty ring box.
    EXPECT_EQ(starter.started[0].text, "SRUN.BAT -KX Alice " + (home / "alice-key").string() + " ");
    EXPECT_EQ(starter.started[0].workingDirectory, own.path().string());
}

TEST_F(KeyDialogsTest, AFailedStartOrARefusalKeepsTheDialogWithItsTexts) {
    QWidget& dialog = ShowByName(context, "PodpisK");
    Type(dialog, "Text1", "Bob");
    Type(dialog, "Text3", "ring.pgp");
    // The starter now reports failure, which must show the file error and leave the same dialog
    // open for another try.
    starter.succeed = false;
    Click(dialog, "Decrypt");
    EXPECT_EQ(messages.shown, std::vector<Message>{messages::FileError()});
    EXPECT_EQ(OpenWindow(context, "PodpisK"), &dialog);

    // More user IDs than the launcher script passes on start nothing.
    starter.succeed = true;
    starter.started.clear();
    // The eight words in this one box, with -KS and ring.pgp, make ten arguments after the
    // script's name.
    Type(dialog, "Text1", "A B C D E F G H");
    Click(dialog, "Decrypt");
    EXPECT_TRUE(starter.started.empty());
    // The earlier file error is still in the list, so only the latest message is compared.
    EXPECT_EQ(messages.shown.back(), messages::TooManyWords());
    EXPECT_EQ(OpenWindow(context, "PodpisK"), &dialog);
    EXPECT_EQ(Find<QLineEdit>(dialog, "Text3").text(), "ring.pgp");
}

TEST_F(KeyDialogsTest, CancelBringsThePanelBackAndTheNextDialogStartsEmpty) {
    // Okluc is missing from this list because cancelling hides it instead of deleting it; the next
    // test covers that.
    for (const char* name : {"Zmeno", "PZvazok", "OSKluc", "PodpisK", "Kkluc"}) {
        SCOPED_TRACE(name);
        // QPointer turns null when its object is deleted, which tells a deleted dialog from one
        // that is merely hidden.
        QPointer<QWidget> dialog = &ShowByName(context, name);
        Type(*dialog, "Text1", "Bob");
        Click(*dialog, "Command2");
        EXPECT_NE(OpenWindow(context, "Form5"), nullptr);
        EXPECT_TRUE(dialog.isNull());
        EXPECT_EQ(Find<QLineEdit>(ShowByName(context, name), "Text1").text(), "");
        // Closes the panel so that the check in the next pass can only find one brought back by
        // that pass's own cancel.
        Opened(context, "Form5").close();
    }
    EXPECT_TRUE(starter.started.empty());
}

TEST_F(KeyDialogsTest, RemoveKeyHidesOnCancelAndKeepsItsTextsAndPlaceUntilOk) {
    QPointer<QWidget> dialog = &ShowByName(context, "Form5");
    Click(*dialog, "Command8");
    dialog = &Opened(context, "Okluc");
    EXPECT_EQ(Find<QPushButton>(*dialog, "Command2").text(), "&Zrusit");
    Type(*dialog, "Text1", "Bob");
    Type(*dialog, "Text2", "ring.pgp");
    dialog->move(dialog->pos() + QPoint(40, 30));
    // The place is read back after the move, so the later comparison uses where the window really
    // is and not where it was asked to go.
    const QPoint place = dialog->pos();

    Click(*dialog, "Command2");
    QWidget& panel = Opened(context, "Form5");
    // Fatal, since the next line uses the dialog. It must still exist and only be out of sight.
    ASSERT_FALSE(dialog.isNull());
    EXPECT_FALSE(dialog->isVisible());

    Click(panel, "Command8");
    // The same object must come back, not a new one filled with the old texts.
    EXPECT_EQ(&Opened(context, "Okluc"), dialog.data());
    EXPECT_EQ(dialog->pos(), place);
    EXPECT_EQ(Find<QLineEdit>(*dialog, "Text1").text(), "Bob");
    EXPECT_EQ(Find<QLineEdit>(*dialog, "Text2").text(), "ring.pgp");

    Click(*dialog, "Decrypt");
    EXPECT_EQ(starter.started, std::vector<CommandLine>{InOwnFolder("SRUN.BAT -KR Bob ring.pgp")});
    testing::Settle();
    // Accepting ends what cancelling kept: the dialog is deleted, and the opening after it starts
    // with an empty box.
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(OpenWindow(context, "Form5"), nullptr);
    EXPECT_EQ(Find<QLineEdit>(ShowByName(context, "Okluc"), "Text1").text(), "");
}

TEST_F(KeyDialogsTest, TrustEditorCaptionHoldsForOneOpeningOnly) {
    // Command11 and Command7 open the same dialog, Zmeno, and what differs here is the window
    // title.
    Click(ShowByName(context, "Form5"), "Command11");
    QWidget* dialog = &Opened(context, "Zmeno");
    EXPECT_EQ(dialog->windowTitle(), "Edit User Trust Parameters");

    Click(*dialog, "Command2");
    Click(Opened(context, "Form5"), "Command7");
    dialog = &Opened(context, "Zmeno");
    EXPECT_EQ(dialog->windowTitle(), "Change Password or User ID");

    // Asking for the trust editor while the dialog is open only brings it forward; the next
    // opening is the plain one again.
    Click(ShowByName(context, "Form5"), "Command11");
    EXPECT_EQ(&Opened(context, "Zmeno"), dialog);
    EXPECT_EQ(dialog->windowTitle(), "Change Password or User ID");
    Click(*dialog, "Command2");
    Click(Opened(context, "Form5"), "Command7");
    // If the request made while the dialog was open had been remembered, this opening would carry
    // the trust title.
    EXPECT_EQ(Opened(context, "Zmeno").windowTitle(), "Change Password or User ID");
}

TEST_F(KeyDialogsTest, OnlyTheViewDialogsCaptionsCanBeEdited) {
    for (const char* name : {"Okluc", "Zmeno", "PZvazok", "OSKluc", "PodpisK", "Kkluc"}) {
        SCOPED_TRACE(name);
        QWidget& dialog = ShowByName(context, name);
        // The comparison goes through string_view because comparing the two char pointers would
        // compare addresses, not letters.
        const bool editable = std::string_view(name) == "PZvazok";
        EXPECT_EQ(Find<QLineEdit>(dialog, "Text4").isReadOnly(), !editable);
        EXPECT_EQ(Find<QLineEdit>(dialog, "Text5").isReadOnly(), !editable);
    }
}

}  // namespace
}  // namespace tarn
