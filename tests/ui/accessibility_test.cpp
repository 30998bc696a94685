// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader and a keyboard user meet in every window: each control's accessible
// role and name, captions as labels of their boxes, decorations left out, Tab in reading order,
// the focus on the first box at opening and back on the box a message is about.
#include "ui/accessibility.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QCheckBox>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "invocation/launcher_script.h"
#include "messages/messages.h"
#include "support/languages.h"
#include "support/window_flow.h"
#include "ui/window_table.h"
#include "ui/windows/main_window.h"

namespace tarn {
namespace {

using testing::Find;
using testing::kCancel;
using testing::kDriveList;
using testing::kFileList;
using testing::kFolderList;
using testing::kOk;
using testing::ShowAndWait;
using ui::WindowId;
namespace about = testing::about;
namespace add_key = testing::add_key;
namespace browse = testing::browse;
namespace decrypt = testing::decrypt;
namespace encrypt = testing::encrypt;
namespace key_dialog = testing::key_dialog;
namespace key_panel = testing::key_panel;
namespace settings = testing::settings;
namespace sign = testing::sign;
namespace wipe = testing::wipe;

// One control as assistive technology presents it.
struct Presented {
    // Object name by which Find looks the widget up inside its window.
    const char* control;
    QAccessible::Role role;
    // Compared whole with the accessible name after fromLatin1, so it must be plain Latin-1, and
    // case, colons and blanks count.
    const char* name;
    const char* labels = nullptr;  // for a caption: the box it names
};

// Short names for the roles in the table. kLabel does more than shorten: an entry with that role
// is also checked to be read-only and out of the focus's reach.
constexpr auto kText = QAccessible::EditableText;
constexpr auto kLabel = QAccessible::StaticText;
constexpr auto kCheck = QAccessible::CheckBox;
constexpr auto kButton = QAccessible::Button;

// Puts the file chooser's five entries in front of a window's own. The caption is expected to keep
// its colon ("File Name:") while the box it labels is named without it ("File Name"). The order of
// the result carries no meaning, as the test looks up each entry by its object name.
std::vector<Presented> WithChooser(const char* caption, const char* nameBox,
                                   std::vector<Presented> rest) {
    std::vector<Presented> all = {
        {caption, kLabel, "File Name:", nameBox},      {nameBox, kText, "File Name"},
        {kFileList, QAccessible::List, "Files"},       {kFolderList, QAccessible::Tree, "Folders"},
        {kDriveList, QAccessible::ComboBox, "Drives"},
    };
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
}

// Pairs the captions by position with the key dialogs' caption and box names, then adds the two
// buttons. {"User ID :", "(Key Ring) :"} gives kFirstCaption labelling kUserId, kSecondCaption
// labelling kSecondBox, then OK and the cancel button: four entries. Pass at most three captions,
// since more would index past the arrays. The boxes get no entries of their own; their names are
// checked by the pass over reachable controls.
std::vector<Presented> KeyBoxes(std::vector<const char*> captions, const char* cancel) {
    // Runs parallel to kCaptions: the same index must mean a caption and the box it labels.
    static const char* const kBoxes[] = {key_dialog::kUserId, key_dialog::kSecondBox,
                                         key_dialog::kThirdBox};
    static const char* const kCaptions[] = {key_dialog::kFirstCaption, key_dialog::kSecondCaption,
                                            key_dialog::kThirdCaption};
    std::vector<Presented> all;
    for (std::size_t i = 0; i < captions.size(); ++i) {
        all.push_back({kCaptions[i], kLabel, captions[i], kBoxes[i]});
    }
    all.push_back({kOk, kButton, "OK"});
    // The text is a parameter because the dialogs do not agree on it: the one that removes a key
    // says "Zrusit".
    all.push_back({kCancel, kButton, cancel});
    return all;
}

struct WindowCase {
    WindowId window;
    // Expected accessible name of the window itself, compared exactly: the blank that ends
    // "Encrypt a File " is part of it.
    const char* title;
    QAccessible::Role role;
    std::vector<Presented> controls;
    std::vector<const char*> hidden = {};  // decorations a screen reader never meets
};

// Built on the first call and kept for the whole run, so callers may hold references into it. A
// new window needs an entry here to have its roles and names checked, whereas the Tab and Alt
// letter tests go through ui::WindowTable() instead.
const std::vector<WindowCase>& WindowCases() {
    static const std::vector<WindowCase> cases = {
        {WindowId::Encrypt, "Encrypt a File ", QAccessible::Dialog,
         WithChooser(encrypt::kFileNameCaption, encrypt::kFileName,
                     {{encrypt::kAscii, kCheck, "ASCII Output"},
                      {encrypt::kWipe, kCheck, "Wipe Out the Original"},
                      {encrypt::kSign, kCheck, "Sign the Output"},
                      {encrypt::kIdea, kCheck, "Idea (TM) Encryption"},
                      {encrypt::kUserIdsCaption, kLabel, "User(s) ID", encrypt::kUserIds},
                      {encrypt::kUserIds, kText, "User(s) ID"},
                      {kOk, kButton, "OK"},
                      {kCancel, kButton, "Cancel"}})},
        {WindowId::Decrypt, "Decrypt a File", QAccessible::Dialog,
         WithChooser(decrypt::kFileNameCaption, decrypt::kFileName,
                     {{decrypt::kIntact, kCheck, "Leave Signature Intact"},
                      {decrypt::kSeparate, kCheck, "Separate Signature and Store it"},
                      {decrypt::kView, kCheck, "View on Screen"},
                      {decrypt::kOriginalName, kCheck, "Save to Original File Name"},
                      {kOk, kButton, "OK"},
                      {kCancel, kButton, "Cancel"}})},
        {WindowId::Sign, "Sign a File", QAccessible::Dialog,
         WithChooser(sign::kFileNameCaption, sign::kFileName,
                     {{sign::kSeparate, kCheck, "Separate Signature from Message"},
                      {kOk, kButton, "OK"},
                      {kCancel, kButton, "Cancel"}})},
        {WindowId::Wipe, "Wipe Out a File", QAccessible::Dialog,
         WithChooser(wipe::kFileNameCaption, wipe::kFileName,
                     {{kOk, kButton, "OK"}, {kCancel, kButton, "Cancel"}})},
        {WindowId::AddKey, "Add a Key to a KeyRing", QAccessible::Dialog,
         WithChooser(add_key::kFileNameCaption, add_key::kFileName,
                     {{add_key::kKeyRingCaption, kLabel, "(Key Ring) :", add_key::kKeyRing},
                      {add_key::kKeyRing, kText, "(Key Ring)"},
                      {kOk, kButton, "OK"},
                      {kCancel, kButton, "Cancel"}})},
        {WindowId::Browse, "Path to PGP.EXE", QAccessible::Dialog,
         WithChooser(browse::kFileNameCaption, browse::kFileName,
                     {{kOk, kButton, "OK"}, {browse::kCancel, kButton, "Cancel"}})},
        {WindowId::Settings,
         "Settings",
         QAccessible::Dialog,
         {{settings::kPathFrame, QAccessible::Grouping, "Path to PGP.EXE"},
          {settings::kPath, kText, "Path to PGP.EXE"},
          {settings::kBrowse, kButton, "Browse ..."},
          {settings::kAscii, kCheck, "ASCII Output"},
          {settings::kIdea, kCheck, "Idea (TM) encryption"},
          {settings::kSeparateAndStore, kCheck, "Separate Signature and Store it"},
          {settings::kSeparate, kCheck, "Separate Signature"},
          {settings::kExtractAscii, kCheck, "ASCII Output"},
          {kOk, kButton, "OK"},
          {settings::kCancel, kButton, "Cancel"}}},
        {WindowId::KeyPanel,
         "Key Management",
         QAccessible::Window,
         {{key_panel::kGenerate, kButton, "Generate New Key"},
          {key_panel::kAddKey, kButton, "Add Key"},
          {key_panel::kEditKey, kButton, "Change UserID or Password"},
          {key_panel::kCheckSignatures, kButton, "Check Signatures"},
          {key_panel::kEditTrust, kButton, "Edit User Trust Parameters"},
          {key_panel::kClose, kButton, "Close"}},
         {key_panel::kPicture}},
        {WindowId::RemoveKey, "Remove a Key from KeyRing", QAccessible::Dialog,
         KeyBoxes({"User ID :", "(Key Ring) :"}, "Zrusit")},
        {WindowId::EditKey, "Change Password or User ID", QAccessible::Dialog,
         KeyBoxes({"User ID :", "(Key Ring) :"}, "Cancel")},
        {WindowId::ViewKeys, "View the Contents of a KeyRing", QAccessible::Dialog,
         KeyBoxes({"(User ID) :", "(Key Ring) :"}, "Cancel")},
        {WindowId::RemoveSignature, "Remove User's Signature on a KeyRing", QAccessible::Dialog,
         KeyBoxes({"User ID :", "(Key Ring) :"}, "Cancel")},
        {WindowId::SignKey, "Sign Someone's Public Key", QAccessible::Dialog,
         KeyBoxes({"His/Her User ID :", "(Your User ID) :", "(Key Ring) :"}, "Cancel")},
        {WindowId::ExtractKey, "Extract a Key to a File", QAccessible::Dialog,
         KeyBoxes({"User ID :", "(Key File) :", "(Key Ring) :"}, "Cancel")},
        // A dialog, so that a screen reader reads its text as it opens.
        {WindowId::About,
         "About Tarn ...",
         QAccessible::Dialog,
         {{about::kTitle, kLabel, "Tarn 1.2 for Windows 95"},
          {about::kOpenPadlock, QAccessible::Graphic, "Open padlock"},
          {about::kClosedPadlock, QAccessible::Graphic, "Closed padlock"},
          {about::kClose, kButton, "Close"}},
         {about::kRule}},
    };
    return cases;
}

// Gives the accessible interface of an object that must have one. ADD_FAILURE records the failure
// but does not leave the function, and a reference cannot be null, so the throw is what ends the
// test. Qt owns the interface; callers must not delete it.
QAccessibleInterface& InterfaceOf(QObject& object) {
    QAccessibleInterface* found = QAccessible::queryAccessibleInterface(&object);
    if (found == nullptr) {
        ADD_FAILURE() << "no accessible interface for " << object.objectName().toStdString();
        throw std::runtime_error("no interface");
    }
    return *found;
}

// Every object a screen reader can reach from the window, walking down the tree.
void Reachable(QAccessibleInterface& node, std::set<QObject*>& found) {
    // Children that have no QObject behind them are neither recorded nor walked into, so what lies
    // below them does not count as reached. The set is filled in place and shared by the whole
    // recursion.
    for (int i = 0; i < node.childCount(); ++i) {
        if (QAccessibleInterface* child = node.child(i)) {
            // The tree must agree in both directions: a screen reader that goes down to a child
            // and then asks for its parent has to come back to this node.
            EXPECT_EQ(child->parent()->object(), node.object());
            // The insertion doubles as the check for objects seen before, so one met twice is
            // walked once and a loop in the tree cannot recurse forever.
            if (child->object() != nullptr && found.insert(child->object()).second) {
                Reachable(*child, found);
            }
        }
    }
}

// The object that this caption is the label of, or null when it labels nothing. In Qt's terms the
// Labelled relation, asked of the caption, leads to the box; the Label relation would lead the
// other way, from a box to its caption.
QObject* LabelledBy(QAccessibleInterface& caption) {
    for (const auto& [other, relation] : caption.relations(QAccessible::Labelled)) {
        if (relation == QAccessible::Labelled) {
            return other->object();
        }
    }
    return nullptr;
}

class AccessibilityTest : public testing::WindowTest {};

// Checks each window twice over. The first pass goes through the table's entries for exact roles,
// names and labels; the second goes through whatever is reachable in the accessible tree, so that
// a control missing from the table still has to meet the general rules.
TEST_F(AccessibilityTest, EveryWindowPresentsNamedControlsAndCaptionsAsLabels) {
    for (const WindowCase& c : WindowCases()) {
        SCOPED_TRACE(testing::ObjectName(c.window));
        QWidget& window = ShowAndWait(context, c.window);
        QAccessibleInterface& top = InterfaceOf(window);
        EXPECT_EQ(top.text(QAccessible::Name), QString::fromLatin1(c.title));
        EXPECT_EQ(top.role(), c.role);
        // The About window's text is expected as the dialog's description too, in addition to
        // being the name of its title control.
        if (c.window == WindowId::About) {
            EXPECT_EQ(top.text(QAccessible::Description), "Tarn 1.2 for Windows 95");
        }
        std::set<QObject*> reachable;
        Reachable(top, reachable);

        for (const Presented& expected : c.controls) {
            SCOPED_TRACE(expected.control);
            auto& control = Find<QWidget>(window, expected.control);
            QAccessibleInterface& presented = InterfaceOf(control);
            EXPECT_EQ(presented.role(), expected.role);
            EXPECT_EQ(presented.text(QAccessible::Name), QString::fromLatin1(expected.name));
            EXPECT_TRUE(reachable.contains(&control));
            // A caption must not look like something to type in. This matters for the About title,
            // which is a QLineEdit that has to pass for static text.
            if (expected.role == kLabel) {
                EXPECT_FALSE(presented.state().focusable);
                EXPECT_TRUE(presented.state().readOnly);
            }
            // Compares addresses, so the caption must point at this very box and not at another
            // one of the same name.
            if (expected.labels != nullptr) {
                EXPECT_EQ(LabelledBy(presented), &Find<QWidget>(window, expected.labels));
            }
        }
        for (const char* decoration : c.hidden) {
            // Find still has to come up with the widget: a decoration is present in the window and
            // missing only from the accessible tree.
            EXPECT_FALSE(reachable.contains(&Find<QWidget>(window, decoration))) << decoration;
        }

        // Whatever the table leaves out: every control Tab reaches has a name and a control's
        // role, and no text field is a caption that cannot be reached.
        for (QObject* object : reachable) {
            auto* control = qobject_cast<QWidget*>(object);
            QAccessibleInterface& presented = InterfaceOf(*object);
            SCOPED_TRACE(object->objectName().toStdString() + " " +
                         object->metaObject()->className());
            // Reachable objects need not be widgets, hence the null check. The mask also matches
            // Qt::StrongFocus and Qt::WheelFocus, which include TabFocus.
            if (control != nullptr && (control->focusPolicy() & Qt::TabFocus)) {
                EXPECT_FALSE(presented.text(QAccessible::Name).trimmed().isEmpty());
                EXPECT_NE(presented.role(), kLabel);
            }
            if (presented.role() == kText) {
                EXPECT_TRUE(presented.state().focusable);
            }
        }
        window.close();
    }
}

TEST_F(AccessibilityTest, CheckBoxesSayWhetherTheyAreTicked) {
    QWidget& window = ShowAndWait(context, WindowId::Encrypt);
    // Goes both ways, so a state stuck at either value fails. The state is a snapshot and has to
    // be fetched again after each change.
    for (bool ticked : {true, false}) {
        testing::Tick(window, encrypt::kAscii, ticked);
        const QAccessible::State state =
            InterfaceOf(Find<QWidget>(window, encrypt::kAscii)).state();
        EXPECT_TRUE(state.checkable);
        EXPECT_EQ(state.checked, ticked);
    }
}

// A control's extent across (left, right) or down (top, bottom), in the window's pixels.
struct Extent {
    int start;
    // One past the last pixel, so that two controls that touch have end == start and do not
    // overlap.
    int end;
};
using ExtentOf = Extent (*)(const QRect&);

// Adds the height because QRect::bottom() is top + height - 1. With top 10 and height 20 the
// extent is 10 to 30, and a control whose top is 30 starts a new part.
Extent Down(const QRect& place) {
    return {place.top(), place.top() + place.height()};
}
// The same for columns: left 10 and width 50 give 10 to 60, so a column that starts at 70 is cut
// off from it.
Extent Across(const QRect& place) {
    return {place.left(), place.left() + place.width()};
}

using Placed = std::vector<std::pair<QWidget*, QRect>>;

// Splits the controls where no control bridges the gap, in the order the parts stand.
std::vector<Placed> Cut(Placed controls, ExtentOf extent) {
    // Sorted by start, one sweep finds every gap: once a control starts at or after `reach`, so do
    // all that follow it.
    std::sort(controls.begin(), controls.end(), [&](const auto& a, const auto& b) {
        return extent(a.second).start < extent(b.second).start;
    });
    std::vector<Placed> parts;
    // The furthest end seen so far. Its first value is never compared, since the first control
    // opens a part through parts.empty().
    int reach = 0;
    for (const auto& control : controls) {
        if (parts.empty() || extent(control.second).start >= reach) {
            parts.emplace_back();
        }
        parts.back().push_back(control);
        // Takes the maximum because an earlier control can reach further than a later one. With
        // one at 10 to 110 followed by one at 10 to 30, keeping the last end would make 30 the
        // reach and wrongly cut before a control that starts at 40.
        reach = std::max(reach, extent(control.second).end);
    }
    return parts;
}

// The order a sighted user reads controls in, from their places alone: bands from the top
// down, within a band its columns from the left, within a column its bands again; what
// cannot be cut is read by top edge, then left edge.
std::vector<std::string> ReadingOrder(Placed controls) {
    std::vector<std::string> order;
    // Down comes first, which makes bands outrank columns. The recursion ends because it happens
    // only when there are at least two parts, each smaller than the whole; an empty list or a
    // single control yields no cut and falls through to the sort.
    for (ExtentOf extent : {&Down, &Across}) {
        const std::vector<Placed> parts = Cut(controls, extent);
        if (parts.size() > 1) {
            for (const Placed& part : parts) {
                const std::vector<std::string> inner = ReadingOrder(part);
                order.insert(order.end(), inner.begin(), inner.end());
            }
            // Leaves after the first direction that cuts: each part has already tried both
            // directions for itself.
            return order;
        }
    }
    // Reached only when the controls overlap in both directions. Tops are compared exactly, so a
    // control one pixel higher comes first even if it stands further right.
    std::sort(controls.begin(), controls.end(), [](const auto& a, const auto& b) {
        return std::pair(a.second.top(), a.second.left()) <
               std::pair(b.second.top(), b.second.left());
    });
    for (const auto& control : controls) {
        order.push_back(control.first->objectName().toStdString());
    }
    return order;
}

// Every control of the window that Tab stops at, with its place.
Placed TabStops(QWidget& window) {
    Placed stops;
    for (QWidget* control : window.findChildren<QWidget*>()) {
        // isVisibleTo asks whether the control would show if the window did, so the result does
        // not hang on the window itself being on screen. Hidden and disabled controls are skipped,
        // as Tab passes over them.
        if ((control->focusPolicy() & Qt::TabFocus) && control->isVisibleTo(&window) &&
            control->isEnabled()) {
            // Places are mapped to the window because a control's own position is relative to its
            // parent; boxes inside a frame could not be compared with those outside it.
            stops.emplace_back(control,
                               QRect(control->mapTo(&window, QPoint(0, 0)), control->size()));
        }
    }
    return stops;
}

// Downwards the layout cuts at 140/150 and at 192/200 into three bands. In the first, Files (40 to
// 140) bridges the gap between Folders (10 to 110) and Drives (from 120), so it is cut across into
// Name, Files and Folders, Drives. In the second, the columns at 10 to 60 and 70 to 120 come
// apart. Left1 (150 to 168) and Left2 (165 to 185) overlap both ways and are ordered by their
// tops; Right1 ends at 170 before Right2 starts at 172.
TEST(ReadingOrder, BandsFromTheTopColumnsFromTheLeft) {
    // Drawn as a window with a chooser band (name box over files, folders over drives), a band
    // of two columns of boxes, and the buttons.
    const struct {
        const char* name;
        QRect place;
    } layout[] = {
        {"Ok", {10, 200, 50, 20}},     {"Cancel", {70, 200, 50, 20}},
        {"Drives", {70, 120, 50, 20}}, {"Folders", {70, 10, 50, 100}},
        {"Name", {10, 10, 50, 20}},    {"Files", {10, 40, 50, 100}},
        {"Right1", {70, 150, 50, 20}}, {"Left2", {10, 165, 50, 20}},
        {"Left1", {10, 150, 50, 18}},  {"Right2", {70, 172, 50, 20}},
    };
    // Owns the widgets, since Placed holds bare pointers. They lend only their object names: they
    // are never shown, and the places come from the table, not from their geometry.
    std::vector<std::unique_ptr<QWidget>> widgets;
    Placed placed;
    for (const auto& row : layout) {
        widgets.push_back(std::make_unique<QWidget>());
        widgets.back()->setObjectName(QLatin1String(row.name));
        placed.emplace_back(widgets.back().get(), row.place);
    }
    EXPECT_EQ(ReadingOrder(placed),
              (std::vector<std::string>{"Name", "Files", "Folders", "Drives", "Left1", "Left2",
                                        "Right1", "Right2", "Ok", "Cancel"}));
}

// Compares the order derived from the controls' places with the one Tab really takes. The windows
// come from ui::WindowTable(), so one added there is covered without a change here.
TEST_F(AccessibilityTest, TabWalksEachWindowInReadingOrder) {
    for (const ui::WindowKind& kind : ui::WindowTable()) {
        SCOPED_TRACE(testing::ObjectName(kind.id));
        QWidget& window = ShowAndWait(context, kind.id);
        const std::vector<std::string> expected = ReadingOrder(TabStops(window));
        // Also makes sure that expected.front() below has something to give.
        ASSERT_FALSE(expected.empty());
        std::vector<std::string> walked;
        // Once round the window and back to the start, which is where the focus opened.
        for (std::size_t step = 0; step <= expected.size(); ++step) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            // Recorded before Tab is pressed, so the first name is the control that has the focus
            // at opening. Three stops A, B, C take four steps and must give A, B, C, A; a control
            // that swallows Tab shows up as a repeated name.
            walked.push_back(focus->objectName().toStdString());
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        std::vector<std::string> round = expected;
        round.push_back(expected.front());
        EXPECT_EQ(walked, round);
        window.close();
    }
}

TEST_F(AccessibilityTest, AfterAMessageTheFocusIsOnTheBoxItIsAbout) {
    const struct {
        WindowId window;
        Message message;
        // Object name of the control that must hold the window's focus once the message has been
        // dismissed.
        const char* focused;
    } cases[] = {
        {WindowId::Encrypt, messages::MissingFileNameEncrypt(), encrypt::kFileName},
        {WindowId::Encrypt, messages::MissingUserId(), encrypt::kUserIds},
        {WindowId::Encrypt, messages::TooManyWords(), encrypt::kUserIds},
        {WindowId::Decrypt, messages::MissingFileName(), decrypt::kFileName},
        {WindowId::AddKey, messages::MissingFileName(), add_key::kFileName},
        {WindowId::Settings, messages::PathHasBlank(), settings::kPath},
        // A message about no box leaves the focus where the user put it.
        {WindowId::Decrypt, messages::FileError(), kOk},
    };
    ui::MessageBoxSink boxes;
    // The box a message is about is found in every language, whatever its caption says.
    for (const std::string& language : testing::EnglishAndLanguages()) {
        const testing::InLanguage speaking(language);
        for (const auto& c : cases) {
            SCOPED_TRACE(language + " " + testing::ObjectName(c.window) + " " + c.message.text);
            QWidget& window = ShowAndWait(context, c.window);
            // The focus starts on OK, away from the boxes, so finding it on a box afterwards
            // proves that the message moved it. In the FileError case the same start shows that it
            // stayed.
            Find<QWidget>(window, kOk).setFocus();
            bool dismissed = false;
            // Queued before Show because the test only goes on once Show returns: the timer fires
            // in the event loop that runs while the box is open, and closes it from there.
            QTimer::singleShot(0, [&] {
                QWidget* box = nullptr;
                // The assignment inside the condition is intended: it keeps the box that was found
                // and is true as soon as there is one.
                EXPECT_TRUE(QTest::qWaitFor(
                    [&] { return (box = QApplication::activeModalWidget()); }, testing::kWaitMs));
                if (box != nullptr) {
                    // The message holds the English title, which is also the key for its
                    // translation, so the expected title follows the language in use.
                    EXPECT_EQ(box->windowTitle(),
                              QCoreApplication::translate("Messages", c.message.title.c_str()));
                    QTest::keyClick(box, Qt::Key_Return);
                    dismissed = true;
                }
            });
            boxes.Show(c.message);
            // Fails when Show came back without the callback having found and closed a box, in
            // which case the focus check would prove nothing about the message.
            EXPECT_TRUE(dismissed);
            // The window takes it back with the focus when the box has gone.
            ASSERT_NE(window.focusWidget(), nullptr);
            // window.focusWidget() is the control that the window remembers, whether or not the
            // window is active again, unlike QApplication::focusWidget().
            EXPECT_EQ(window.focusWidget()->objectName(), QLatin1String(c.focused));
            window.close();
            testing::Settle();
        }
    }
}

// When several controls share an Alt letter, each press should move the focus on to the next and
// activate nothing. Besides the focus, the test looks at the traces a press would leave: a closed
// window, a ticked box, a started command or a shown message.
TEST_F(AccessibilityTest, ASharedAltLetterMovesTheFocusBetweenItsControlsAndPressesNone) {
    const struct {
        WindowId window;
        Qt::Key letter;
        std::set<QString> controls;
    } cases[] = {
        // Change UserID or Password, Close
        {WindowId::KeyPanel, Qt::Key_C, {key_panel::kEditKey, key_panel::kClose}},
        // ASCII Output, OK
        {WindowId::Settings, Qt::Key_O, {settings::kExtractAscii, kOk}},
    };
    testing::WriteFile(own / "tarn.ini", "");
    ASSERT_EQ(WriteLauncherScript("/usr/bin/pgp", own.path()), std::nullopt);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::ObjectName(c.window));
        QWidget& window = ShowAndWait(context, c.window);
        // Turns null if the letter presses Close after all and the window is deleted; the loop
        // then stops instead of sending keys to a window that is gone.
        QPointer<QWidget> open(&window);
        window.activateWindow();
        // Alt letters are shortcuts of the active window, so the presses must wait for it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, testing::kWaitMs));
        std::vector<QString> focused;
        // Four presses go twice round a pair of controls. The names must read A, B, A, B, which
        // the checks below take apart: both controls occur, neighbours differ, and the third and
        // fourth repeat the first and second.
        for (int press = 0; press < 4 && open; ++press) {
            QTest::keyClick(&window, c.letter, Qt::AltModifier);
            // A button the letter pressed would be let go a moment later.
            QTest::qWait(150);
            focused.push_back(open ? QApplication::focusWidget()->objectName() : QString());
        }
        ASSERT_TRUE(open);
        ASSERT_EQ(focused.size(), 4u);
        EXPECT_EQ(std::set<QString>(focused.begin(), focused.end()), c.controls);
        EXPECT_NE(focused[0], focused[1]);
        EXPECT_EQ(focused[0], focused[2]);
        EXPECT_EQ(focused[1], focused[3]);
        // In the settings one of the two controls is a check box, which a real press would have
        // ticked.
        for (QCheckBox* box : window.findChildren<QCheckBox*>()) {
            EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
        }
        window.close();
    }
    // The fixture's starter and message sink record what reaches them, so both must still be
    // empty.
    EXPECT_TRUE(starter.started.empty());
    EXPECT_TRUE(messages.shown.empty());
}

