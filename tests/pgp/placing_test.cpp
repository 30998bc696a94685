#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "support/temp_dir.h"
#include "tarn-pgp/output/private_folder.h"

namespace tarn::pgp {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Answers questions from a script and records what the user would have read.
class ScriptedConsole : public Console {
  public:
    explicit ScriptedConsole(std::deque<std::string> answers) : answers_(std::move(answers)) {}
    void Say(std::string_view line) override { said += std::string(line) + "\n"; }
    void Show(std::string_view text) override { said += text; }
    void Prompt(std::string_view text) override { asked.emplace_back(text); }
    std::optional<std::string> ReadLine() override {
        if (answers_.empty()) {
            return std::nullopt;
        }
        std::string answer = answers_.front();
        answers_.pop_front();
        return answer;
    }

    std::vector<std::string> asked;
    std::string said;

  private:
    std::deque<std::string> answers_;
};

class Placing : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_.emplace(dir_.path());
        WriteFile(Finished(), "result");
    }
    fs::path Finished() const { return folder_->File("out"); }
    fs::path In(const std::string& name) const { return dir_ / name; }

    TempDir dir_;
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

TEST(PrivateFolderTest, LeavesNothingBehind) {
    TempDir dir;
    {
        PrivateFolder folder(dir.path());
        EXPECT_EQ(fs::status(folder.path()).permissions() & fs::perms::all, fs::perms::owner_all);
        WriteFile(folder.File("out"), "plain text of a failed run");
    }
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// The start time of this process and its boot, as the private folder it makes records them.
FolderOwner Self() {
    TempDir dir;
    PrivateFolder folder(dir.path());
    const auto owner = OwnerOfFolder(folder.path().filename().string());
    return owner.value_or(FolderOwner{});
}

TEST(LeftFolders, OnlyTheFoldersOfRunsNoLongerAliveAreWiped) {
    const FolderOwner self = Self();
    ASSERT_EQ(self.pid, ::getpid());
    ASSERT_TRUE(OwnerAlive(self));
    // A process that has ended.
    const pid_t ended = ::fork();
    if (ended == 0) {
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(ended, &status, 0);
    const auto name = [](const std::string& boot, long pid, unsigned long long start) {
        return ".pgp-" + boot + "-" + std::to_string(pid) + "-" + std::to_string(start) + "-Ab3dE9";
    };
    const std::string otherBoot = self.boot == "00000000" ? "11111111" : "00000000";
    // A start time no other row uses, so that no name below is part of a wiped one.
    const unsigned long long late = self.start + 3;
    const std::string dead = name(self.boot, ended, late);
    struct Case {
        std::string name;
        bool folder;
        bool wiped;
    };
    const Case cases[] = {
        {name(self.boot, self.pid, self.start), true, false},      // alive
        {name(self.boot, self.pid, self.start + 1), true, true},   // its number, reused
        {name(self.boot, ended, self.start), true, true},          // ended
        {name(otherBoot, self.pid, self.start), true, true},       // before a reboot
        {".pgp-Ab3dE9", true, false},                              // no owner recorded
        {name(self.boot, ended, self.start) + "-x", true, false},  // not this program's form
        {name(self.boot, ended, self.start + 2), false, false},    // not a folder
        // Names of a dead run's form but for one part: not this program's, left alone.
        {name(self.boot.substr(0, 7), ended, late), true, false},
        {name(self.boot + "0", ended, late), true, false},
        {dead.substr(1), true, false},
        {".pgq-" + dead.substr(5), true, false},
        {dead.substr(0, dead.size() - 1), true, false},
        {dead + "x", true, false},
        {name(self.boot, 0, late), true, false},
        {".pgp-" + self.boot + "-" + std::to_string(ended) + "x-" + std::to_string(late) +
             "-Ab3dE9",
         true, false},
        {".pgp-" + self.boot + "--" + std::to_string(late) + "-Ab3dE9", true, false},
        {".pgp-" + self.boot + "-" + std::to_string(ended) + "-" + std::to_string(late) +
             "x-Ab3dE9",
         true, false},
    };
    TempDir dir;
    for (const Case& c : cases) {
        if (c.folder) {
            fs::create_directory(dir / c.name);
            WriteFile(dir / c.name / "out", "plain text");
        } else {
            WriteFile(dir / c.name, "a file of the user's");
        }
    }
    fs::create_symlink(dir / name(self.boot, self.pid, self.start),
                       dir / name(self.boot, ended, 1));
    ScriptedConsole console({});
    WipeLeftFolders(console, dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fs::exists(dir / c.name), !c.wiped);
        EXPECT_EQ(console.said.find(c.name) != std::string::npos, c.wiped) << console.said;
    }
    EXPECT_TRUE(fs::is_symlink(dir / name(self.boot, ended, 1)));
    EXPECT_EQ(ReadFile(dir / name(self.boot, self.pid, self.start) / "out"), "plain text");
}

// A dead run's folder that another user made (the same name in a folder both may write) is
// theirs to clear: its files are never wiped.
TEST(LeftFolders, AFolderOfAnotherUserIsLeftAlone) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to make a folder of another user";
    }
    const FolderOwner self = Self();
    const pid_t ended = ::fork();
    if (ended == 0) {
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(ended, &status, 0);
    TempDir dir;
    const std::string theirs = ".pgp-" + self.boot + "-" + std::to_string(ended) + "-" +
                               std::to_string(self.start) + "-Ab3dE9";
    const std::string ours = ".pgp-" + self.boot + "-" + std::to_string(ended) + "-" +
                             std::to_string(self.start) + "-Zy9xW8";
    for (const std::string& name : {theirs, ours}) {
        fs::create_directory(dir / name);
        WriteFile(dir / name / "out", "plain text");
    }
    constexpr uid_t kOther = 65534;
    ASSERT_EQ(::chown((dir / theirs).c_str(), kOther, kOther), 0);
    ASSERT_EQ(::chown((dir / theirs / "out").c_str(), kOther, kOther), 0);
    ScriptedConsole console({});
    WipeLeftFolders(console, dir.path());
    EXPECT_EQ(ReadFile(dir / theirs / "out"), "plain text");
    EXPECT_EQ(console.said.find(theirs), std::string::npos) << console.said;
    // The same folder of the user's own is wiped: the owner alone made the difference.
    EXPECT_FALSE(fs::exists(dir / ours));
    EXPECT_NE(console.said.find(ours), std::string::npos) << console.said;
}

}  // namespace
}  // namespace tarn::pgp
