#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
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
    bool anotherOwner;   // the target belongs to "nobody" (root only)
    bool saved;
};

// A save replaces the file the name stands for and nothing else about it: its mode and owner
// stay, and a symbolic link (a managed tarn.ini kept elsewhere) stays a link to the same place.
TEST_P(DurableSave, KeepsTheModeTheOwnerAndASymbolicLink) {
    const SavedFile& file = *GetParam();
    const std::string name = file.fileName;
    const KeptCase cases[] = {
        {"a plain file of mode 0640", nullptr, "work/NAME", 0640, false, true},
        {"a plain file of mode 0600", nullptr, "work/NAME", 0600, false, true},
        {"another user's file", nullptr, "work/NAME", 0644, true, true},
        {"a link to a file in another folder", "../managed/NAME", "managed/NAME", 0640, false,
         true},
        {"a link to a link", "../managed/second", "managed/NAME", 0600, false, true},
        {"a link to a file not made yet", "../managed/NAME", "managed/NAME", 0, false, true},
        {"a link to itself", "NAME", "work/NAME", 0, false, false},
    };
    for (const KeptCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.anotherOwner && ::geteuid() != 0) {
            continue;  // only root can give a file to another user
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
        const passwd* nobody = ::getpwnam("nobody");
        if (c.anotherOwner) {
            ASSERT_NE(nobody, nullptr);
            ASSERT_EQ(::chown(target.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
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
        }
        if (c.anotherOwner) {
            EXPECT_EQ(now.st_uid, nobody->pw_uid);
            EXPECT_EQ(now.st_gid, nobody->pw_gid);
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

INSTANTIATE_TEST_SUITE_P(Files, DurableSave, ::testing::Values(&kSettingsFile, &kScriptFile),
                         [](const auto& param) { return std::string(param.param->name); });

}  // namespace
}  // namespace tarn::proof
