// SPDX-License-Identifier: GPL-3.0-or-later
// tarn-pgp against real gpg when what it reads was made by someone else: names and user IDs
// meant to act on the terminal, files planted beside the one named, names that look like
// switches, and runs killed halfway.
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "invocation/commands.h"
#include "pgp_fixture.h"

// Drives the built tarn-pgp program against real gpg in a work folder and judges it by what it
// prints, its exit code and the files it leaves. A test first prepares names, keys or ciphertexts
// with gpg, then starts tarn-pgp either through Pgp, where no one answers, or on a terminal
// session, where it waits for a question and replies. Two tests run it under strace and compare
// the positions of calls in the log. Others count the ".pgp-" folders that hold unfinished output,
// before and after runs that end, wait or are killed. The work folder is shared by the steps of a
// test, so plain text is usually removed after encrypting: what is found there later must have
// come from the run.
extern char** environ;

namespace tarn::testing {
namespace {

// gpg 2.4 writes the control characters of a file name it repeats as escapes of its own
// ("\x1b"); 2.2 writes them as they are, and tarn-pgp escapes them ("\e").
bool GnupgEscapesNames() {
    static const bool escapes = [] {
        const ProgramRun version =
            RunProgram({"gpg", "--version"}, "/", {}, std::chrono::seconds(30));
        const auto at = version.output.find("(GnuPG) 2.");
        return at != std::string::npos && std::atoi(version.output.c_str() + at + 10) >= 4;
    }();
    return escapes;
}

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace std::string_literals;

// A hex escape takes in as many hex digits as follow it; in the names below the '[' after \x1b
// ends it, so the byte is ESC alone.
constexpr const char* kEscape = "\x1b";

// Adds to the end-to-end fixture the steps these tests repeat: running the program, making a
// ciphertext, reading one back and listing leftover private folders.
class HostileInput : public PgpEndToEnd {
  protected:
    // tarn-pgp started by its own words in the work folder, with no one to answer.
    ProgramRun Pgp(std::vector<std::string> words) {
        // The words are a copy, so a case table passed in stays as it was. {"-ka", "-"} is run as
        // the program's path, +VERBOSE=0, -ka, -.
        words.insert(words.begin(), {TARN_PGP_PATH, "+VERBOSE=0"});
        return RunProgram(words, Work(), {}, 120s);
    }
    // The assertion in this helper returns only from the helper: a failed encryption is recorded
    // as fatal, but the calling test goes on to its next line.
    void EncryptTo(const std::string& recipient, const std::string& plain,
                   const std::string& output, std::vector<std::string> extra = {}) {
        // --yes lets gpg replace an output that already exists without asking.
        std::vector<std::string> words = {"--yes",   "--encrypt", "--recipient",
                                          recipient, "--output",  output};
        // gpg stops reading options at the first word that is not one, so the extra options have
        // to come before the file name.
        words.insert(words.end(), extra.begin(), extra.end());
        words.push_back(plain);
        const ProgramRun made = Gpg(words);
        ASSERT_EQ(made.exitCode, 0) << made.output;
    }
    std::string Decrypted(const std::string& file) {
        // The "./" keeps gpg from reading the name as something else: "-.pgp" alone would be
        // parsed as options, "./-.pgp" is a file.
        const ProgramRun plain = Gpg({"--yes", "--output", "back", "--decrypt", "./" + file});
        EXPECT_EQ(plain.exitCode, 0) << plain.output;
        return WorkFile("back");
    }
    // Looks only at direct entries of the work folder and returns bare names, not paths, so a
    // caller has to join them to Work() before opening anything inside.
    std::vector<std::string> PrivateFoldersInWork() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(Work())) {
            if (entry.path().filename().string().starts_with(".pgp-")) {
                found.push_back(entry.path().filename().string());
            }
        }
        return found;
    }
};

TEST_F(HostileInput, UserIdsAndStoredNamesAreShownEscapedAndAHiddenNameIsAskedAbout) {
    const ProgramRun made =
        Gpg({"--passphrase", "", "--quick-gen-key",
             "Mallory\x1b[32m\ngpg: Good signature from \"Bob\" <m@example.org>", "future-default",
             "default", "never"});
    ASSERT_EQ(made.exitCode, 0) << made.output;
    PutWorkFile("plain", "from mallory\n");
    EncryptTo("bob", "plain", "note.pgp",
              {"--sign", "--local-user", "m@example.org", "--set-filename",
               ".bash_login\x1b[2J\nPlaintext filename: safe.txt"});
    fs::remove(Work() / "plain");

    auto session = TarnOnTerminal(BuildDecryptCommand(
        {(Work() / "note.pgp").string(), false, false, false, true}, Context()));
    ASSERT_TRUE(
        session->Expect("begins with '.' and would make a hidden file. Save under that "
                        "name (y/N)?"))
        << session->Transcript();
    EXPECT_NE(session->BeforeMatch().find(".bash_login\\e[2J\\nPlaintext filename: safe.txt"),
              std::string::npos)
        << session->Transcript();
    session->Send("\r");
    ASSERT_EQ(CloseWindow(*session), 0) << session->Transcript();
    const std::string& seen = session->Transcript();
    // The signer's user ID is shown whole on gpg's own line, its escape and line break as text
    // (GnuPG 2.2 writes "\x1b" and "\n" there, 2.4 escapes its own backslashes once more).
    const std::size_t signer = seen.find("Good signature from \"Mallory\\");
    ASSERT_NE(signer, std::string::npos) << seen;
    const std::string signerLine = seen.substr(signer, seen.find('\n', signer) - signer);
    EXPECT_NE(signerLine.find("x1b[32m\\"), std::string::npos) << signerLine;
    EXPECT_NE(signerLine.find("ngpg: Good signature from \"Bob\" <m@example.org>"),
              std::string::npos)
        << signerLine;
    EXPECT_EQ(seen.find("\x1b[2J"), std::string::npos) << seen;
    EXPECT_EQ(seen.find("\x1b[32m"), std::string::npos) << seen;
    EXPECT_EQ(seen.find("\ngpg: Good signature from \"Bob\""), std::string::npos) << seen;
    // The default keeps the plain name.
    EXPECT_EQ(WorkFile("note"), "from mallory\n");
    for (const auto& entry : fs::directory_iterator(Work())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "note" || name == "note.pgp") << name;
    }
}

