// SPDX-License-Identifier: GPL-3.0-or-later
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "scripted_console.h"
#include "support/temp_dir.h"
#include "tarn-pgp/exit_codes.h"
#include "tarn-pgp/output/file_modes.h"
#include "tarn-pgp/output/private_folder.h"

namespace tarn::pgp {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

class Placing : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_.emplace(console_, dir_.path());
        WriteFile(Finished(), "result");
    }
    fs::path Finished() const { return folder_->File("out"); }
    fs::path In(const std::string& name) const { return dir_ / name; }

    TempDir dir_;
    ScriptedConsole console_{std::deque<std::string>{}};
    std::optional<PrivateFolder> folder_;
};

TEST_F(Placing, AFreeNameIsTakenWithoutAQuestion) {
    ScriptedConsole console({});
    EXPECT_EQ(PlaceOutput(console, Finished(), In("a.txt")), In("a.txt"));
    EXPECT_EQ(ReadFile(In("a.txt")), "result");
    EXPECT_TRUE(console.asked.empty());
}

TEST_F(Placing, ATakenNameIsReplacedOnlyWhenTheUserAgrees) {
    WriteFile(In("a.txt"), "old");
    ScriptedConsole yes({"y"});
    EXPECT_EQ(PlaceOutput(yes, Finished(), In("a.txt")), In("a.txt"));
    EXPECT_EQ(ReadFile(In("a.txt")), "result");
    EXPECT_EQ(yes.asked, std::vector<std::string>{"Output file '" + In("a.txt").string() +
                                                  "' already exists. Overwrite (y/N)? "});
}

TEST_F(Placing, ANoAsksForAnotherNameAndNothingKeepsTheOldFile) {
    WriteFile(In("a.txt"), "old");
    WriteFile(In("b.txt"), "other");
    ScriptedConsole console({"n", In("b.txt").string(), "", In("c.txt").string()});
    EXPECT_EQ(PlaceOutput(console, Finished(), In("a.txt"), ExistingName::Signature), In("c.txt"));
    EXPECT_EQ(ReadFile(In("a.txt")), "old");
    EXPECT_EQ(ReadFile(In("b.txt")), "other");
    EXPECT_EQ(ReadFile(In("c.txt")), "result");
    ASSERT_EQ(console.asked.size(), 4u);
    EXPECT_EQ(console.asked[0],
              "Signature file '" + In("a.txt").string() + "' already exists. Overwrite (y/N)? ");
    EXPECT_EQ(console.asked[1], "Enter new file name: ");

    // With no one to answer (end of input), nothing is replaced and nothing is placed.
    WriteFile(Finished(), "again");
    ScriptedConsole nobody({});
    EXPECT_EQ(PlaceOutput(nobody, Finished(), In("a.txt")), std::nullopt);
    EXPECT_EQ(ReadFile(In("a.txt")), "old");
}

TEST_F(Placing, TheOriginalIsWipedOnlyWhenAskedEvenUnderItsOwnName) {
    WriteFile(In("kept.txt"), "keep me");
    { OriginalForWipe guard(In("kept.txt"), *folder_); }
    EXPECT_EQ(ReadFile(In("kept.txt")), "keep me");

    WriteFile(In("x.asc"), "original");
    ScriptedConsole console({"y"});
    OriginalForWipe original(In("x.asc"), *folder_);
    const auto placed = PlaceOutput(console, Finished(), In("x.asc"));
    ASSERT_TRUE(placed);
    EXPECT_TRUE(original.Wipe(console, *placed));
    EXPECT_EQ(ReadFile(In("x.asc")), "result");
    EXPECT_NE(console.said.find("wiped and deleted"), std::string::npos);
}

// The number of descriptors this process holds open.
std::size_t OpenDescriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

// Whatever a run put in its folder, in folders of its own too, goes with it; a link in it is
// removed, never followed.
TEST(PrivateFolderTest, LeavesNothingBehind) {
    TempDir dir;
    WriteFile(dir / "outside", "the user's own");
    const std::size_t descriptors = OpenDescriptors();
    {
        ScriptedConsole console({});
        PrivateFolder folder(console, dir.path());
        EXPECT_EQ(fs::status(folder.path()).permissions() & fs::perms::all, fs::perms::owner_all);
        WriteFile(folder.File("out"), "plain text of a failed run");
        fs::create_directories(folder.File("home/deeper"));
        WriteFile(folder.File("home/deeper/trustdb"), "more plain text");
        fs::create_symlink(dir / "outside", folder.File("link"));
    }
    EXPECT_EQ(testing::NamesStartingWith(dir.path(), ".pgp-"), std::vector<std::string>{});
    EXPECT_EQ(ReadFile(dir / "outside"), "the user's own");
    EXPECT_EQ(OpenDescriptors(), descriptors);
}

