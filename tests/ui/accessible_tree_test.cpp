// SPDX-License-Identifier: GPL-3.0-or-later
// The real program on a private X display and a real accessibility bus: a small AT-SPI client
// opens every window the way a screen reader user does and reads its accessible tree, which
// must name every control, give it a control's role and present captions as labels.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "invocation/launcher_script.h"
#include "support/processes.h"
#include "support/temp_dir.h"
#include "support/xvfb.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// One accessible object as the client printed it.
struct Node {
    std::string role;
    std::string name;
    std::set<std::string> states;
    std::string labelFor;
};

// What a screen reader heard: a focus or a window's activation, of an object.
struct Heard {
    std::string kind;
    std::string role;
    std::string name;
    bool operator==(const Heard&) const = default;
};

void PrintTo(const Heard& heard, std::ostream* out) {
    *out << heard.kind << " " << heard.role << " '" << heard.name << "'";
}

// A window's role, description and objects, and what was heard as the keys opened it.
struct Tree {
    std::string role;
    std::string description;
    std::vector<Node> nodes;
    std::vector<Heard> heard;
};

using Trees = std::map<std::string, Tree>;

// What was heard after each press of keys in the main window, in order.
using KeysHeard = std::vector<std::pair<std::string, std::vector<Heard>>>;

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) {
        fields.push_back(field);
    }
    return fields;
}

// Every window's objects by the window's title; a window read twice keeps its last reading.
// What was heard belongs to the window read before it, or to the keys named before it.
Trees Parse(const std::string& output, KeysHeard* keys = nullptr) {
    Trees trees;
    Tree* current = nullptr;
    std::vector<Heard>* heard = nullptr;
    std::stringstream in(output);
    for (std::string line; std::getline(in, line);) {
        const auto fields = Fields(line);
        if (fields.size() >= 2 && fields[0] == "window") {
            Tree& tree = trees[fields[1]];
            tree = {fields.size() > 2 ? fields[2] : "", fields.size() > 3 ? fields[3] : "", {}, {}};
            current = &tree;
            heard = &tree.heard;
        } else if (fields.size() == 2 && fields[0] == "keys" && keys != nullptr) {
            keys->push_back({fields[1], {}});
            current = nullptr;
            heard = &keys->back().second;
        } else if (fields.size() == 4 && fields[0] == "heard" && heard != nullptr) {
            heard->push_back({fields[1], fields[2], fields[3]});
        } else if (current != nullptr && fields.size() >= 3 && !fields[0].empty() &&
                   std::isdigit(static_cast<unsigned char>(fields[0][0]))) {
            Node node{fields[1], fields[2], {}, fields.size() > 4 ? fields[4] : ""};
            if (fields.size() > 3) {
                std::stringstream states(fields[3]);
                for (std::string state; std::getline(states, state, ',');) {
                    node.states.insert(state);
                }
            }
            current->nodes.push_back(node);
        }
    }
    return trees;
}

Heard LastFocus(const std::vector<Heard>& heard) {
    const auto last = std::find_if(heard.rbegin(), heard.rend(),
                                   [](const Heard& h) { return h.kind == "focus"; });
    return last == heard.rend() ? Heard{} : *last;
}

struct Expected {
    const char* role;
    const char* name;
    const char* labelFor = "";
};

const std::vector<Expected> kChooser = {
    {"label", "File Name:", "File Name"},
    {"text", "File Name"},
    {"list", "Files"},
    {"tree", "Folders"},
    {"combo box", "Drives"},
};

struct WindowCase {
    const char* title;
    const char* role;
    std::vector<Expected> present;
};

