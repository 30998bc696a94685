// SPDX-License-Identifier: GPL-3.0-or-later
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "saved_file.h"
#include "support/printers.h"
#include "support/processes.h"
#include "support/temp_dir.h"

namespace tarn::proof {
namespace {

namespace fs = std::filesystem;
using tarn::testing::NamesStartingWith;
using tarn::testing::ReadFile;
using tarn::testing::TempDir;

const std::string kStrace = "/usr/bin/strace";
const std::string kSaveOnce = TARN_SAVE_ONCE_PATH;

// A name in the folder as a step shows it: "." for the folder itself, and a temporary file
// without its random part.
std::string ShownName(const std::string& path, const fs::path& dir) {
    if (path == dir.string()) {
        return ".";
    }
    static const std::regex randomPart(R"(\.new-[0-9a-z]+$)");
    return std::regex_replace(fs::path(path).lexically_relative(dir).string(), randomPart, ".new");
}

bool InFolder(const std::string& path, const fs::path& dir) {
    return path == dir.string() || path.starts_with(dir.string() + "/");
}

// The steps of a save that touch the folder, from strace's lines: files created (exclusively or
// not), files and folders fsync'd (by the path their descriptor was opened with) and renames,
// in order.
std::vector<std::string> SaveSteps(const std::string& trace, const fs::path& dir) {
    static const std::regex open(R"re(openat\(AT_FDCWD, "([^"]*)", ([A-Z_|]+).*\) = (\d+))re");
    static const std::regex sync(R"re(f(?:data)?sync\((\d+)\)\s+= (-?\d+))re");
    static const std::regex rename(R"re(rename(?:at2?)?\(.*"([^"]*)".*"([^"]*)".*\) = (-?\d+))re");
    std::map<std::string, std::string> descriptors;
    std::vector<std::string> steps;
    std::istringstream lines(trace);
    std::string line;
    std::smatch m;
    while (std::getline(lines, line)) {
        if (std::regex_search(line, m, open)) {
            descriptors[m[3]] = m[1];
            if (InFolder(m[1], dir) && m[2].str().find("O_CREAT") != std::string::npos) {
                // Only an exclusive create makes a file of the save's own.
                const bool own = m[2].str().find("O_EXCL") != std::string::npos;
                steps.push_back((own ? "create " : "open or create ") + ShownName(m[1], dir));
            }
        } else if (std::regex_search(line, m, sync)) {
            const std::string path = descriptors[m[1]];
            if (InFolder(path, dir)) {
                steps.push_back("fsync " + ShownName(path, dir) + (m[2] == "0" ? "" : " failed"));
            }
        } else if (std::regex_search(line, m, rename) && InFolder(m[2], dir)) {
            steps.push_back("rename " + ShownName(m[1], dir) + " " + ShownName(m[2], dir) +
                            (m[3] == "0" ? "" : " failed"));
        }
    }
    return steps;
}

// The leak checker of a sanitizer build cannot work under strace.
std::map<std::string, std::string> NoLeakCheck() {
    const char* options = std::getenv("ASAN_OPTIONS");
    return {{"ASAN_OPTIONS", std::string(options != nullptr ? options : "") + ":detect_leaks=0"}};
}

struct DurableCase {
    const char* name;
    const char* fault;  // strace's injection, or nothing
    int exitCode;       // tarn_save_once's: 0 saved, 1 the save's failure message
    bool newInPlace;
    std::vector<std::string> steps;  // NAME stands for the file's name
};

class DurableSave : public ::testing::TestWithParam<const SavedFile*> {};

// The file's data is on the disk before the rename makes it the file, and the folder is on the
// disk before the save counts as done; a sync that fails is a failed save.
TEST_P(DurableSave, SyncsTheFileBeforeTheRenameAndTheFolderAfterIt) {
    const SavedFile& file = *GetParam();
    const std::string name = file.fileName;
    const std::string temp = name + ".new";
    const DurableCase cases[] = {
        {"every step works",
         nullptr,
         0,
         true,
         {"create " + temp, "fsync " + temp, "rename " + temp + " " + name, "fsync ."}},
        {"the file cannot be synced",
         "inject=fsync:error=EIO:when=1",
         1,
         false,
         {"create " + temp, "fsync " + temp + " failed"}},
        {"the folder cannot be synced",
         "inject=fsync:error=EIO:when=2",
         1,
         true,
         {"create " + temp, "fsync " + temp, "rename " + temp + " " + name, "fsync . failed"}},
    };
    for (const DurableCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        TempDir traceDir;
        ASSERT_EQ(file.save(false, dir.path()), std::nullopt);
        std::vector<std::string> argv = {kStrace,
                                         "-f",
                                         "-qq",
                                         "-o",
                                         (traceDir / "trace").string(),
                                         "-e",
                                         "trace=openat,fsync,fdatasync,rename,renameat,renameat2"};
        if (c.fault != nullptr) {
            argv.insert(argv.end(), {"-e", c.fault});
        }
        argv.insert(argv.end(), {kSaveOnce, std::string(file.name), "long", dir.path().string()});
        const auto run = testing::RunProgram(argv, traceDir.path(), NoLeakCheck());
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_EQ(SaveSteps(ReadFile(traceDir / "trace"), dir.path()), c.steps);
        const std::string now = ReadFile(dir / name);
        EXPECT_TRUE(now == file.text(c.newInPlace))
            << (now == file.text(!c.newInPlace) ? "the other content is in place"
                                                : "the file holds neither content");
        EXPECT_EQ(NamesStartingWith(dir.path(), temp), std::vector<std::string>{});
    }
}

// What a symbolic link holds; empty for anything else.
fs::path LinkText(const fs::path& link) {
    std::error_code ec;
    fs::path text = fs::read_symlink(link, ec);
    return ec ? fs::path() : text;
}

struct KeptCase {
    const char* name;
    const char* link;    // what the file's name links to, or nothing for a plain file
    const char* target;  // where the content must land, relative to the test's folder
    unsigned mode;       // the target's mode before the save, kept after it
    const char* owner;   // another user the target belongs to (root only), or nothing
    const char* group;   // another group it belongs to (root only), or nothing
    bool saved;
};

// A save replaces the file the name stands for and nothing else about it: its mode and owner
// stay, and a symbolic link (a managed tarn.ini kept elsewhere) stays a link to the same place.
TEST_P(DurableSave, KeepsTheModeTheOwnerAndASymbolicLink) {
    const SavedFile& file = *GetParam();
    const std::string name = file.fileName;
    const KeptCase cases[] = {
        {"a plain file of mode 0640", nullptr, "work/NAME", 0640, nullptr, nullptr, true},
        {"a plain file of mode 0600", nullptr, "work/NAME", 0600, nullptr, nullptr, true},
        {"an executable of mode 0755", nullptr, "work/NAME", 0755, nullptr, nullptr, true},
        {"another user's file", nullptr, "work/NAME", 0644, "nobody", "nogroup", true},
        {"another user's file in the own group", nullptr, "work/NAME", 0644, "nobody", nullptr,
         true},
        {"the own file in another group", nullptr, "work/NAME", 0640, nullptr, "nogroup", true},
        {"a link to a file in another folder", "../managed/NAME", "managed/NAME", 0640, nullptr,
         nullptr, true},
        {"a link to a link", "../managed/second", "managed/NAME", 0600, nullptr, nullptr, true},
        {"a link to a file not made yet", "../managed/NAME", "managed/NAME", 0, nullptr, nullptr,
         true},
        {"a link to itself", "NAME", "work/NAME", 0, nullptr, nullptr, false},
    };
    for (const KeptCase& c : cases) {
        SCOPED_TRACE(c.name);
        if ((c.owner != nullptr || c.group != nullptr) && ::geteuid() != 0) {
            continue;  // only root can give a file to another user or group
        }
        TempDir dir;
        const auto named = [&](const std::string& text) {
            return fs::path(std::regex_replace(text, std::regex("NAME"), name));
        };
        fs::create_directories(dir / "work");
        fs::create_directories(dir / "managed");
        const fs::path place = dir / "work" / name;
        const fs::path target = dir / named(c.target);
        if (c.link != nullptr) {
            fs::create_symlink(named(c.link), place);
            if (std::string(c.link) == "../managed/second") {
                fs::create_symlink(name, dir / "managed" / "second");
            }
        }
        if (c.mode != 0) {
            testing::WriteFile(target, "old\n");
            fs::permissions(target, static_cast<fs::perms>(c.mode));
        }
        struct stat was {};
        if (c.mode != 0) {
            ASSERT_EQ(::stat(target.c_str(), &was), 0);
        }
        if (c.owner != nullptr) {
            const passwd* user = ::getpwnam(c.owner);
            ASSERT_NE(user, nullptr);
            was.st_uid = user->pw_uid;
        }
        if (c.group != nullptr) {
            const group* other = ::getgrnam(c.group);
            ASSERT_NE(other, nullptr);
            was.st_gid = other->gr_gid;
        }
        if (c.owner != nullptr || c.group != nullptr) {
            ASSERT_EQ(::chown(target.c_str(), was.st_uid, was.st_gid), 0);
        }

        const std::optional<Message> failure = file.save(false, dir / "work");
        if (!c.saved) {
            EXPECT_EQ(failure, file.failure);
            EXPECT_EQ(LinkText(place), named(c.link));
            continue;
        }
        ASSERT_EQ(failure, std::nullopt);
        EXPECT_EQ(ReadFile(target), file.text(false));
        struct stat now {};
        ASSERT_EQ(::lstat(target.c_str(), &now), 0);
        EXPECT_TRUE(S_ISREG(now.st_mode));
        if (c.mode != 0) {
            EXPECT_EQ(now.st_mode & 07777, c.mode);
            EXPECT_EQ(now.st_uid, was.st_uid);
            EXPECT_EQ(now.st_gid, was.st_gid);
        }
        if (c.link != nullptr) {
            EXPECT_TRUE(fs::is_symlink(fs::symlink_status(place))) << "the link stays a link";
            EXPECT_EQ(LinkText(place), named(c.link));
        }
        for (const char* folder : {"work", "managed"}) {
            EXPECT_EQ(NamesStartingWith(dir / folder, name + ".new"), std::vector<std::string>{});
        }
    }
}

// A chain of links is followed as far as the kernel follows one when it opens a file, and no
// further: a longer chain is a failed save that leaves every link as it was.
TEST_P(DurableSave, FollowsAChainOfLinksAsFarAsTheKernelDoes) {
    const SavedFile& file = *GetParam();
    constexpr int kKernelLinks = 40;
    for (const int links : {kKernelLinks, kKernelLinks + 1}) {
        SCOPED_TRACE(std::to_string(links) + " links");
        TempDir dir;
        fs::create_directories(dir / "work");
        fs::create_directories(dir / "chain");
        // work/NAME -> ../chain/1 -> 2 -> ... -> LAST -> end, the file itself.
        const std::string last = std::to_string(links - 1);
        fs::create_symlink("../chain/1", dir / "work" / file.fileName);
        for (int link = 1; link < links - 1; ++link) {
            fs::create_symlink(std::to_string(link + 1), dir / "chain" / std::to_string(link));
        }
        fs::create_symlink("end", dir / "chain" / last);
        testing::WriteFile(dir / "chain" / "end", "old\n");
        const bool followed = links <= kKernelLinks;
        EXPECT_EQ(ReadFile(dir / "work" / file.fileName), followed ? "old\n" : "");

        EXPECT_EQ(file.save(false, dir / "work"),
                  followed ? std::nullopt : std::optional<Message>(file.failure));
        EXPECT_EQ(ReadFile(dir / "chain" / "end"), followed ? file.text(false) : "old\n");
        EXPECT_EQ(LinkText(dir / "work" / file.fileName), "../chain/1");
        EXPECT_EQ(LinkText(dir / "chain" / last), "end");
        EXPECT_EQ(NamesStartingWith(dir / "chain", "end.new"), std::vector<std::string>{});
    }
}

// A save given no folder replaces the file of that name in the current folder, and syncs that
// folder.
TEST_P(DurableSave, ABareNameIsSavedInTheCurrentFolder) {
    const SavedFile& file = *GetParam();
    TempDir dir;
    const fs::path before = fs::current_path();
    fs::current_path(dir.path());
    const std::optional<Message> failure = file.save(false, "");
    fs::current_path(before);
    EXPECT_EQ(failure, std::nullopt);
    EXPECT_EQ(ReadFile(dir / file.fileName), file.text(false));
    EXPECT_EQ(NamesStartingWith(dir.path(), std::string(file.fileName) + ".new"),
              std::vector<std::string>{});
}

// Where a fault is aimed: the save's folder and file, and the calls a clean save makes, counted
// as strace counts them for its injections: the open that creates the save's own file among
// all opens, and the stat that reads the old file's mode among the stats of that file.
struct Aim {
    std::string folder;
    std::string file;
    int create = 0;
    int modeRead = 0;
};

Aim AimAt(const SavedFile& file, const fs::path& dir) {
    Aim aim{dir.string(), (dir / file.fileName).string()};
    TempDir traceDir;
    const auto run = testing::RunProgram(
        {kStrace, "-qq", "-o", (traceDir / "trace").string(), "-e", "trace=openat,newfstatat",
         kSaveOnce, std::string(file.name), "long", dir.string()},
        traceDir.path(), NoLeakCheck());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    static const std::regex open(R"re(^openat\(AT_FDCWD, "([^"]*)")re");
    static const std::regex stat(R"re(^newfstatat\(AT_FDCWD, "([^"]*)", .*, (\w+)\) = 0$)re");
    std::istringstream lines(ReadFile(traceDir / "trace"));
    std::string line;
    std::smatch m;
    int opens = 0;
    int stats = 0;
    while (std::getline(lines, line)) {
        if (std::regex_search(line, m, open)) {
            ++opens;
            if (aim.create == 0 && m[1].str().starts_with(aim.file + ".new-")) {
                aim.create = opens;
            }
        } else if (std::regex_search(line, m, stat) && m[1] == aim.file) {
            ++stats;
            if (aim.modeRead == 0 && m[2] == "0") {  // followed through links, as stat does
                aim.modeRead = stats;
            }
        }
    }
    return aim;
}

std::vector<std::string> Strace(const std::vector<std::string>& options) {
    std::vector<std::string> words = {kStrace, "-qq", "-o", "/dev/null"};
    words.insert(words.end(), options.begin(), options.end());
    return words;
}

struct TroubleCase {
    const char* name;
    std::function<std::vector<std::string>(const Aim&)> runner;  // the words before the save's
    bool anotherOwner;  // the old file belongs to "nobody" (root only)
    int exitCode;       // tarn_save_once's: 0 saved, 1 the save's failure message
    bool newInPlace;
};

// What a save meets on the way, from a descriptor number to a name someone else holds: it goes
// through, or it fails and says so, the old file whole when the failure came before the rename.
TEST_P(DurableSave, GetsOverHarmlessTroubleAndFailsOnTheRest) {
    const SavedFile& file = *GetParam();
    const TroubleCase cases[] = {
        {"standard input closed, so the folder is opened as descriptor 0",
         [](const Aim&) {
             return std::vector<std::string>{"/bin/sh", "-c", R"(exec "$0" "$@" <&-)"};
         },
         false, 0, true},
        {"the folder's open is interrupted once",
         [](const Aim& aim) {
             return Strace({"-P", aim.folder, "-e", "inject=openat:error=EINTR:when=1"});
         },
         false, 0, true},
        {"the folder cannot be opened to be synced",
         [](const Aim& aim) {
             return Strace({"-P", aim.folder, "-e", "inject=openat:error=EACCES"});
         },
         false, 1, true},
        {"the old file's mode cannot be read",
         [](const Aim& aim) {
             return Strace({"-P", aim.file, "-e",
                            "inject=newfstatat:error=EACCES:when=" + std::to_string(aim.modeRead)});
         },
         false, 1, false},
        {"another user's file that cannot be given back to its owner",
         [](const Aim&) {
             return Strace({"-e", "inject=fchown:error=EPERM"});
         },
         true, 1, false},
        {"the first seven names drawn are taken",
         [](const Aim& aim) {
             return Strace({"-e", "inject=openat:error=EEXIST:when=" + std::to_string(aim.create) +
                                      ".." + std::to_string(aim.create + 6)});
         },
         false, 0, true},
        {"the first eight names drawn are taken",
         [](const Aim& aim) {
             return Strace({"-e", "inject=openat:error=EEXIST:when=" + std::to_string(aim.create) +
                                      ".." + std::to_string(aim.create + 7)});
         },
         false, 1, false},
    };
    for (const TroubleCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.anotherOwner && ::geteuid() != 0) {
            continue;  // only root can give a file to another user
        }
        TempDir dir;
        ASSERT_EQ(file.save(false, dir.path()), std::nullopt);
        const Aim aim = AimAt(file, dir.path());
        ASSERT_NE(aim.create, 0);
        ASSERT_NE(aim.modeRead, 0);
        ASSERT_EQ(file.save(false, dir.path()), std::nullopt);
        if (c.anotherOwner) {
            const passwd* nobody = ::getpwnam("nobody");
            ASSERT_NE(nobody, nullptr);
            ASSERT_EQ(::chown(aim.file.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        }
        std::vector<std::string> argv = c.runner(aim);
        argv.insert(argv.end(), {kSaveOnce, std::string(file.name), "long", dir.path().string()});
        const auto run = testing::RunProgram(argv, dir.path(), NoLeakCheck());
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        const std::string now = ReadFile(dir / file.fileName);
        EXPECT_TRUE(now == file.text(c.newInPlace))
            << (now == file.text(!c.newInPlace) ? "the other content is in place"
                                                : "the file holds neither content");
        EXPECT_EQ(NamesStartingWith(dir.path(), std::string(file.fileName) + ".new"),
                  std::vector<std::string>{});
    }
}

// The save's own file is named after the file, ".new-" and eight letters or digits drawn at
// random, any of the 36, so that two saves at once practically never draw the same name.
TEST_P(DurableSave, NamesItsOwnFileWithEightOfTheThirtySixLettersAndDigits) {
    const SavedFile& file = *GetParam();
    constexpr int kSaves = 200;
    TempDir dir;
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, dir.path().c_str(), IN_CREATE), 0);
    for (int save = 0; save < kSaves; ++save) {
        ASSERT_EQ(file.save(save % 2 == 0, dir.path()), std::nullopt);
    }
    std::vector<std::string> created;
    alignas(inotify_event) char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(watch, buffer, sizeof buffer)) > 0) {
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            created.emplace_back(event->len > 0 ? event->name : "");
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    ::close(watch);

    ASSERT_EQ(created.size(), static_cast<std::size_t>(kSaves));
    static const std::regex named(std::string(file.fileName) + R"(\.new-[0-9a-z]{8})");
    std::set<char> drawn;
    for (const std::string& name : created) {
        EXPECT_TRUE(std::regex_match(name, named)) << name;
        drawn.insert(name.end() - 8, name.end());
    }
    EXPECT_EQ(std::set<std::string>(created.begin(), created.end()).size(), created.size());
    // 1,600 draws leave out one of 36 characters with a chance below 1 in 10^17.
    EXPECT_EQ(std::string(drawn.begin(), drawn.end()), "0123456789abcdefghijklmnopqrstuvwxyz");
}

INSTANTIATE_TEST_SUITE_P(Files, DurableSave, ::testing::Values(&kSettingsFile, &kScriptFile),
                         [](const auto& param) { return std::string(param.param->name); });

}  // namespace
}  // namespace tarn::proof
