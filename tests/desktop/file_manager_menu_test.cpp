// SPDX-License-Identifier: GPL-3.0-or-later
// Each file manager as a user meets it, on a private X display with a window manager: the menu
// of a file whose name holds blanks, quotes, $ and a leading '-' offers Tarn's four entries,
// each opens its Tarn window with that file in the name box, and a choice of several files
// offers none. A small AT-SPI client drives the file manager and reads Tarn's windows.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <algorithm>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "support/processes.h"
#include "support/temp_dir.h"
#include "support/xvfb.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kFile = "-a b 'q' \"d\" $HOME `x` ;&.txt";

struct Entry {
    std::string name;
    std::string window;
};

const Entry kEntries[] = {
    {"Encrypt with Tarn", "Encrypt a File "},
    {"Decrypt with Tarn", "Decrypt a File"},
    {"Sign with Tarn", "Sign a File"},
    {"Wipe Out with Tarn", "Wipe Out a File"},
};

struct Manager {
    std::string name;
    std::string program;
};

void PrintTo(const Manager& manager, std::ostream* out) {
    *out << manager.name;
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) {
        fields.push_back(field);
    }
    return fields;
}

// What the client printed: the menu before each entry was chosen, the window it opened with
// the name in its File Name box, and the menu of several files.
struct Seen {
    std::map<std::string, std::vector<std::string>> menus;
    std::map<std::string, std::pair<std::string, std::string>> windows;
    std::optional<std::vector<std::string>> several;
};

Seen Parse(const std::string& output) {
    Seen seen;
    std::stringstream in(output);
    for (std::string line; std::getline(in, line);) {
        const auto fields = Fields(line);
        if (fields.size() >= 2 && fields[0] == "menu") {
            seen.menus[fields[1]] = {fields.begin() + 2, fields.end()};
        } else if (fields.size() >= 3 && fields[0] == "window") {
            seen.windows[fields[1]] = {fields[2], fields.size() > 3 ? fields[3] : ""};
        } else if (!fields.empty() && fields[0] == "several") {
            seen.several.emplace(fields.begin() + 1, fields.end());
        }
    }
    return seen;
}