// The Alt letter of a caption ("&File", "ファイル(&F)"), upper case; 0 when it has none.
int AltLetter(const QString& caption) {
    // mnemonic() gives the whole shortcut, Alt+F for "&File"; key() takes the modifier off and
    // leaves Qt::Key_F. A doubled "&&" stands for a plain ampersand and makes no shortcut. No
    // letter has the code 0, so it can mean none.
    const QKeySequence letter = QKeySequence::mnemonic(caption);
    return letter.isEmpty() ? 0 : letter[0].key();
}

// The captions that answer Alt letters in each place where letters must differ: a window's
// buttons and boxes, the menu bar, each drop-down; by the control's name.
using LetterGroups = std::map<std::string, std::map<std::string, QString>>;

// Builds the windows and the menus anew in whatever language is active at the call, so call it
// again after a change of language. Within a place, buttons and menu items are keyed by object
// name, which lets a caption be matched with its English counterpart.
LetterGroups LetterGroupsOf(ui::AppContext& context) {
    LetterGroups groups;
    for (const ui::WindowKind& kind : ui::WindowTable()) {
        QWidget& window = testing::Open(kind.make, context);
        // QAbstractButton covers push buttons and check boxes alike, as both answer Alt letters.
        for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
            groups[kind.objectName][button->objectName().toStdString()] = button->text();
        }
        delete &window;
    }
    ui::MainWindow main(context);
    for (QAction* entry : main.menuBar()->actions()) {
        // Menu bar entries are keyed by their text, so their keys change with the language, unlike
        // those of the other groups.
        groups["menu bar"][entry->text().toStdString()] = entry->text();
        if (QMenu* menu = entry->menu()) {
            for (QAction* item : menu->actions()) {
                // A separator has no caption and could not be given a letter.
                if (!item->isSeparator()) {
                    groups[menu->objectName().toStdString()][item->objectName().toStdString()] =
                        item->text();
                }
            }
        }
    }
    return groups;
}