// A user ID with a C1 control and a right-to-left override, which would turn "<fdp.exe>" into
// "<exe.pdf>" on the screen: wherever the console shows it, both are escapes.
TEST_F(HostileInput, ARightToLeftOverrideInAUserIdIsShownAsAnEscape) {
    const std::string userId =
        "Eve \xc2\x9b"
        "31m \xe2\x80\xae<fdp.exe> <eve@example.org>";
    const ProgramRun made =
        Gpg({"--passphrase", "", "--quick-gen-key", userId, "future-default", "default", "never"});
    ASSERT_EQ(made.exitCode, 0) << made.output;
    PutWorkFile("plain", "from eve\n");
    ASSERT_EQ(
        Gpg({"--local-user", "eve@example.org", "--output", "plain.sig", "--detach-sign", "plain"})
            .exitCode,
        0);
    const struct {
        const char* what;
        std::vector<std::string> words;
        std::string shown;
    } cases[] = {
        {"-kv", {"-kv", "eve@example.org"}, "Eve \\u009b31m \\u202e<fdp.exe> <eve@example.org>"},
        {"a signature checked", {"plain.sig", "plain"}, "\\u202e<fdp.exe> <eve@example.org>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun run = Pgp(c.words);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find(c.shown), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("\xe2\x80\xae"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("\xc2\x9b"), std::string::npos) << run.output;
    }
}

TEST_F(HostileInput, FileNamesGpgRepeatsAreShownEscaped) {
    const std::string name = "x\x1b[31m\ngpg: Good signature from \"Bob\"";
    PutWorkFile(name, "text\n");
    PutWorkFile("\x1b[2Jempty.pgp", "");
    PutWorkFile("y\x1b[31mz", "text\n");
    const struct {
        const char* what;
        std::vector<std::string> words;
        std::vector<std::string> shown;  // the name as the console shows it, one of these
    } cases[] = {
        {"gpg's complaint about a name with a line break",
         {"-e", name, "nobody@example.org"},
         {"/dev/fd/"}},
        // gpg 2.4 escapes the name itself; 2.2 leaves it to tarn-pgp.
        {"gpg's complaint about a name",
         {"-e", "y\x1b[31mz", "nobody@example.org"},
         {GnupgEscapesNames() ? "gpg: y\\x1b[31mz: encryption failed"
                              : "gpg: y\\e[31mz: encryption failed"}},
        {"tarn-pgp's own message",
         {"-e", "\x1b[2Jmissing", "bob"},
         {"File '\\e[2Jmissing' does not exist."}},
        {"the file tried for a name",
         {"\x1b[2Jempty"},
         {"pgp: '\\e[2Jempty' does not exist; reading '\\e[2Jempty.pgp'."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun run = Pgp(c.words);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_EQ(run.output.find(kEscape), std::string::npos) << run.output;
        EXPECT_TRUE(std::any_of(c.shown.begin(), c.shown.end(), [&](const std::string& shown) {
            return run.output.find(shown) != std::string::npos;
        })) << run.output;
        EXPECT_EQ(run.output.find("\ngpg: Good signature"), std::string::npos) << run.output;
    }
}

// The ciphertexts hold different texts, so the text that comes out tells which file was read.
TEST_F(HostileInput, DecryptReadsTheFileNamedWhateverLiesBesideIt) {
    PutWorkFile("plain", "the real report\n");
    EncryptTo("bob", "plain", "report");
    // Rewritten between encryptions: report holds the real text, while report.asc, report.pgp and
    // letter.asc hold the planted one.
    PutWorkFile("plain", "planted\n");
    EncryptTo("bob", "plain", "report.asc", {"--armor"});
    EncryptTo("bob", "plain", "report.pgp");
    EncryptTo("bob", "plain", "letter.asc", {"--armor"});
    fs::remove(Work() / "plain");

    // The named file is the ciphertext and its own plain name: PGP's overwrite question.
    auto named = TarnOnTerminal(BuildDecryptCommand({(Work() / "report").string()}, Context()));
    ASSERT_TRUE(named->Expect("Output file 'report' already exists. Overwrite (y/N)?"))
        << named->Transcript();
    // No message about reading another file may come before the question, since the file named
    // exists.
    EXPECT_EQ(named->BeforeMatch().find("reading"), std::string::npos) << named->Transcript();
    named->Send("y\r");
    ASSERT_EQ(CloseWindow(*named), 0) << named->Transcript();
    EXPECT_EQ(WorkFile("report"), "the real report\n");

    // Only when the named file is missing is an ending tried, and the console says so first.
    auto tried = TarnOnTerminal(BuildDecryptCommand({(Work() / "letter").string()}, Context()));
    ASSERT_TRUE(tried->Expect("pgp: 'letter' does not exist; reading 'letter.asc'."))
        << tried->Transcript();
    // The terminal turns a line's end into \r\n, so the \r right after "/letter" shows that the
    // name stops there: "/letter.asc" would not match.
    ASSERT_TRUE(
        tried->Expect("Plaintext filename: " + fs::canonical(Work()).string() + "/letter\r"))
        << tried->Transcript();
    ASSERT_EQ(CloseWindow(*tried), 0) << tried->Transcript();
    EXPECT_EQ(WorkFile("letter"), "planted\n");
}

// A lone "-" is a usual word for standard input, and a leading dash marks a switch. These cases
// use it as a file's name in each role: to encrypt, sign, decrypt and add keys from.
TEST_F(HostileInput, FileWordsThatLookLikeSwitchesAreFiles) {
    const std::string text = "the file called dash\n";
    const struct {
        const char* what;
        // Run only after the folder has been emptied for the case; files made while the table is
        // built would be deleted before use.
        std::function<void()> prepare;
        std::vector<std::string> words;
        std::function<void(const ProgramRun&)> check;
    } cases[] = {
        {"encrypt and wipe '-'",
         [&] { PutWorkFile("-", text); },
         {"-ew", "-", "bob"},
         [&](const ProgramRun&) {
             // The wipe must have removed the file called "-", and the ciphertext takes the ending
             // as with an ordinary name: "-.pgp".
             EXPECT_FALSE(InWork("-"));
             EXPECT_EQ(Decrypted("-.pgp"), text);
         }},
        {"sign '-'",
         [&] { PutWorkFile("-", text); },
         {"-s", "-"},
         [&](const ProgramRun&) { EXPECT_EQ(Decrypted("-.pgp"), text); }},
        {"decrypt '-' under its stored name",
         [&] {
             PutWorkFile("plain", text);
             // Given as "./-" because gpg takes a bare "-" after --output to mean standard output.
             EncryptTo("bob", "plain", "./-", {"--set-filename", "stored.txt"});
             fs::remove(Work() / "plain");
         },
         {"-p", "-"},
         [&](const ProgramRun&) { EXPECT_EQ(WorkFile("stored.txt"), text); }},
        {"add the keys of '-'",
         [&] { fs::copy_file(CarolKeyFile(), Work() / "-"); },
         {"-ka", "-"},
         [&](const ProgramRun&) { EXPECT_NE(Fingerprint("carol"), ""); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first two cases both use "-" and "-.pgp". Without emptying the folder, the second
        // would find the first one's output in its way, with no one there to answer a question.
        for (const auto& entry : fs::directory_iterator(Work())) {
            fs::remove_all(entry.path());
        }
        c.prepare();
        const ProgramRun run = Pgp(c.words);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        c.check(run);
    }
}

// Clear-signing puts "- " before a text line that starts with a dash, so the quoted armour is
// stored as "- -----BEGIN PGP SIGNATURE-----". Only the unescaped block at the end is the
// signature, and the split must pick that one.
TEST_F(HostileInput, SeparatesTheRealSignatureOfAClearSignedTextQuotingArmour) {
    PutWorkFile("note.txt",
                "As quoted:\n-----BEGIN PGP SIGNATURE-----\n\nnot a signature\n"
                "-----END PGP SIGNATURE-----\nend\n");
    ASSERT_EQ(Gpg({"--local-user", "alice", "--output", "note.txt.asc", "--clearsign", "note.txt"})
                  .exitCode,
              0);
    // Removed so that the note.txt verified below is the one written by -b.
    fs::remove(Work() / "note.txt");
    const ProgramRun split = Pgp({"-b", "note.txt.asc"});
    ASSERT_EQ(split.exitCode, 0) << split.output;
    EXPECT_NE(split.output.find("Writing signature certificate to '" +
                                fs::canonical(Work()).string() + "/note.txt.sig'"),
              std::string::npos)
        << split.output;
    // Checks both halves together: GOODSIG needs the right signature block and a text that matches
    // what was signed, with the quoted lines restored.
    const ProgramRun verified = Gpg({"--status-fd", "1", "--verify", "note.txt.sig", "note.txt"});
    EXPECT_NE(verified.output.find("GOODSIG"), std::string::npos) << verified.output;
}

// A message whose only packet, compressed, holds a lone signature (its length says 0x7fffffff
// bytes, on a few dozen): gpg takes it for a separate signature and asks on the terminal for
// the name of its text. A signed message cut off in its signature: gpg writes the text and ends
// well, and gpgsplit, uncompressing it, writes without end. Neither is a message, and nothing
// waits.
TEST_F(HostileInput, AMessageWithNoTextOrCutShortIsABadFileAndNothingWaits) {
    PutWorkFile("text", "the text signed\n");
    ASSERT_EQ(
        Gpg({"--local-user", "alice", "--output", "text.sig", "--detach-sign", "text"}).exitCode,
        0);
    std::string lone = "\xa2\x7f\xff\xff\xff\x00"s;  // old format, four length bytes, stored
    lone += WorkFile("text.sig");
    PutWorkFile("lone.pgp", lone);
    // Cut in the signature at the end, once as gpg writes it and once uncompressed.
    for (const char* compression : {"zip", "none"}) {
        ASSERT_EQ(Gpg({"--yes", "--local-user", "alice", "--compress-algo", compression, "--output",
                       "whole.pgp", "--sign", "text"})
                      .exitCode,
                  0);
        const std::string whole = WorkFile("whole.pgp");
        PutWorkFile(compression == "zip"s ? "cutz.pgp" : "cut.pgp",
                    whole.substr(0, whole.size() - 20));
    }
    const struct {
        const char* what;
        DecryptRequest request;
    } cases[] = {
        {"-b, a lone signature", {"lone.pgp", false, true, false, false, false}},
        {"decrypting a lone signature", {"lone.pgp", false, false, false, false, false}},
        {"-m, a lone signature", {"lone.pgp", false, false, true, false, false}},
        {"-p, a lone signature", {"lone.pgp", false, false, false, true, false}},
        {"decrypting a cut message", {"cut.pgp", false, false, false, false, false}},
        {"-b, a cut message", {"cutz.pgp", false, true, false, false, false}},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = c.request.fileName;
        c.request.fileName = (Work() / file).string();
        auto session = TarnOnTerminal(BuildDecryptCommand(c.request, Context()));
        ASSERT_TRUE(session->Expect(
            "Error: '" + file + "' is not a ciphertext, signature, or key file.", 20s))
            << session->Transcript();
        EXPECT_EQ(CloseWindow(*session), 1) << session->Transcript();
        EXPECT_EQ(session->Transcript().find("Please enter"), std::string::npos)
            << session->Transcript();
        for (const char* written : {"lone", "cut", "cutz", "lone.sig", "cut.sig", "cutz.sig"}) {
            EXPECT_FALSE(InWork(written)) << written;
        }
        EXPECT_TRUE(PrivateFoldersInWork().empty());
    }
}

// strace's record of one run: the calls that put things on the disk or take them away.
std::vector<std::string> TracedCalls(const fs::path& log) {
    // A log that cannot be opened gives an empty list. FirstLine then returns 0, which equals the
    // size, so the comparisons with lines.size() fail instead of passing on no evidence.
    std::ifstream in(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Index of the first line at or after `from` that holds all the parts, in whatever order, or
// lines.size() if there is none. A miss carries on through later searches: in a log of 40 lines a
// missing rename gives 40, a search from 40 gives 40 again, and 40 < 40 fails.
std::size_t FirstLine(const std::vector<std::string>& lines, std::size_t from,
                      const std::vector<std::string>& parts) {
    for (std::size_t i = from; i < lines.size(); ++i) {
        bool all = true;
        for (const std::string& part : parts) {
            all = all && lines[i].find(part) != std::string::npos;
        }
        if (all) {
            return i;
        }
    }
    return lines.size();
}

TEST_F(HostileInput, TheOutputIsOnTheDiskBeforeTheOriginalIsWiped) {
    PutWorkFile("letter.txt", "to be wiped\n");
    // Whether the user holds a recipient's secret key is asked of the agent: one started here
    // is not traced, which would keep the tracer waiting for it.
    ASSERT_EQ(Gpg({"--list-secret-keys"}).exitCode, 0);
    // Kept beside the work folder, not in it, so the log is not among the files the run works
    // with.
    const fs::path log = Work().parent_path() / "trace.log";
    // The sanitizer's leak check cannot run under a tracer; nothing else changes.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    // The option is added to what is already set: "a=1" becomes "a=1:detect_leaks=0", and an empty
    // value becomes "detect_leaks=0" without a leading colon.
    const std::string kept = sanitizer ? sanitizer : "";
    // -f follows child processes, so calls made by gpg are logged too. -y prints the path behind a
    // descriptor, as in fsync(5</work/out>), which is what the searches below match on.
    const ProgramRun traced = RunProgram(
        {"strace", "-f", "-y", "-o", log.string(), "-e",
         "trace=fsync,fdatasync,unlink,unlinkat,rename,renameat2,openat", TARN_PGP_PATH, "-ew",
         "letter.txt", "bob"},
        Work(), {{"ASAN_OPTIONS", kept + (kept.empty() ? "" : ":") + "detect_leaks=0"}}, 120s);
    // Where tracing is forbidden, strace fails before there is anything to judge. This has to come
    // before the exit code check, which would report a failure instead of a skip.
    if (traced.output.starts_with("strace: ") &&
        traced.output.find("Operation not permitted") != std::string::npos) {
        GTEST_SKIP() << "strace cannot trace here: " << traced.output;
    }
    ASSERT_EQ(traced.exitCode, 0) << traced.output;
    ASSERT_FALSE(InWork("letter.txt"));
    const auto lines = TracedCalls(log);
    // The data reach the disk while the file is still called "out"; the rename then gives it its
    // final name.
    const std::size_t outputSynced = FirstLine(lines, 0, {"fsync(", "/out>)"});
    const std::size_t moved = FirstLine(lines, outputSynced, {"rename", "letter.txt.pgp"});
    // Syncing a file does not by itself secure its name. The folder's own fsync does that, and
    // without it a power cut could lose the renamed output after the original was wiped.
    const std::size_t folderSynced =
        FirstLine(lines, moved, {"fsync(", "<" + Work().string() + ">)"});
    // Searched from the start of the log, not from the folder's sync: an opening for writing that
    // came too early is then found first, and the comparison below fails.
    const std::size_t wipeOpened = FirstLine(lines, 0, {"openat(", "\"letter.txt\"", "O_WRONLY"});
    std::string record;
    for (const std::string& line : lines) {
        record += line + "\n";
    }
    EXPECT_LT(outputSynced, moved) << record;
    EXPECT_LT(moved, folderSynced) << record;
    EXPECT_LT(folderSynced, wipeOpened) << record;
    // Proves that the opening for the wipe was logged at all. With the chain above it, this also
    // puts the three earlier steps inside the log.
    EXPECT_LT(wipeOpened, lines.size()) << record;
}

// Replacing a file brings up the overwrite question, so this trace runs on a terminal that can
// answer.
TEST_F(HostileInput, AnOutputThatReplacesAFileIsOnTheDiskBeforeTheOldFileGoes) {
    PutWorkFile("letter.txt", "to be encrypted\n");
    PutWorkFile("letter.txt.pgp", "an older output the user agrees to lose\n");
    const fs::path log = Work().parent_path() / "replace.log";
    // The sanitizer's leak check cannot run under a tracer; nothing else changes.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    const std::string kept = sanitizer ? sanitizer : "";
    ::setenv("ASAN_OPTIONS", (kept + (kept.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
    // Stays empty if no exit code is obtained, and an empty optional does not equal 0, so the
    // check below fails then too.
    std::optional<int> code;
    std::string transcript;
    {
        // The session lives in its own block, so it is over before the environment is put back and
        // the log is read.
        PtySession session({"strace", "-f", "-y", "-o", log.string(), "-e",
                            "trace=fsync,fdatasync,rename,renameat,renameat2", TARN_PGP_PATH, "-e",
                            "letter.txt", "bob"},
                           Work());
        // Not an assertion, because strace may have been refused; the question then never comes
        // and the transcript decides below whether to skip.
        if (session.Expect("already exists. Overwrite (y/N)?", 60s)) {
            session.Send("y\r");
        }
        code = session.WaitExit(60s);
        transcript = session.Transcript();
    }
    // Put back before any check that can leave the test, so later tests do not inherit the change.
    // A variable that was not set is removed again rather than left empty.
    if (sanitizer != nullptr) {
        ::setenv("ASAN_OPTIONS", kept.c_str(), 1);
    } else {
        ::unsetenv("ASAN_OPTIONS");
    }
    if (transcript.starts_with("strace: ") &&
        transcript.find("Operation not permitted") != std::string::npos) {
        GTEST_SKIP() << "strace cannot trace here: " << transcript;
    }
    ASSERT_EQ(code, 0) << transcript;
    ASSERT_NE(WorkFile("letter.txt.pgp"), "an older output the user agrees to lose\n");
    const auto lines = TracedCalls(log);
    std::string record;
    for (const std::string& line : lines) {
        record += line + "\n";
    }
    const std::size_t outputSynced = FirstLine(lines, 0, {"fsync(", "/out>)"});
    // "= 0" counts only a rename that succeeded; strace ends a failed one with "= -1". The search
    // starts at the top, so a replacement made before the sync would be found and fail the
    // comparison.
    const std::size_t replaced = FirstLine(lines, 0, {"rename", "letter.txt.pgp", "= 0"});
    EXPECT_LT(outputSynced, replaced) << record;
    EXPECT_LT(replaced, lines.size()) << record;
}

// The process numbers of the children of `parent` called `name`.
std::vector<pid_t> ChildrenNamed(pid_t parent, const std::string& name) {
    // The kernel lists children by the thread that started them; the task numbered like the
    // process is its main thread, so for 120 the list read is /proc/120/task/120/children. If that
    // process is gone, the result is empty.
    const std::string task = "/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent);
    std::ifstream children(task + "/children");
    std::vector<pid_t> found;
    for (pid_t child = 0; children >> child;) {
        std::ifstream comm("/proc/" + std::to_string(child) + "/comm");
        std::string command;
        std::getline(comm, command);
        if (command == name) {
            found.push_back(child);
        }
    }
    return found;
}

// True when the process has no entry in /proc, or is a zombie: ended, but not yet collected by its
// parent. An orphaned gpg can stay in that state for a while.
bool Gone(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat)) {
        return true;
    }
    // A line reads like "123 (gpg) Z 1 ...". The name may itself contain ')', so the last one is
    // taken; two characters further on is the state letter.
    const auto close = stat.rfind(')');
    return close != std::string::npos && stat.compare(close + 2, 1, "Z") == 0;
}

// Kills a run in the middle of a decryption, then checks three things in turn: its gpg ends too,
// the next run wipes the folder it left, and a third run leaves the folder of the one still
// waiting alone.
TEST_F(HostileInput, KillingARunEndsGpgAndTheNextRunWipesWhatItLeft) {
    // Text that bzip2 packs well and unpacks slowly: a decryption that takes seconds.
    {
        std::ifstream random("/dev/urandom", std::ios::binary);
        // Both streams close at the end of this block, so the whole text is on file before gpg
        // reads it.
        std::ofstream big(Work() / "big", std::ios::binary);
        static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789 ";
        std::vector<char> line(64);
        // 12 MiB divided by 65, a line of 64 letters and its line break, gives 193583 lines.
        for (int i = 0; i < (12 << 20) / 65; ++i) {
            random.read(line.data(), static_cast<std::streamsize>(line.size()));
            for (char& c : line) {
                // sizeof counts the closing zero, so 38 - 1 leaves 37 letters to choose from. Byte
                // 200 gives 200 % 37 = 15, the letter 'p'.
                c = kLetters[static_cast<unsigned char>(c) % (sizeof kLetters - 1)];
            }
            big.write(line.data(), static_cast<std::streamsize>(line.size())) << '\n';
        }
    }
    EncryptTo("bob", "big", "big.pgp", {"--compress-algo", "bzip2"});
    fs::remove(Work() / "big");

    // Spawned directly because the test needs the process number while the run is going on. The
    // folder change applies to the child only.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, Work().c_str());
    std::vector<std::string> argv = {TARN_PGP_PATH, "big.pgp"};
    // The list must end in a null pointer, and it points into argv, which therefore has to stay
    // alive and unchanged until the spawn.
    std::vector<char*> pointers = {argv[0].data(), argv[1].data(), nullptr};
    pid_t pgp = -1;
    ASSERT_EQ(posix_spawn(&pgp, TARN_PGP_PATH, &actions, nullptr, pointers.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    // Killed once gpg has written part of the plain text, while it is still at work.
    bool writing = false;
    for (auto deadline = std::chrono::steady_clock::now() + 120s;
         !writing && std::chrono::steady_clock::now() < deadline;) {
        for (const std::string& folder : PrivateFoldersInWork()) {
            // The folder is seen before "out" exists in it, and may vanish between the two calls;
            // the error code turns both into another round instead of an exception.
            std::error_code ec;
            const auto size = fs::file_size(Work() / folder / "out", ec);
            writing = writing || (!ec && size > 0);
        }
        std::this_thread::sleep_for(5ms);
    }
    // Read before the kill: once the parent is dead its children belong to another process and can
    // no longer be found through it.
    const std::vector<pid_t> gpg = ChildrenNamed(pgp, "gpg");
    ::kill(pgp, SIGKILL);
    // Collecting the killed run removes its entry from the process table; uncollected, it would
    // linger there as a zombie.
    int status = 0;
    ::waitpid(pgp, &status, 0);
    // The checks wait until the run has been killed and collected, so a failure here does not
    // leave it running.
    ASSERT_TRUE(writing);
    ASSERT_EQ(gpg.size(), 1u) << "the decryption was over before it could be interrupted";
    bool gpgGone = false;
    for (auto deadline = std::chrono::steady_clock::now() + 10s;
         !gpgGone && std::chrono::steady_clock::now() < deadline;) {
        gpgGone = Gone(gpg.front());
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(gpgGone) << "gpg went on after tarn-pgp was killed";
    const auto left = PrivateFoldersInWork();
    // Exactly one folder, the killed run's, since SIGKILL gave it no chance to clean up. Its name
    // is looked for in the next run's message.
    ASSERT_EQ(left.size(), 1u);

    // The next run wipes it; a live run's folder is not taken for a dead one's.
    PutWorkFile("small", "small text\n");
    EncryptTo("bob", "small", "small.pgp");
    fs::remove(Work() / "small");
    ::setenv("PAGER", "cat", 1);
    // PAGER is set just for the start of this run and unset right after; cat shows the text
    // without waiting for a key.
    auto live = TarnOnTerminal(BuildDecryptCommand(
        {(Work() / "small.pgp").string(), false, false, true, false}, Context()));
    ::unsetenv("PAGER");
    ASSERT_TRUE(live->Expect("pgp: wiped '")) << live->Transcript();
    ASSERT_TRUE(live->Expect(left.front() + "', left behind by an earlier run that was stopped."))
        << live->Transcript();
    ASSERT_TRUE(live->Expect("Save this file permanently (y/N)?")) << live->Transcript();
    // Still one folder, but no longer the same: the old one has been wiped and this is the waiting
    // run's own.
    ASSERT_EQ(PrivateFoldersInWork().size(), 1u);
    // A key listing is enough to test the wiping, and it runs in the same folder while the other
    // run still waits at its question.
    const ProgramRun other = Pgp({"-kv", "nobody"});
    EXPECT_EQ(other.output.find("wiped"), std::string::npos) << other.output;
    EXPECT_EQ(PrivateFoldersInWork().size(), 1u);
    live->Send("n\r");
    ASSERT_EQ(CloseWindow(*live), 0) << live->Transcript();
    EXPECT_TRUE(PrivateFoldersInWork().empty());
}

TEST_F(HostileInput, ARunInAnotherProcessNamespaceNeverWipesALiveRunsFolder) {
    // The live run waits at the overwrite question with the plain text in its private folder;
    // a run started where its process number cannot be seen must not take it for a dead one.
    PutWorkFile("msg", "the secret text\n");
    // The ciphertext holds the secret text, and msg is then rewritten with other text, which both
    // brings up the question and shows at the end which text was kept.
    EncryptTo("bob", "msg", "msg.pgp");
    PutWorkFile("msg", "an older msg\n");
    auto live = TarnOnTerminal(BuildDecryptCommand(
        {(Work() / "msg.pgp").string(), false, false, false, false}, Context()));
    ASSERT_TRUE(live->Expect("Output file 'msg' already exists. Overwrite (y/N)?"))
        << live->Transcript();
    ASSERT_EQ(PrivateFoldersInWork().size(), 1u);

    // --pid applies only to children, so --fork is needed to put the command in the new namespace.
    // --mount-proc gives it a /proc that lists only that namespace's processes, so the waiting run
    // is not in it.
    std::vector<std::string> words = {"unshare", "--pid", "--fork", "--mount-proc"};
    if (::geteuid() != 0) {
        // Making a process namespace takes root's rights, which another user gets by first
        // entering a user namespace. The two words go right after "unshare", ahead of the command
        // to run.
        words.insert(words.begin() + 1, {"--user", "--map-root-user"});
    }
    words.insert(words.end(), {TARN_PGP_PATH, "+VERBOSE=0", "-kv", "nobody"});
    const ProgramRun other = RunProgram(words, Work(), {}, 120s);
    ASSERT_TRUE(other.finished) << other.output;
    // If unshare itself failed, tarn-pgp never ran, and finding no "wiped" in the output would
    // prove nothing.
    ASSERT_EQ(other.output.find("unshare:"), std::string::npos) << other.output;
    EXPECT_EQ(other.output.find("wiped"), std::string::npos) << other.output;
    EXPECT_EQ(PrivateFoldersInWork().size(), 1u);

    // Answering now shows that the private folder was left whole: the plain text is still there to
    // replace msg.
    live->Send("y\r");
    ASSERT_EQ(CloseWindow(*live), 0) << live->Transcript();
    EXPECT_EQ(WorkFile("msg"), "the secret text\n");
    EXPECT_TRUE(PrivateFoldersInWork().empty());
}

// In a folder others may write in without the sticky bit, another user renames a live run's
// private folder while it waits at PGP's overwrite question, and puts a link to a folder of the
// user's at its name. The run writes, places and wipes through the folder it made, wherever it
// is now: the linked folder keeps every file, and the moved one, plain text and all, is wiped.
TEST_F(HostileInput, AnotherUsersRenameAndLinkAtALiveRunsFolderTouchNothingOfTheUsers) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "not run as root: acting as another user (setpriv) needs root";
    }
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    fs::permissions(Work().parent_path(),
                    fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(Work(), fs::perms::all);
    fs::create_directory(Work() / "precious");
    const char* kept[] = {"a", "b", "c"};
    for (const char* name : kept) {
        PutWorkFile("precious/"s + name, "keep "s + name + "\n");
    }
    PutWorkFile("msg", "the secret text\n");
    EncryptTo("bob", "msg", "msg.pgp");
    PutWorkFile("msg", "an older msg\n");

    auto live = TarnOnTerminal(BuildDecryptCommand(
        {(Work() / "msg.pgp").string(), false, false, false, false}, Context()));
    ASSERT_TRUE(live->Expect("Output file 'msg' already exists. Overwrite (y/N)?"))
        << live->Transcript();
    const auto folders = PrivateFoldersInWork();
    ASSERT_EQ(folders.size(), 1u);
    const std::string& name = folders.front();
    const ProgramRun other =
        RunProgram({"/usr/bin/setpriv", "--reuid=" + std::to_string(nobody->pw_uid),
                    "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups", "/bin/sh", "-c",
                    "mv -- \"$1\" moved && ln -s precious \"$1\"", "sh", name},
                   Work());
    ASSERT_EQ(other.exitCode, 0) << other.output;
    ASSERT_TRUE(fs::is_symlink(Work() / name));

    live->Send("y\r");
    EXPECT_EQ(CloseWindow(*live), 0) << live->Transcript();
    EXPECT_EQ(WorkFile("msg"), "the secret text\n");
    for (const char* file : kept) {
        EXPECT_EQ(WorkFile("precious/"s + file), "keep "s + file + "\n") << file;
    }
    EXPECT_FALSE(fs::exists(Work() / "moved"));
    EXPECT_TRUE(fs::is_symlink(Work() / name));
    const std::string folder = fs::canonical(Work()).string();
    const std::string& said = live->Transcript();
    EXPECT_NE(said.find("pgp: others may write in '" + folder + "' and it is not sticky"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("pgp: the private folder '" + folder + "/" + name +
                        "' was found moved to '" + folder + "/moved'; it is wiped there."),
              std::string::npos)
        << said;
}

// The sweep of ended runs wipes a folder from the descriptor it took the lock through: when the
// folder is moved away and a link put at its name just after (as another user may do in a
// folder both can write in), the link and the folder it leads to are left alone, and the moved
// folder is wiped where it is.
TEST_F(HostileInput, TheSweepWipesTheFolderItLockedWhereverItWasMoved) {
    std::ifstream bootId("/proc/sys/kernel/random/boot_id");
    std::string boot;
    for (char c = 0; boot.size() < 8 && bootId.get(c);) {
        if (std::isxdigit(static_cast<unsigned char>(c))) {
            boot += c;
        }
    }
    ASSERT_EQ(boot.size(), 8u);
    // As a run killed before it could clean up left it: its lock free, its plain text in it.
    const std::string left = ".pgp-" + boot + "-1-1-Ab3dE9";
    fs::create_directory(Work() / left);
    fs::permissions(Work() / left, fs::perms::owner_all);
    PutWorkFile(left + "/.lock", "");
    PutWorkFile(left + "/out", "plain text of a run that was killed\n");
    fs::create_directory(Work() / "precious");
    PutWorkFile("precious/out", "the user's own\n");
    PutWorkFile("precious/other", "the user's other\n");

    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    const ProgramRun run =
        RunProgram({"/usr/bin/env", "LD_PRELOAD="s + TARN_MOVE_ON_OPEN_PATH,
                    "TARN_MOVE_ON_OPEN=.lock", "TARN_MOVE_FROM=" + (Work() / left).string(),
                    "TARN_MOVE_TO=" + (Work() / "moved").string(), "TARN_MOVE_LINK=precious",
                    TARN_PGP_PATH, "+VERBOSE=0", "-kv", "bob"},
                   Work(),
                   {{"ASAN_OPTIONS", std::string(sanitizer != nullptr ? sanitizer : "") +
                                         ":detect_leaks=0:verify_asan_link_order=0"}},
                   120s);
    ASSERT_TRUE(fs::is_symlink(Work() / left)) << "the folder was not moved: " << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(WorkFile("precious/out"), "the user's own\n");
    EXPECT_EQ(WorkFile("precious/other"), "the user's other\n");
    EXPECT_FALSE(fs::exists(Work() / "moved"));
    const std::string folder = fs::canonical(Work()).string();
    EXPECT_NE(run.output.find("pgp: wiped './" + left +
                              "', left behind by an earlier run that was stopped."),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("pgp: the private folder '" + folder + "/" + left +
                              "' was found moved to '" + folder + "/moved'; it is wiped there."),
              std::string::npos)
        << run.output;
}

TEST_F(HostileInput, ANameThroughALinkAndDotDotIsShownAsTheFileWritten) {
    // link/.. is the link target's parent, real/, as the kernel opens it; the names shown are
    // of the files written there, never of the folder the text suggests.
    fs::create_directories(Work() / "real" / "sub");
    // link leads to real/sub, so link/../msg.pgp opens real/msg.pgp. Shortening the path as text
    // would give msg.pgp in the work folder instead.
    fs::create_directory_symlink("real/sub", Work() / "link");
    const std::string real = fs::canonical(Work() / "real").string();
    PutWorkFile("real/msg", "the text\n");
    EncryptTo("bob", "real/msg", "real/msg.pgp");
    PutWorkFile("real/letter", "a letter\n");
    ASSERT_EQ(Gpg({"--armor", "--output", "bobkey.asc", "--export", "bob"}).exitCode, 0);
    struct Case {
        const char* what;
        std::vector<std::string> words;
        std::string said;
        const char* written;  // in real/, and not beside link
    };
    // The order matters: the first case needs real/msg to exist, and the second needs it gone so
    // that it can write it without a question.
    const Case cases[] = {
        {"the overwrite question",
         {"link/../msg.pgp"},
         "Output file '" + real + "/msg' already exists. Overwrite (y/N)?",
         "msg"},
        {"decrypted", {"link/../msg.pgp"}, "Plaintext filename: " + real + "/msg\n", "msg"},
        {"encrypted",
         {"-e", "link/../letter", "bob"},
         "Ciphertext file: " + real + "/letter.pgp\n",
         "letter.pgp"},
        {"extracted key",
         {"-kx", "bob", "link/../bobkey"},
         "Key extracted to file '" + real + "/bobkey.pgp'.",
         "bobkey.pgp"},
        {"key ring",
         {"-ka", "bobkey.asc", "link/../ring"},
         "Key ring: '" + real + "/ring.pgp'",
         "ring.pgp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun run = Pgp(c.words);
        // The exit code is not checked, since in the first case the question goes unanswered and
        // nothing is written.
        EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
        EXPECT_TRUE(fs::exists(Work() / "real" / c.written));
        EXPECT_FALSE(fs::exists(Work() / c.written));
        // Compared as a string_view because == on two char pointers would compare addresses, not
        // text.
        if (std::string_view(c.what) == "the overwrite question") {
            EXPECT_EQ(WorkFile("real/msg"), "the text\n");  // no one answered
            fs::remove(Work() / "real" / "msg");
        }
    }
    // The file was removed after the first case, so this text was written by the second one,
    // through the link.
    EXPECT_EQ(WorkFile("real/msg"), "the text\n");
}

}  // namespace
}  // namespace tarn::testing