TEST(PrivateFolderTest, AFolderThatCannotBeMadeEndsWithPgpsFileError) {
    TempDir dir;
    ScriptedConsole console({});
    try {
        const PrivateFolder folder(console, dir / "missing");
        ADD_FAILURE() << "made in a folder that is not there";
    } catch (const PgpFailure& failure) {
        EXPECT_EQ(failure.code(), ExitCode::UnknownFileError);
        EXPECT_EQ(std::string(failure.what()), "Cannot make a private folder in '" +
                                                   (dir / "missing").string() +
                                                   "': No such file or directory");
    }
}

// What someone who may write in the folder does while a run lasts: renames its private folder
// and puts a link to a folder of the user's at its name. The run goes on in its own folder,
// wipes that one where it is now, says so, and leaves the link and what it leads to alone.
TEST(PrivateFolderTest, AFolderRenamedAndReplacedByALinkIsStillTheOneUsedAndWiped) {
    TempDir dir;
    fs::create_directory(dir / "precious");
    WriteFile(dir / "precious" / "out", "the user's own");
    ScriptedConsole console({});
    fs::path madeAs;
    {
        PrivateFolder folder(console, dir.path());
        madeAs = folder.madeAs();
        WriteFile(folder.File("out"), "plain text");
        fs::rename(madeAs, dir / "moved");
        fs::create_directory_symlink("precious", madeAs);
        WriteFile(folder.File("later"), "written after the move");
        EXPECT_EQ(ReadFile(dir / "moved" / "later"), "written after the move");
        EXPECT_FALSE(fs::exists(dir / "precious" / "later"));
    }
    EXPECT_EQ(ReadFile(dir / "precious" / "out"), "the user's own");
    EXPECT_TRUE(fs::is_symlink(madeAs));
    EXPECT_FALSE(fs::exists(dir / "moved"));
    const std::string folder = fs::canonical(dir.path()).string();
    EXPECT_NE(
        console.said.find("pgp: the private folder '" + folder + "/" + madeAs.filename().string() +
                          "' was found moved to '" + folder + "/moved'; it is wiped there."),
        std::string::npos)
        << console.said;
}

// A folder others may write in without the sticky bit is named once a run, however many
// private folders are made there; a sticky one, or the user's own, is not.
TEST(PrivateFolderTest, SaysOnceThatOthersMayChangeAFolderTheyMayWriteIn) {
    const struct {
        const char* what;
        fs::perms mode;
        bool said;
    } cases[] = {
        {"writable for all", fs::perms::all, true},
        {"writable for all, sticky", fs::perms::all | fs::perms::sticky_bit, false},
        {"the user's own", fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read,
         false},
    };
    std::deque<TempDir> dirs;  // kept, so that no two get the same inode
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir& dir = dirs.emplace_back();
        fs::permissions(dir.path(), c.mode);
        ScriptedConsole console({});
        {
            const PrivateFolder first(console, dir.path());
            const PrivateFolder second(console, dir.path());
        }
        const std::string line = "pgp: others may write in '" + fs::canonical(dir.path()).string() +
                                 "' and it is not sticky: while this runs they can rename or "
                                 "replace what is made there.\n";
        EXPECT_EQ(console.said, c.said ? line : "");
    }
}