std::vector<Expected> Join(std::vector<Expected> first, const std::vector<Expected>& rest) {
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

const std::vector<WindowCase>& Windows() {
    static const std::vector<Expected> kOkCancel = {{"push button", "OK"},
                                                    {"push button", "Cancel"}};
    static const std::vector<WindowCase> windows = {
        {"Tarn v1.2",
         "frame",
         {{"menu item", "File"}, {"menu item", "PGP Operations"}, {"menu item", "Key Management"}}},
        {"Encrypt a File ", "dialog",
         Join(kChooser, {{"check box", "ASCII Output"},
                         {"check box", "Idea (TM) Encryption"},
                         {"label", "User(s) ID", "User(s) ID"},
                         {"text", "User(s) ID"},
                         {"push button", "OK"},
                         {"push button", "Cancel"}})},
        {"Decrypt a File", "dialog",
         Join(kChooser, Join({{"check box", "View on Screen"}}, kOkCancel))},
        {"Sign a File", "dialog",
         Join(kChooser, Join({{"check box", "Separate Signature from Message"}}, kOkCancel))},
        {"Wipe Out a File", "dialog", Join(kChooser, kOkCancel)},
        {"Add a Key to a KeyRing", "dialog",
         Join(kChooser,
              Join({{"label", "(Key Ring) :", "(Key Ring)"}, {"text", "(Key Ring)"}}, kOkCancel))},
        {"Path to PGP.EXE", "dialog", Join(kChooser, kOkCancel)},
        {"Settings", "dialog",
         Join({{"text", "Path to PGP.EXE"},
               {"push button", "Browse ..."},
               {"check box", "ASCII Output"},
               {"check box", "Save to Original File Name"}},
              kOkCancel)},
        {"Key Management",
         "frame",
         {{"push button", "Generate New Key"},
          {"push button", "Edit User Trust Parameters"},
          {"push button", "Close"}}},
        {"Remove a Key from KeyRing",
         "dialog",
         {{"label", "User ID :", "User ID"},
          {"text", "User ID"},
          {"text", "(Key Ring)"},
          {"push button", "Zrusit"}}},
        {"Change Password or User ID", "dialog",
         Join({{"text", "User ID"}, {"text", "(Key Ring)"}}, kOkCancel)},
        {"View the Contents of a KeyRing", "dialog",
         Join({{"label", "(User ID) :", "(User ID)"}, {"text", "(User ID)"}}, kOkCancel)},
        {"Remove User's Signature on a KeyRing", "dialog", Join({{"text", "User ID"}}, kOkCancel)},
        {"Sign Someone's Public Key", "dialog",
         Join({{"text", "His/Her User ID"}, {"text", "(Your User ID)"}, {"text", "(Key Ring)"}},
              kOkCancel)},
        {"Extract a Key to a File", "dialog",
         Join({{"text", "(Key File)"}, {"check box", "Ascii Output"}}, kOkCancel)},
        {"About Tarn ...",
         "dialog",
         {{"label", "Tarn 1.2 for Windows 95", "About Tarn ..."},
          {"image", "Open padlock"},
          {"image", "Closed padlock"},
          {"push button", "Close"}}},
    };
    return windows;
}

// The roles a control the keyboard reaches may have.
const std::set<std::string> kControlRoles = {"text",      "list",        "tree",       "combo box",
                                             "check box", "push button", "menu bar",   "menu item",
                                             "list item", "tree item",   "table cell", "menu"};

class AccessibleTreeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The bus daemons are reparented here when their session ends, so none outlives us.
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        xvfb_.emplace("1024x768x24", own / "xvfb.log", 15s);
        ASSERT_FALSE(xvfb_->display().empty());
    }

    void TearDown() override {
        for (const auto& process : testing::RunningProcesses()) {
            if (process.parent == ::getpid() && process.pid != xvfb_->pid()) {
                testing::Stop(process.pid);
            }
        }
        while (::waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        xvfb_.reset();
    }

    testing::TempDir own;
    std::optional<testing::Xvfb> xvfb_;
};