bool Has(const std::vector<std::string>& items, const std::string& item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

// The build's share folder as an installed copy has it, the starter named by the build's path,
// under a folder of the test's own that the file manager is told of.
void CopyShared(const fs::path& from, const fs::path& to) {
    for (const char* part : {"kio", "nemo", "file-manager", "nautilus-python"}) {
        for (const auto& file : fs::recursive_directory_iterator(from / part)) {
            if (!file.is_regular_file()) {
                continue;
            }
            const fs::path target = to / fs::relative(file.path(), from);
            fs::create_directories(target.parent_path());
            std::string text = testing::ReadFile(file.path());
            const std::string installed = TARN_START_IN_FILES;
            for (auto at = text.find(installed); at != std::string::npos;
                 at = text.find(installed, at)) {
                text.replace(at, installed.size(), TARN_START_PATH);
                at += std::string_view(TARN_START_PATH).size();
            }
            testing::WriteFile(target, text);
        }
    }
}

class FileManagerMenu : public ::testing::TestWithParam<Manager> {
  protected:
    void SetUp() override {
        for (const std::string& program :
             {GetParam().program, std::string("/usr/bin/openbox"),
              std::string("/usr/bin/dbus-run-session"), std::string("/usr/bin/xdotool")}) {
            if (!fs::exists(program)) {
                GTEST_SKIP() << program << " is missing; " << TARN_INSTALLED_BY << " installs it";
            }
        }
        // Tarn and whatever the file manager starts are reparented here, so the test can end
        // every one.
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        fs::create_directories(Documents());
        testing::WriteFile(Documents() / kFile, "the letter\n");
        // Sorted after it, so the first file of the folder is the one with the odd name.
        testing::WriteFile(Documents() / "zz-other.txt", "another\n");
        fs::create_directories(root_ / "runtime");
        fs::permissions(root_ / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        CopyShared(TARN_SHARED, root_ / "share");

        xvfb_.emplace("1024x768x24", root_ / "xvfb.log", 30s);
        ASSERT_FALSE(xvfb_->display().empty()) << testing::ReadFile(root_ / "xvfb.log");
        const pid_t manager = testing::StartProgram({"/usr/bin/openbox"}, root_, Environment(),
                                                    root_ / "openbox.log");
        ASSERT_GT(manager, 0);
        bool managed = false;
        for (int i = 0; i < 300 && !managed; ++i) {
            const auto check =
                testing::RunProgram({"/usr/bin/xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, root_,
                                    {{"DISPLAY", xvfb_->display()}}, 10s);
            managed = check.exitCode == 0 && check.output.find("window id") != std::string::npos;
            std::this_thread::sleep_for(100ms);
        }
        ASSERT_TRUE(managed) << testing::ReadFile(root_ / "openbox.log");
    }

    void TearDown() override {
        // Orphans of orphans come here in turn as their parents end.
        const pid_t server = xvfb_ ? xvfb_->pid() : 0;
        for (int round = 0; round < 5; ++round) {
            bool any = false;
            for (const auto& process : testing::RunningProcesses()) {
                if (process.parent == ::getpid() && process.pid != server) {
                    testing::Stop(process.pid, 3s);
                    any = true;
                }
            }
            if (!any) {
                break;
            }
        }
        while (::waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        xvfb_.reset();
    }

    std::map<std::string, std::string> Environment() const {
        const std::string display = xvfb_ ? xvfb_->display() : "";
        return {{"DISPLAY", display},
                {"HOME", Home().string()},
                {"XDG_CONFIG_HOME", (Home() / ".config").string()},
                {"XDG_DATA_HOME", (Home() / ".local/share").string()},
                {"XDG_CACHE_HOME", (Home() / ".cache").string()},
                {"XDG_CONFIG_DIRS", "/etc/xdg"},
                {"XDG_DATA_DIRS", (root_ / "share").string() + ":/usr/local/share:/usr/share"},
                {"XDG_RUNTIME_DIR", (root_ / "runtime").string()},
                {"LANG", "C.UTF-8"},
                // Tarn speaks on the accessibility bus, which the client reads its windows on.
                {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"},
                {"QT_QPA_PLATFORM", "xcb"},
                {"GSETTINGS_BACKEND", "memory"},
                // GTK 4 draws without OpenGL, which the X server has none of.
                {"GSK_RENDERER", "cairo"},
                {"ASAN_OPTIONS", "detect_leaks=0"}};
    }

    fs::path Home() const { return root_ / "home"; }
    fs::path Documents() const { return Home() / "documents"; }

    testing::TempDir dir_;
    fs::path root_ = dir_.path();
    std::optional<testing::Xvfb> xvfb_;
};

TEST_P(FileManagerMenu, EachEntryOpensItsWindowWithTheFileChosen) {
    if (GetParam().name == "thunar") {
        // Thunar reads the user's own actions file, which the merge writes; its starter is
        // reached through a folder whose name Thunar must quote too.
        const fs::path odd = root_ / "it's 100% here";
        fs::create_directories(odd);
        fs::create_symlink(TARN_START_PATH, odd / "tarn");
        const auto added = testing::RunProgram({TARN_THUNAR_ACTIONS, (odd / "tarn").string()},
                                               root_, Environment());
        ASSERT_EQ(added.exitCode, 0) << added.output;
    }
    std::vector<std::string> words = {
        "/usr/bin/dbus-run-session", "--", "/usr/bin/python3", TARN_MENU_CLIENT, GetParam().name,
        Documents().string()};
    for (const Entry& entry : kEntries) {
        words.push_back(entry.name + ":" + entry.window);
    }
    const auto run = testing::RunProgram(words, root_, Environment(), 300s);
    const std::string log = GetParam().name + " said:\n" +
                            testing::ReadFile(Home() / (GetParam().name + ".log")) +
                            "\nthe client said:\n" + run.output;
    ASSERT_TRUE(run.finished) << log;
    ASSERT_EQ(run.exitCode, 0) << log;

    const Seen seen = Parse(run.output);
    for (const Entry& entry : kEntries) {
        SCOPED_TRACE(entry.name);
        ASSERT_EQ(seen.menus.count(entry.name), 1u) << log;
        const auto& menu = seen.menus.at(entry.name);
        for (const Entry& other : kEntries) {
            EXPECT_TRUE(Has(menu, other.name)) << other.name << " missing\n" << log;
        }
        ASSERT_EQ(seen.windows.count(entry.name), 1u) << log;
        EXPECT_EQ(seen.windows.at(entry.name).first, entry.window);
        // The whole name, as one file, with its folder.
        EXPECT_EQ(seen.windows.at(entry.name).second, (Documents() / kFile).string());
    }
    ASSERT_TRUE(seen.several) << log;
    EXPECT_TRUE(Has(*seen.several, "Move to Trash")) << "no menu of files opened\n" << log;
    for (const Entry& entry : kEntries) {
        EXPECT_FALSE(Has(*seen.several, entry.name)) << entry.name << " offered for two files";
    }
}

#ifdef TARN_MORE_FILE_MANAGERS
const std::vector<Manager> kManagers = {
    {"caja", "/usr/bin/caja"}, {"dolphin", "/usr/bin/dolphin"}, {"nautilus", "/usr/bin/nautilus"}};
#else
const std::vector<Manager> kManagers = {{"thunar", "/usr/bin/thunar"}, {"nemo", "/usr/bin/nemo"}};
#endif

INSTANTIATE_TEST_SUITE_P(Managers, FileManagerMenu, ::testing::ValuesIn(kManagers),
                         [](const auto& param) { return param.param.name; });

}  // namespace
}  // namespace tarn