// Write for the folder's group counts as others' unless the group is the user's own: of the
// user's name, with no other member. The groups are read from a file of the test's, put over
// /etc/group in a mount namespace of this test's process alone.
TEST(PrivateFolderTest, WriteForTheGroupCountsUnlessItIsTheUsersOwnGroup) {
    if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        GTEST_SKIP() << "needs root and a mount namespace of its own";
    }
    const struct {
        const char* what;
        const char* groups;
        gid_t group;
        bool said;
    } cases[] = {
        {"the user's own group", "root:x:0:\nusers:x:100:\n", 0, false},
        {"the user's own group, the user named in it", "root:x:0:root\nusers:x:100:\n", 0, false},
        {"the user's own group with another member", "root:x:0:root,nobody\nusers:x:100:\n", 0,
         true},
        {"another group", "root:x:0:\nusers:x:100:\n", 100, true},
    };
    // Each folder stays while the others are made: a run names a folder once, and a folder
    // made after one was removed may get the same inode.
    std::deque<TempDir> dirs;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir& dir = dirs.emplace_back();
        WriteFile(dir / "group", c.groups);
        ASSERT_EQ(::mount((dir / "group").c_str(), "/etc/group", nullptr, MS_BIND, nullptr), 0);
        fs::create_directory(dir / "shared");
        ASSERT_EQ(::chown((dir / "shared").c_str(), 0, c.group), 0);
        fs::permissions(dir / "shared", fs::perms::owner_all | fs::perms::group_all);
        ScriptedConsole console({});
        { const PrivateFolder folder(console, dir / "shared"); }
        ::umount("/etc/group");
        EXPECT_EQ(console.said.find("pgp: others may write in '") != std::string::npos, c.said)
            << console.said;
    }
}

// A private folder made by a process of its own, which ends at once or when `End()` is called;
// its plain text is in it, as when the run was stopped before it could clean up.
class OtherRun {
  public:
    OtherRun(const fs::path& parent, bool endAtOnce) {
        int named[2];
        int ending[2];
        if (::pipe(named) != 0 || ::pipe(ending) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(named[0]);
            ::close(ending[1]);
            // Never destroyed: the run is stopped with its folder still there.
            auto* folder = new PrivateFolder(*new ScriptedConsole({}), parent);
            WriteFile(folder->File("out"), "plain text");
            const std::string name = folder->madeAs().filename().string();
            (void)!::write(named[1], name.data(), name.size());
            ::close(named[1]);
            char byte = 0;
            if (!endAtOnce) {
                (void)!::read(ending[0], &byte, 1);
            }
            ::_exit(0);
        }
        ::close(named[1]);
        ::close(ending[0]);
        ending_ = ending[1];
        char buffer[256];
        for (ssize_t n = 0; (n = ::read(named[0], buffer, sizeof buffer)) > 0;) {
            name_.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(named[0]);
        if (endAtOnce) {
            End();
        }
    }
    ~OtherRun() { End(); }
    OtherRun(const OtherRun&) = delete;
    OtherRun& operator=(const OtherRun&) = delete;

    void End() {
        if (ending_ >= 0) {
            ::close(ending_);
            ending_ = -1;
        }
        if (pid_ > 0) {
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
        }
    }
    const std::string& name() const { return name_; }

  private:
    pid_t pid_ = -1;
    int ending_ = -1;
    std::string name_;
};

TEST(LeftFolders, OnlyFoldersWhoseRunIsShownToHaveEndedAreWiped) {
    TempDir dir;
    ScriptedConsole liveConsole({});
    const PrivateFolder live(liveConsole, dir.path());
    WriteFile(live.File("out"), "plain text");
    const OtherRun otherLive(dir.path(), false);
    const OtherRun ended(dir.path(), true);
    const auto owner = OwnerOfFolder(ended.name());
    ASSERT_TRUE(owner) << ended.name();
    ASSERT_TRUE(OwnerOfFolder(live.madeAs().filename().string()));

    // Folders of ended runs made into the other cases.
    const auto endedAs = [&](const std::string& name) {
        const OtherRun run(dir.path(), true);
        fs::rename(dir / run.name(), dir / name);
        return name;
    };
    const std::string otherBoot = owner->boot == "00000000" ? "11111111" : "00000000";
    const std::string tail = ended.name().substr(ended.name().find('-', 5));
    const std::string noLock = endedAs(".pgp-" + owner->boot + "-1-1-Ab3dE9");
    fs::remove(dir / noLock / ".lock");
    // ".pgp-BOOT-PID-START-RANDOM", taken apart; a start time no other row uses, so that no
    // name of a wrong shape is part of a wiped one.
    const std::string boot = owner->boot;
    const std::string pid = std::to_string(owner->pid);
    const std::string late = "424242";
    const auto shaped = [](const std::string& b, const std::string& p, const std::string& start) {
        return ".pgp-" + b + "-" + p + "-" + start + "-Ab3dE9";
    };
    struct Case {
        std::string name;
        bool wiped;
    };
    const Case cases[] = {
        {live.madeAs().filename().string(), false},    // alive, this process
        {otherLive.name(), false},                     // alive, another process
        {ended.name(), true},                          // its run has ended
        {endedAs(".pgp-" + otherBoot + tail), false},  // another boot or machine: a lock there
                                                       // says nothing here
        {noLock, false},                               // nothing shows that its run ended
        {endedAs(".pgp-Ab3dE9"), false},               // no owner recorded
        {endedAs(ended.name() + "-x"), false},         // not this program's form
        // Names of an ended run's form but for one part: not this program's, left alone.
        {endedAs(shaped(boot.substr(0, 7), pid, late)), false},
        {endedAs(shaped(boot + "0", pid, late)), false},
        {endedAs(shaped(boot, pid, late).substr(1)), false},
        {endedAs(".pgq-" + shaped(boot, pid, late).substr(5)), false},
        {endedAs(shaped(boot, pid, late).substr(0, shaped(boot, pid, late).size() - 1)), false},
        {endedAs(shaped(boot, pid, late) + "x"), false},
        {endedAs(shaped(boot, "0", late)), false},
        {endedAs(shaped(boot, pid + "x", late)), false},
        {endedAs(shaped(boot, "", late)), false},
        {endedAs(shaped(boot, pid, late + "x")), false},
    };
    // Not a folder, and a link to a live run's folder, under names of ended runs.
    const std::string file = ".pgp-" + owner->boot + "-2-2-Ab3dE9";
    WriteFile(dir / file, "a file of the user's");
    const OtherRun linked(dir.path(), true);
    fs::remove_all(dir / linked.name());
    fs::create_directory_symlink(live.madeAs(), dir / linked.name());

    ScriptedConsole console({});
    WipeLeftFolders(console, dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fs::exists(dir / c.name), !c.wiped);
        if (!c.wiped) {
            EXPECT_EQ(ReadFile(dir / c.name / "out"), "plain text");
        }
        EXPECT_EQ(console.said.find(c.name) != std::string::npos, c.wiped) << console.said;
    }
    EXPECT_EQ(ReadFile(dir / file), "a file of the user's");
    EXPECT_TRUE(fs::is_symlink(dir / linked.name()));
    EXPECT_EQ(ReadFile(live.File("out")), "plain text");
}

