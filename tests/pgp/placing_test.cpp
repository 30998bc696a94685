#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "support/temp_dir.h"
#include "tarn-pgp/private_folder.h"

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

}  // namespace
}  // namespace tarn::pgp