TEST_F(AccessibleTreeTest, EveryWindowNamesItsControlsOnTheAccessibilityBus) {
    testing::WriteFile(own / "tarn.ini", "XPosition = 600\r\nYPosition = 600\r\n");
    ASSERT_EQ(WriteLauncherScript("/bin/true", own.path()), std::nullopt);

    const auto run = testing::RunProgram({"/usr/bin/dbus-run-session", "--", "/usr/bin/python3",
                                          TARN_TREE_CLIENT, TARN_PROGRAM_PATH, own.path().string()},
                                         own.path(), {{"DISPLAY", xvfb_->display()}}, 240s);
    ASSERT_TRUE(run.finished) << run.output;
    ASSERT_EQ(run.exitCode, 0) << run.output << testing::ReadFile(own / "tarn.log")
                               << "the X server " << xvfb_->display()
                               << (::kill(xvfb_->pid(), 0) == 0 ? " runs" : " is gone")
                               << " and said: " << testing::ReadFile(own / "xvfb.log");
    ASSERT_NE(run.output.find("\ndone\n"), std::string::npos) << run.output;

    const Trees trees = Parse(run.output);
    for (const WindowCase& window : Windows()) {
        SCOPED_TRACE(window.title);
        const auto tree = trees.find(window.title);
        ASSERT_NE(tree, trees.end());
        EXPECT_EQ(tree->second.role, window.role);
        const std::vector<Node>& nodes = tree->second.nodes;
        for (const Expected& expected : window.present) {
            const bool found = std::any_of(nodes.begin(), nodes.end(), [&](const Node& node) {
                return node.role == expected.role && node.name == expected.name &&
                       node.labelFor == expected.labelFor;
            });
            EXPECT_TRUE(found) << expected.role << " '" << expected.name << "' labelling '"
                               << expected.labelFor << "'";
        }
    }
    for (const auto& [title, tree] : trees) {
        SCOPED_TRACE(title);
        for (const Node& node : tree.nodes) {
            SCOPED_TRACE(node.role + " '" + node.name + "'");
            if (node.states.contains("focusable")) {
                EXPECT_FALSE(node.name.empty());
                EXPECT_TRUE(kControlRoles.contains(node.role));
            }
            // A text field is always one the user can reach; a caption is a label.
            if (node.role == "text") {
                EXPECT_TRUE(node.states.contains("focusable"));
            }
            if (node.role == "label") {
                EXPECT_FALSE(node.states.contains("focusable"));
            }
        }
    }

    // A window opened from the menu or by a button is heard first, before any control in it;
    // what the window it came from said as it went is not its own.
    for (const WindowCase& window : Windows()) {
        const std::string title = window.title;
        if (title == "Tarn v1.2" || title == "Key Management") {
            continue;  // the main window, and the panel each key dialog gives its place back to
        }
        SCOPED_TRACE(title);
        const std::vector<Heard>& heard = trees.at(title).heard;
        const auto first = std::find_if(heard.begin(), heard.end(), [&](const Heard& h) {
            const bool opener = h.name == "Tarn v1.2" || h.name == "Key Management" ||
                                (h.name == "Settings" && title != "Settings");
            return h.role != "menu item" && h.role != "menu" && !opener;
        });
        ASSERT_NE(first, heard.end());
        EXPECT_EQ(*first, (Heard{"activate", window.role, title}));
    }
    // The About window is a dialog that says what it is.
    EXPECT_EQ(trees.at("About Tarn ...").description, "Tarn 1.2 for Windows 95");

    // F10 in the main window, then Escape twice.
    KeysHeard keys;
    Parse(run.output, &keys);
    ASSERT_EQ(keys.size(), 3u) << run.output;

    const Heard notepad{"focus", "menu item", "Open Notepad"};
    EXPECT_EQ(keys[0].first, "F10");
    const auto& opened = keys[0].second;
    EXPECT_NE(std::find(opened.begin(), opened.end(), notepad), opened.end()) << run.output;
    // The first Escape closes the drop-down onto its title, the second leaves the menu bar.
    EXPECT_EQ(LastFocus(keys[1].second), (Heard{"focus", "menu item", "File"})) << run.output;
    EXPECT_EQ(LastFocus(keys[2].second), (Heard{"focus", "frame", "Tarn v1.2"})) << run.output;
}

}  // namespace
}  // namespace tarn