// In every language each place's Alt letters differ, and a control with a letter in English
// has one in every language. English keeps the two pairs it has always shared.
TEST_F(AccessibilityTest, AltLettersDifferWithinEachWindowInEveryLanguage) {
    // Place and letter of the clashes let through, and only while the language is "en"; a
    // translation must keep these letters apart.
    const std::set<std::pair<std::string, int>> kSharedInEnglish = {
        {testing::ObjectName(WindowId::KeyPanel), Qt::Key_C},
        {testing::ObjectName(WindowId::Settings), Qt::Key_O},
    };
    // Taken before any InLanguage is in force, as the reference for the other languages.
    const LetterGroups english = LetterGroupsOf(context);
    ASSERT_TRUE(english.contains("menu bar"));
    for (const std::string& language : testing::EnglishAndLanguages()) {
        SCOPED_TRACE(language);
        const testing::InLanguage speaking(language);
        const LetterGroups groups = LetterGroupsOf(context);
        // Every language must yield as many places as English; the lookups with english.at(place)
        // below rely on the places being the same.
        ASSERT_EQ(groups.size(), english.size());
        for (const auto& [place, captions] : groups) {
            SCOPED_TRACE(place);
            // Starts empty for each place: the same letter may serve in two windows, or in the
            // menu bar and a drop-down.
            std::map<int, QString> taken;
            for (const auto& [control, caption] : captions) {
                SCOPED_TRACE(control + " \"" + caption.toStdString() + "\"");
                const int letter = AltLetter(caption);
                // A translated menu bar entry has a key that English does not know; it skips this
                // comparison but still takes part in the search for clashes.
                if (english.at(place).contains(control)) {
                    // Holds in both directions: a letter lost in translation fails, and so does
                    // one given to a control that has none in English.
                    EXPECT_EQ(letter != 0, AltLetter(english.at(place).at(control)) != 0);
                }
                if (letter == 0) {
                    continue;
                }
                const bool shared = language == "en" && kSharedInEnglish.contains({place, letter});
                // The text after << is built only on failure, when `taken` does hold the letter,
                // so its operator[] adds no entry.
                EXPECT_TRUE(!taken.contains(letter) || shared)
                    << "its letter is also " << taken[letter].toStdString() << "'s";
                taken[letter] = caption;
            }
        }
    }
}