// A dead run's folder that another user made (the same name in a folder both may write) is
// theirs to clear: its files are never wiped.
TEST(LeftFolders, AFolderOfAnotherUserIsLeftAlone) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to make a folder of another user";
    }
    TempDir dir;
    const OtherRun theirsRun(dir.path(), true);
    const OtherRun oursRun(dir.path(), true);
    const std::string& theirs = theirsRun.name();
    const std::string& ours = oursRun.name();
    constexpr uid_t kOther = 65534;
    ASSERT_EQ(::chown((dir / theirs).c_str(), kOther, kOther), 0);
    for (const auto& entry : fs::directory_iterator(dir / theirs)) {
        ASSERT_EQ(::lchown(entry.path().c_str(), kOther, kOther), 0);
    }
    ScriptedConsole console({});
    WipeLeftFolders(console, dir.path());
    EXPECT_EQ(ReadFile(dir / theirs / "out"), "plain text");
    EXPECT_EQ(console.said.find(theirs), std::string::npos) << console.said;
    // The same folder of the user's own is wiped: the owner alone made the difference.
    EXPECT_FALSE(fs::exists(dir / ours));
    EXPECT_NE(console.said.find(ours), std::string::npos) << console.said;
}

// What is made to be given away is opened as far as the user's umask allows, and no further
// when none was kept.
TEST(FileModes, AFileForOthersGetsTheModeTheUsersUmaskGives) {
    const TempDir dir;
    const fs::path file = dir.path() / "letter.pgp";
    const struct {
        const char* name;
        std::optional<mode_t> umask;
        fs::perms mode;
    } cases[] = {
        {"none kept", std::nullopt, fs::perms::owner_read | fs::perms::owner_write},
        {"022", 022,
         fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
             fs::perms::others_read},
        {"027", 027, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read},
        {"002", 002,
         fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
             fs::perms::group_write | fs::perms::others_read},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(file, "x");
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
        if (c.umask) {
            KeepUsersUmask(*c.umask);
        }
        OpenToOthers(file);
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, c.mode);
    }
    KeepUsersUmask(S_IRWXG | S_IRWXO);
}

}  // namespace
}  // namespace tarn::pgp