TEST_F(AccessibilityTest, AMessageBoxNamesItsIcon) {
    const struct {
        Message message;
        const char* icon;
    } cases[] = {
        {messages::SettingsSaved(), "Information"},
        {messages::FileError(), "Warning"},
        {messages::MissingFileName(), "Error"},
    };
    ui::MessageBoxSink boxes;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.icon);
        // Filled by the callback while the box is open and compared after Show has returned, so it
        // has to live outside the lambda.
        QStringList named;
        QTimer::singleShot(0, [&] {
            QWidget* box = nullptr;
            ASSERT_TRUE(QTest::qWaitFor([&] { return (box = QApplication::activeModalWidget()); },
                                        testing::kWaitMs));
            const QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(box);
            for (int i = 0; i < tree->childCount(); ++i) {
                // Looks at the box's direct children only. All graphics found are collected, so a
                // second picture fails the comparison below just as a missing or wrongly named
                // icon does.
                if (tree->child(i)->role() == QAccessible::Graphic) {
                    named.append(tree->child(i)->text(QAccessible::Name));
                }
            }
            QTest::keyClick(box, Qt::Key_Return);
        });
        boxes.Show(c.message);
        EXPECT_EQ(named, QStringList{QString::fromLatin1(c.icon)});
    }
}

// "User ID :" loses its colon and the blank before it, "&Extract Key " its mnemonic mark and the
// blank at its end, while "&&" becomes the single ampersand it stands for. Brackets stay, and an
// empty caption gives an empty name.
TEST(SpokenName, DropsMnemonicsAndTrailingColons) {
    const struct {
        const char* caption;
        const char* spoken;
    } cases[] = {
        {"User(s) ID", "User(s) ID"},
        {"File Name:", "File Name"},
        {"User ID :", "User ID"},
        {"(Key Ring) :", "(Key Ring)"},
        {"&Extract Key ", "Extract Key"},
        {"Save && Close", "Save & Close"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ui::SpokenName(QString::fromLatin1(c.caption)), QString::fromLatin1(c.spoken))
            << c.caption;
    }
}

}  // namespace
}  // namespace tarn
