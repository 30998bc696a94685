// SPDX-License-Identifier: GPL-3.0-or-later
// Keys, letters and signatures of the newer OpenPGP format (RFC 9580: version 6 keys and
// signatures, SEIPD version 2, secret keys protected with AEAD or Argon2), made at test time by
// OpenPGP.js and by sq (both its profiles), read through tarn-pgp: through sq where sq 1.3 or
// later is installed (Debian 13), else named for what they are (Debian 12's sq 0.27). Each
// cell is a real round trip, its text compared byte for byte.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "process_driver.h"
#include "support/processes.h"
#include "support/temp_dir.h"

namespace tarn::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kLetter = "hello\nworld\n";
constexpr const char* kDosLetter = "hello\r\nworld\r\n";
constexpr const char* kOpenPgpJs = "openpgp@6.3.3";

// What tarn-pgp says of a file it cannot have read; "…" stands for the sq found here, which
// the line names when there is one.
constexpr const char* kLetterLine =
    "is a letter in the newer OpenPGP format (RFC 9580, version 6 keys or signatures, SEIPD "
    "version 2); GnuPG cannot read it…: sq 1.3 or later (Debian 13's sq) can.";
constexpr const char* kSignatureLine =
    "is a signature in the newer OpenPGP format (RFC 9580, version 6 signatures); GnuPG cannot "
    "read it…: sq 1.3 or later (Debian 13's sq) can.";
constexpr const char* kReadBySq =
    "is in the newer OpenPGP format (RFC 9580), which GnuPG cannot read; sq …reads it.";
constexpr const char* kUnknownSigner =
    "WARNING: Can't find the right public key-- can't check signature integrity.";

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        auto end = text.find('\n', at);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

// Whether a line fits a pattern in which each "…" stands for any text.
bool Fits(std::string_view line, std::string_view pattern) {
    constexpr std::string_view kGap = "…";
    const auto gap = pattern.find(kGap);
    if (gap == std::string_view::npos) {
        return line == pattern;
    }
    if (!line.starts_with(pattern.substr(0, gap))) {
        return false;
    }
    line.remove_prefix(gap);
    pattern.remove_prefix(gap + kGap.size());
    const auto next = pattern.find(kGap);
    const std::string_view piece = pattern.substr(0, next);
    if (next == std::string_view::npos) {
        return line.ends_with(piece);
    }
    for (auto at = line.find(piece); at != std::string_view::npos; at = line.find(piece, at + 1)) {
        if (Fits(line.substr(at), pattern)) {
            return true;
        }
    }
    return false;
}

// A whole line of the output that fits the pattern.
bool HasLine(const std::string& output, const std::string& pattern) {
    for (const std::string& line : Lines(output)) {
        if (Fits(line, pattern)) {
            return true;
        }
    }
    return false;
}

::testing::AssertionResult Shows(const std::string& output, const std::string& pattern) {
    if (HasLine(output, pattern)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "no line \"" << pattern << "\" in\n" << output;
}

// sq 1.3 or later, the first that reads RFC 9580, and the command line the tests speak to it.
bool SqReadsNewerFormat() {
    static const bool reads =
        RunProgram({"sq", "--cli-version", "1.3.0", "version"}, "/", {}, 30s).exitCode == 0;
    return reads;
}

// The version the sq here names first ("sq 1.3.1"), as the console names the program that did
// the work.
std::string SqVersion() {
    const std::string said = RunProgram({"sq", "version"}, "/", {}, 30s).output;
    return said.starts_with("sq ") ? said.substr(3, said.find('\n') - 3) : said;
}

// OpenPGP.js, pinned, installed once per build folder by npm from npm's configured registry;
// empty when it is ready, else why it cannot run.
std::string PrepareOpenPgpJs() {
    const fs::path folder = TARN_OPENPGP_JS_DIR;
    const fs::path installed = folder / "node_modules" / "openpgp" / "package.json";
    const auto ready = [&] {
        return ReadFile(installed).find("\"version\": \"6.3.3\"") != std::string::npos;
    };
    if (RunProgram({"node", "--version"}, "/", {}, 30s).exitCode != 0 ||
        RunProgram({"npm", "--version"}, "/", {}, 30s).exitCode != 0) {
        return "node and npm are not installed (Debian packages nodejs and npm)";
    }
    fs::create_directories(folder.parent_path());
    // One test program installs it while the others wait.
    const int lock =
        ::open((folder.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0 || ::flock(lock, LOCK_EX) != 0) {
        return "cannot lock " + folder.string() + ".lock";
    }
    std::string reason;
    if (!ready()) {
        const fs::path fresh = folder.string() + ".new";
        fs::remove_all(fresh);
        fs::create_directories(fresh);
        const ProgramRun npm =
            RunProgram({"npm", "install", "--no-audit", "--no-fund", "--save-exact", "--prefix",
                        fresh.string(), kOpenPgpJs},
                       fresh, {{"npm_config_cache", (fresh / "cache").string()}}, 300s);
        if (npm.exitCode != 0) {
            reason = std::string("npm could not install ") + kOpenPgpJs + ": " + npm.output;
        } else {
            fs::remove_all(folder);
            fs::rename(fresh, folder);
        }
    }
    ::close(lock);
    return reason.empty() && !ready() ? "OpenPGP.js did not install" : reason;
}

// One file and what reading it gives, where sq 1.3 or later reads it and where it cannot.
struct Outcome {
    int code;
    std::optional<std::string> text;  // written under its plain name, or `stored` with -p
    std::vector<std::string> lines;   // whole lines the console shows
};
struct Reading {
    std::string file;
    std::string flag;
    Outcome withSq;
    Outcome withoutSq;
    std::string stored = {};
    std::string beside = {};  // the text a separate signature is about, copied beside it
};

std::string PlainName(const std::string& file) {
    return fs::path(file).replace_extension().string();
}

// A home of its own for the test: GnuPG's (Alice, a key without a pass phrase) and sq's, which
// keeps its stores under HOME. Whatever was made lands in Made(); tarn-pgp runs in a folder of
// its own per cell.
class NewerFormat : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { openPgpJs_ = PrepareOpenPgpJs(); }

    void SetUp() override {
        dir_ = std::make_unique<TempDir>();
        if (const char* home = std::getenv("HOME")) {
            savedHome_ = home;
        }
        ::setenv("HOME", (Root() / "home").c_str(), 1);
        ::setenv("GNUPGHOME", Gnupg().c_str(), 1);
        ::setenv("PGPPATH", (Root() / "pgp").c_str(), 1);
        for (const char* variable : {"SEQUOIA_HOME", "PGP_CERT_D", "XDG_DATA_HOME",
                                     "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "GPG_TTY"}) {
            ::unsetenv(variable);
        }
        fs::create_directories(Root() / "home");
        fs::create_directories(Gnupg());
        fs::permissions(Gnupg(), fs::perms::owner_all, fs::perm_options::replace);
        WriteFile(Gnupg() / "gpg-agent.conf", "pinentry-program /usr/bin/pinentry-curses\n");
        fs::create_directories(Made());
        ASSERT_EQ(Gpg({"--passphrase", "", "--quick-gen-key", "Alice <alice@example.org>",
                       "future-default", "default", "never"})
                      .exitCode,
                  0);
        ASSERT_EQ(Gpg({"--armor", "--output", Made("alice.asc"), "--export", "alice"}).exitCode, 0);
        WriteFile(Made() / "letter.txt", kLetter);
        WriteFile(Made() / "dos.txt", kDosLetter);
    }

    void TearDown() override {
        RunProgram({"gpgconf", "--kill", "all"}, Root(), {}, 30s);
        ::setenv("HOME", savedHome_.c_str(), 1);
    }

    fs::path Root() const { return dir_->path(); }
    fs::path Gnupg() const { return Root() / "gnupg"; }
    fs::path Made() const { return Root() / "made"; }
    std::string Made(const std::string& name) const { return (Made() / name).string(); }
    fs::path CertStore() const { return Root() / "home" / ".local" / "share" / "pgp.cert.d"; }

    ProgramRun In(const fs::path& folder, const std::vector<std::string>& argv) const {
        return RunProgram(argv, folder, {{"PAGER", "cat"}}, 120s);
    }
    ProgramRun Gpg(std::vector<std::string> words) const {
        words.insert(words.begin(), {"gpg", "--batch"});
        return In(Made(), words);
    }
    void Make(const std::vector<std::string>& argv) const {
        const ProgramRun run = In(Made(), argv);
        ASSERT_EQ(run.exitCode, 0) << run.output;
    }
    // sq as a producer, with no store of its own.
    void Sq(std::vector<std::string> words) const {
        words.insert(words.begin(), {"sq", "--home", "none"});
        Make(words);
    }
    // OpenPGP.js through the tests' script, beside the installed package.
    void Js(std::vector<std::string> words) const {
        const fs::path script = Root() / "js" / "make.mjs";
        if (!fs::exists(script)) {
            fs::create_directories(script.parent_path());
            fs::copy_file(TARN_OPENPGP_JS_SCRIPT, script);
            fs::create_directory_symlink(fs::path(TARN_OPENPGP_JS_DIR) / "node_modules",
                                         script.parent_path() / "node_modules");
        }
        words.insert(words.begin(), {"node", "--no-warnings", script.string()});
        Make(words);
    }
    // The primary key's fingerprint, as OpenPGP.js computes it, in capitals.
    std::string JsFingerprint(const std::string& key) const {
        const std::vector<std::string> lines =
            Lines(In(Made(), {"node", "--no-warnings", (Root() / "js" / "make.mjs").string(),
                              "fingerprint", Made(key)})
                      .output);
        std::string fingerprint = lines.empty() ? std::string() : lines.front();
        for (char& c : fingerprint) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        return fingerprint;
    }
    // A version 6 key ID is the start of its fingerprint.
    std::string JsKeyId(const std::string& key) const { return JsFingerprint(key).substr(0, 16); }
    // A key ID of GnuPG's ring.
    std::string GnupgKeyId(const std::string& userId) const {
        for (const std::string& line :
             Lines(Gpg({"--with-colons", "--list-keys", userId}).output)) {
            std::vector<std::string> fields;
            for (std::size_t at = 0, end = 0; end != std::string::npos; at = end + 1) {
                end = line.find(':', at);
                fields.push_back(line.substr(at, end - at));
            }
            if (fields.size() > 4 && fields[0] == "pub") {
                return fields[4];
            }
        }
        return {};
    }
    std::string JsVerify(const std::vector<std::string>& words) const {
        std::vector<std::string> argv = {"node", "--no-warnings",
                                         (Root() / "js" / "make.mjs").string(), "verify"};
        argv.insert(argv.end(), words.begin(), words.end());
        return In(Made(), argv).output;
    }

    // The keys of GnuPG's ring, their user IDs and fingerprints.
    std::string GnupgKeys() const {
        std::string keys;
        for (const std::string& line : Lines(Gpg({"--with-colons", "--list-keys"}).output)) {
            if (line.starts_with("pub:") || line.starts_with("uid:") || line.starts_with("fpr:")) {
                keys += line + "\n";
            }
        }
        return keys;
    }

    ProgramRun Tarn(const fs::path& folder, std::vector<std::string> words) const {
        words.insert(words.begin(), {TARN_PGP_PATH, "+VERBOSE=0"});
        return In(folder, words);
    }
    // A made file copied into a folder of its own, and read there.
    ProgramRun ReadIn(const std::string& cell, const std::string& file,
                      const std::string& flag = "") {
        const fs::path folder = Root() / cell;
        fs::create_directories(folder);
        fs::copy_file(Made() / file, folder / file, fs::copy_options::overwrite_existing);
        std::vector<std::string> words;
        if (!flag.empty()) {
            words.push_back(flag);
        }
        words.push_back(file);
        return Tarn(folder, words);
    }
    ProgramRun AddKey(const std::string& file) { return Tarn(Made(), {"-ka", file}); }

    // Reads each file in a folder of its own and compares what the user sees and gets.
    void ExpectReadings(const std::vector<Reading>& readings) {
        for (const Reading& r : readings) {
            SCOPED_TRACE(r.file + " " + r.flag + (SqReadsNewerFormat() ? " (sq)" : " (no sq)"));
            const std::string cell = "cell" + std::to_string(++cells_);
            const fs::path folder = Root() / cell;
            fs::create_directories(folder);
            if (!r.beside.empty()) {
                fs::copy_file(Made() / r.beside, folder / r.beside);
            }
            const ProgramRun run = ReadIn(cell, r.file, r.flag);
            const Outcome& expected = SqReadsNewerFormat() ? r.withSq : r.withoutSq;
            EXPECT_EQ(run.exitCode, expected.code) << run.output;
            for (const std::string& line : expected.lines) {
                EXPECT_TRUE(Shows(run.output, line));
            }
            // gpg calls a good letter with a version 6 signature bad; that never reaches the user.
            EXPECT_FALSE(HasLine(run.output, "…BAD signature…")) << run.output;
            const fs::path written =
                folder / (r.flag == "-p" && !r.stored.empty() ? r.stored : PlainName(r.file));
            if (r.flag == "-m") {
                EXPECT_FALSE(fs::exists(written));
                EXPECT_EQ(HasLine(run.output, "world"), expected.text.has_value()) << run.output;
            } else if (expected.text) {
                EXPECT_EQ(ReadFile(written), *expected.text) << run.output;
            } else {
                EXPECT_FALSE(fs::exists(written)) << ReadFile(written);
            }
            last_ = folder;
        }
    }
    // The folder of the last reading.
    const fs::path& LastCell() const { return last_; }

    static const std::string& openPgpJs() { return openPgpJs_; }

  private:
    static inline std::string openPgpJs_;
    std::unique_ptr<TempDir> dir_;
    std::string savedHome_;
    int cells_ = 0;
    fs::path last_;
};

std::string Line(const std::string& file, const std::string& said) {
    return "pgp: '" + file + "' " + said;
}

// Letters and signatures from OpenPGP.js: to its version 6 key (in sq's store), to the user's
// own version 4 GnuPG key that asks for SEIPD version 2, with a pass phrase; signed inline,
// clear and separately by a version 6 key, and by a version 4 and a version 6 key together,
// also inside a letter GnuPG decrypts and then calls BAD.
TEST_F(NewerFormat, LettersAndSignaturesFromOpenPgpJs) {
    if (!openPgpJs().empty()) {
        GTEST_SKIP() << "OpenPGP.js cannot run here: " << openPgpJs();
    }
    Js({"key", "v6", "Jo <jo@example.org>", "", "jo.sec", "jo.pub"});
    Js({"key", "v4aead", "Ken <ken@example.org>", "", "ken.sec", "ken.pub"});
    Js({"key", "v4", "Lu <lu@example.org>", "", "lu.sec", "lu.pub"});
    Js({"encrypt", "jo.pub", "letter.txt", "to-jo.pgp", "stored.txt"});
    Js({"encrypt", "ken.pub", "letter.txt", "to-ken.pgp"});
    // With a version 4 key in the letter it is SEIPD version 1, which GnuPG reads: for Alice it
    // does; for Nat, a stranger, it has no key, and Jo's goes to sq.
    Js({"key", "v4", "Nat <nat@example.org>", "", "nat.sec", "nat.pub"});
    Js({"encrypt", "jo.pub,alice.asc", "letter.txt", "to-jo-alice.pgp"});
    Js({"encrypt", "jo.pub,nat.pub", "letter.txt", "to-jo-nat.pgp"});
    Js({"password", "secret", "letter.txt", "password.pgp", "aead"});
    Js({"sign", "jo.sec", "", "letter.txt", "signed-jo.pgp", "inline"});
    Js({"sign", "jo.sec", "", "letter.txt", "clear-jo.asc", "clear"});
    Js({"sign", "jo.sec", "", "dos.txt", "clear-jo-dos.asc", "clear"});
    Js({"sign", "jo.sec", "", "letter.txt", "letter.txt.sig", "detached"});
    Js({"sign", "lu.sec,jo.sec", "", "letter.txt", "signed-lu-jo.pgp", "inline"});
    Js({"encrypt-signed", "alice.asc", "lu.sec,jo.sec", "", "letter.txt", "to-alice.pgp"});

    // Before Jo's key is added, his signature is one from an unknown key.
    ExpectReadings(
        {{"signed-jo.pgp",
          "",
          {30, kLetter, {"Key matching expected Key ID … not found in file '…'.", kUnknownSigner}},
          {30, std::nullopt, {Line("signed-jo.pgp", kLetterLine)}}}});

    const ProgramRun jo = AddKey("jo.sec");
    const ProgramRun ken = AddKey("ken.sec");
    ASSERT_EQ(AddKey("lu.pub").exitCode, 0);
    // One's own key offered by decrypting its file: added to GnuPG's ring, and what letters to it
    // need said.
    Js({"key", "v4aead", "Pia <pia@example.org>", "", "pia.sec", "pia.pub"});
    const ProgramRun pia = In(Made(), Answering("y\n", {TARN_PGP_PATH, "+VERBOSE=0", "pia.sec"}));
    EXPECT_EQ(pia.exitCode, 0) << pia.output;
    const std::string piaId = GnupgKeyId("pia@example");
    ASSERT_EQ(piaId.size(), 16u) << pia.output;
    EXPECT_TRUE(Shows(pia.output, "New key: " + piaId + " \"Pia <pia@example.org>\""));
    EXPECT_TRUE(Shows(pia.output, "pgp: letters to your key " + piaId +
                                      " \"Pia <pia@example.org>\" will come in the newer OpenPGP "
                                      "format (SEIPD version 2)…"));
    const std::string kenId = GnupgKeyId("ken@example");
    ASSERT_EQ(kenId.size(), 16u);
    if (SqReadsNewerFormat()) {
        EXPECT_EQ(jo.exitCode, 0) << jo.output;
        EXPECT_TRUE(Shows(jo.output, "New key: " + JsKeyId("jo.pub") + " \"Jo <jo@example.org>\""));
        EXPECT_TRUE(
            Shows(jo.output, "pgp: letters to your key " + JsKeyId("jo.pub") +
                                 " \"Jo <jo@example.org>\" will come in the newer OpenPGP format "
                                 "(SEIPD version 2), which GnuPG cannot read; tarn-pgp reads them "
                                 "through sq."));
        EXPECT_TRUE(Shows(ken.output,
                          "pgp: letters to your key " + kenId +
                              " \"Ken <ken@example.org>\" will come in the newer OpenPGP format "
                              "(SEIPD version 2), which GnuPG cannot read; tarn-pgp reads them "
                              "through sq."));
    } else {
        EXPECT_EQ(jo.exitCode, 12) << jo.output;
        EXPECT_TRUE(Shows(jo.output,
                          "pgp: 'jo.sec' holds 1 key(s) in the newer OpenPGP format (RFC 9580: "
                          "version 6 keys, secret keys protected with AEAD or Argon2), which were "
                          "not added; GnuPG cannot read them…: sq 1.3 or later (Debian 13's sq) "
                          "can."));
        EXPECT_TRUE(Shows(ken.output, "pgp: letters to your key " + kenId +
                                          " \"Ken <ken@example.org>\" will come in the newer "
                                          "OpenPGP format (SEIPD version 2); GnuPG cannot read "
                                          "them…: sq 1.3 or later (Debian 13's sq) can."));
    }
    EXPECT_EQ(ken.exitCode, 0) << ken.output;

    const std::string good = "Good signature from user \"Jo <jo@example.org>\".";
    const std::string goodLu = "Good signature from user \"Lu <lu@example.org>\".";
    const Outcome noLetter = {32, std::nullopt, {}};
    std::vector<Reading> readings = {
        {"to-jo.pgp",
         "",
         {0, kLetter, {Line("to-jo.pgp", kReadBySq)}},
         {32, std::nullopt, {Line("to-jo.pgp", kLetterLine)}}},
        {"to-jo.pgp", "-p", {0, kLetter, {}}, noLetter, "stored.txt"},
        {"to-jo.pgp", "-m", {0, kLetter, {"Plaintext message follows..."}}, noLetter},
        // Ken's key is GnuPG's; sq reaches it through gpg-agent.
        {"to-ken.pgp",
         "",
         {0, kLetter, {Line("to-ken.pgp", kReadBySq)}},
         {32, std::nullopt, {Line("to-ken.pgp", kLetterLine)}}},
        {"signed-jo.pgp",
         "",
         {0, kLetter, {good}},
         {30, std::nullopt, {Line("signed-jo.pgp", kLetterLine)}}},
        // OpenPGP.js writes a clear-signed text with CR LF line ends; the text is what it signed.
        {"clear-jo.asc",
         "",
         {0, kDosLetter, {good}},
         {30,
          kDosLetter,
          {"pgp: the signature of 'clear-jo.asc' is in the newer OpenPGP format (RFC 9580, version "
           "6 signatures); GnuPG cannot read it…: sq 1.3 or later (Debian 13's sq) can.",
           kUnknownSigner}}},
        {"clear-jo-dos.asc", "", {0, kDosLetter, {good}}, {30, kDosLetter, {}}},
        {"letter.txt.sig",
         "",
         {0, kLetter, {good}},
         {30, kLetter, {Line("letter.txt.sig", kSignatureLine)}},
         "",
         "letter.txt"},
        {"signed-lu-jo.pgp",
         "",
         {0, kLetter, {good, goodLu}},
         {30, std::nullopt, {Line("signed-lu-jo.pgp", kLetterLine)}}},
        // GnuPG decrypts this one with Alice's key and then calls Lu's good signature bad.
        {"to-alice.pgp",
         "",
         {0,
          kLetter,
          {Line("to-alice.pgp",
                "holds a signature in the newer OpenPGP format (RFC 9580), which GnuPG "
                "misreads; sq …reads it."),
           good, goodLu}},
         {30,
          std::nullopt,
          {"pgp: a signature in 'to-alice.pgp' is in the newer OpenPGP format (RFC 9580), which "
           "GnuPG misreads; GnuPG cannot read it…: sq 1.3 or later (Debian 13's sq) can. No "
           "output was written."}}},
    };
    // The name the letter stores, inside its signed message.
    readings.push_back(
        {"to-alice.pgp", "-p", {0, kLetter, {}}, {30, std::nullopt, {}}, "letter.txt"});
    if (!SqReadsNewerFormat()) {
        // sq asks for the pass phrase on the terminal: see PassPhrasesAreAskedOnTheTerminal.
        readings.push_back({"password.pgp",
                            "",
                            noLetter,
                            {32, std::nullopt, {Line("password.pgp", kLetterLine)}}});
    }
    ExpectReadings(readings);

    // The signatures -b stores are the signers' own, as OpenPGP.js checks them.
    const struct {
        const char* file;
        const char* text;
        const char* keys;
        std::vector<std::string> good;
    } separated[] = {
        {"signed-jo.pgp", kLetter, "jo.pub", {"GOOD …"}},
        {"clear-jo.asc", kDosLetter, "jo.pub", {"GOOD …"}},
        {"signed-lu-jo.pgp", kLetter, "jo.pub,lu.pub", {"GOOD …", "GOOD …"}},
    };
    for (const auto& s : separated) {
        SCOPED_TRACE(std::string(s.file) + " -b");
        const bool written = SqReadsNewerFormat() || std::string(s.file) == "clear-jo.asc";
        ExpectReadings({{s.file,
                         "-b",
                         {0, s.text, {}},
                         {30, written ? std::optional<std::string>(s.text) : std::nullopt, {}}}});
        const fs::path signature = LastCell() / (PlainName(s.file) + ".sig");
        if (!written) {
            EXPECT_FALSE(fs::exists(signature));
            continue;
        }
        const std::string checked =
            JsVerify({s.keys, (LastCell() / PlainName(s.file)).string(), signature.string()});
        EXPECT_EQ(Lines(checked).size(), s.good.size()) << checked;
        for (const std::string& line : s.good) {
            EXPECT_TRUE(Shows(checked, line));
        }
        EXPECT_FALSE(HasLine(checked, "BAD…")) << checked;
    }
}

// sq's keys of both profiles: Vic's of RFC 9580 (version 6, in sq's store) and Dan's of RFC
// 4880 (version 4, the user's own GnuPG key, which still asks for SEIPD version 2); letters to
// each, to Vic and a stranger's GnuPG key together, to Alice signed by both; signatures of every
// kind, and one that no longer fits its text.
TEST_F(NewerFormat, LettersAndSignaturesFromSq) {
    if (!SqReadsNewerFormat()) {
        GTEST_SKIP() << "sq 1.3 or later is not installed here (Debian 12 has 0.27, which reads "
                        "no RFC 9580); what tarn-pgp says without it is tested with OpenPGP.js";
    }
    for (const auto& [name, profile] : {std::pair{"vic", "rfc9580"}, std::pair{"dan", "rfc4880"}}) {
        const std::string key = std::string(name) + ".sec";
        Sq({"key", "generate", "--profile", profile, "--own-key", "--without-password", "--name",
            name == std::string("vic") ? "Vic" : "Dan", "--email",
            std::string(name) + "@example.org", "--output", key, "--rev-cert", key + ".rev"});
        Sq({"key", "delete", "--cert-file", key, "--output", std::string(name) + ".cert"});
    }
    // A stranger's GnuPG key, whose secret key the user has not.
    const fs::path bob = Root() / "bob";
    fs::create_directories(bob);
    fs::permissions(bob, fs::perms::owner_all, fs::perm_options::replace);
    Make({"gpg", "--batch", "--homedir", bob.string(), "--passphrase", "", "--quick-gen-key",
          "Bob <bob@example.org>", "future-default", "default", "never"});
    Make({"gpg", "--batch", "--homedir", bob.string(), "--armor", "--output", Made("bob.asc"),
          "--export", "bob"});
    RunProgram({"gpgconf", "--homedir", bob.string(), "--kill", "all"}, Root(), {}, 30s);

    const auto encrypt = [&](std::vector<std::string> to, const std::string& out) {
        std::vector<std::string> words = {"encrypt", "--binary", "--output", out};
        words.insert(words.end(), to.begin(), to.end());
        words.push_back("letter.txt");
        Sq(words);
    };
    encrypt(
        {"--for-file", "vic.cert", "--without-signature", "--set-metadata-filename", "stored.txt"},
        "to-vic.pgp");
    Sq({"encrypt", "--for-file", "vic.cert", "--without-signature", "--output", "to-vic.asc",
        "letter.txt"});
    encrypt({"--for-file", "dan.cert", "--without-signature"}, "to-dan.pgp");
    encrypt({"--for-file", "vic.cert", "--for-file", "bob.asc", "--without-signature"},
            "to-vic-and-bob.pgp");
    encrypt({"--for-file", "alice.asc", "--signer-file", "dan.sec", "--signer-file", "vic.sec"},
            "to-alice.pgp");
    Sq({"sign", "--signer-file", "vic.sec", "--message", "--binary", "--output", "signed-vic.pgp",
        "letter.txt"});
    Sq({"sign", "--signer-file", "vic.sec", "--message", "--output", "signed-vic.asc",
        "letter.txt"});
    Sq({"sign", "--signer-file", "dan.sec", "--signer-file", "vic.sec", "--message", "--binary",
        "--output", "signed-both.pgp", "letter.txt"});
    Sq({"sign", "--signer-file", "vic.sec", "--cleartext", "--output", "clear-vic.asc",
        "letter.txt"});
    Sq({"sign", "--signer-file", "vic.sec", "--cleartext", "--output", "clear-vic-dos.asc",
        "dos.txt"});
    Sq({"sign", "--signer-file", "vic.sec", "--signature-file", "letter.txt.sig", "--binary",
        "letter.txt"});
    Sq({"packet", "dearmor", "--output", "signed-vic.bin", "signed-vic.asc"});
    // The signed text changed on the way: "world" became "wbrld".
    std::string changed = ReadFile(Made() / "signed-vic.pgp");
    ASSERT_NE(changed.find("world"), std::string::npos);
    changed[changed.find("world") + 1] = 'b';
    WriteFile(Made() / "changed-vic.pgp", changed);

    const ProgramRun vic = AddKey("vic.sec");
    EXPECT_EQ(vic.exitCode, 0) << vic.output;
    EXPECT_TRUE(Shows(vic.output, "New key: … \"Vic\""));
    const ProgramRun dan = AddKey("dan.sec");
    EXPECT_EQ(dan.exitCode, 0) << dan.output;
    EXPECT_TRUE(Shows(dan.output, "New key: … \"Dan\""));
    EXPECT_TRUE(Shows(dan.output,
                      "pgp: letters to your key … \"Dan\" will come in the newer "
                      "OpenPGP format (SEIPD version 2), which GnuPG cannot read; "
                      "tarn-pgp reads them through sq."));

    const std::string goodVic = "Good signature from user \"Vic\".";
    const std::string goodDan = "Good signature from user \"Dan\".";
    const Outcome unused = {0, std::nullopt, {}};
    ExpectReadings({
        {"to-vic.pgp",
         "",
         {0,
          kLetter,
          {Line("to-vic.pgp",
                "is in the newer OpenPGP format (RFC 9580), which GnuPG cannot "
                "read; sq " +
                    SqVersion() + " reads it.")}},
         unused},
        {"to-vic.pgp", "-p", {0, kLetter, {}}, unused, "stored.txt"},
        {"to-vic.pgp", "-m", {0, kLetter, {}}, unused},
        {"to-vic.asc", "", {0, kLetter, {}}, unused},
        // Dan's secret key is GnuPG's: sq reaches it through gpg-agent.
        {"to-dan.pgp", "", {0, kLetter, {Line("to-dan.pgp", kReadBySq)}}, unused},
        // GnuPG tries first (the letter is in the format it reads), but holds neither key.
        {"to-vic-and-bob.pgp",
         "",
         {0,
          kLetter,
          {Line("to-vic-and-bob.pgp",
                "is also for a key of the newer OpenPGP format (RFC 9580), which GnuPG cannot "
                "use; sq …reads it.")}},
         unused},
        {"to-alice.pgp",
         "",
         {0,
          kLetter,
          {Line("to-alice.pgp",
                "holds a signature in the newer OpenPGP format (RFC 9580), which GnuPG "
                "misreads; sq …reads it."),
           goodVic, goodDan}},
         unused},
        {"signed-vic.pgp", "", {0, kLetter, {goodVic}}, unused},
        {"signed-vic.asc", "", {0, kLetter, {goodVic}}, unused},
        {"signed-both.pgp", "", {0, kLetter, {goodVic, goodDan}}, unused},
        {"clear-vic.asc", "", {0, kLetter, {goodVic}}, unused},
        {"clear-vic-dos.asc", "", {0, kDosLetter, {goodVic}}, unused},
        {"letter.txt.sig", "", {0, kLetter, {goodVic}}, unused, "", "letter.txt"},
        // A bad signature writes nothing.
        {"changed-vic.pgp",
         "",
         {30,
          std::nullopt,
          {"WARNING: Bad signature, doesn't match file contents!",
           "Bad signature from user \"Vic\".", "pgp: no output was written."}},
         unused},
        // -d leaves the signature in place: the signed message itself.
        {"signed-vic.asc", "-d", {0, ReadFile(Made() / "signed-vic.bin"), {}}, unused},
    });

    // -b stores the signatures, which sq checks against the text written.
    for (const char* file : {"signed-vic.pgp", "signed-both.pgp", "clear-vic.asc"}) {
        SCOPED_TRACE(std::string(file) + " -b");
        ExpectReadings({{file, "-b", {0, kLetter, {}}, unused}});
        const ProgramRun checked =
            In(LastCell(), {"sq", "--home", "none", "verify", "--signer-file", Made("vic.cert"),
                            "--signer-file", Made("dan.cert"), "--signature-file",
                            PlainName(file) + ".sig", PlainName(file)});
        EXPECT_EQ(checked.exitCode, 0) << checked.output;
        EXPECT_TRUE(Shows(checked.output, std::string(file) == "signed-both.pgp"
                                              ? "2…authenticated signatures."
                                              : "1…authenticated signature."));
    }
}

// Keys only sq reads go into sq's store: a version 6 certificate, version 6 secret keys
// protected with AEAD (sq's) and with Argon2 (OpenPGP.js's), a version 4 one protected with
// AEAD. -kv, -kvv and -kc list them beside GnuPG's, -kx gives them back as sq holds them and
// -kr removes them after PGP's questions. Where sq cannot, nothing is added and the user hears
// why.
TEST_F(NewerFormat, KeysOfTheNewerFormatGoWhereSqKeepsKeys) {
    if (!openPgpJs().empty()) {
        GTEST_SKIP() << "OpenPGP.js cannot run here: " << openPgpJs();
    }
    Js({"key", "v6", "Jo <jo@example.org>", "", "jo.sec", "jo.pub"});
    Js({"key", "v6argon", "Mo <mo@example.org>", "pw", "mo.sec", "mo.pub"});
    Js({"key", "v4aead", "Ken <ken@example.org>", "pw", "ken.sec", "ken.pub"});
    // Version 4 keys only sq reads: RSA and NIST P-256 keys protected with AEAD, keys of RFC
    // 9580's own Ed25519 and Ed448.
    Js({"key", "v4aead-rsa", "Ray <ray@example.org>", "pw", "ray.sec", "ray.pub"});
    Js({"key", "v4aead-p256", "Nia <nia@example.org>", "pw", "nia.sec", "nia.pub"});
    Js({"key", "v4-ed25519", "Eda <eda@example.org>", "", "eda.sec", "eda.pub"});
    Js({"key", "v4-ed448", "Edo <edo@example.org>", "", "edo.sec", "edo.pub"});
    Js({"sign", "jo.sec", "", "letter.txt", "letter.txt.sig", "detached"});
    const std::vector<std::string> files = {"jo.pub",  "mo.sec",  "ken.sec", "ray.sec",
                                            "nia.sec", "eda.pub", "edo.pub"};
    const std::string gnupgBefore = GnupgKeys();
    // A user ID no ring has a key for is GnuPG's to complain about.
    EXPECT_EQ(Tarn(Made(), {"-kc", "nobody@example"}).exitCode, 17);
    if (!SqReadsNewerFormat()) {
        for (const std::string& file : files) {
            SCOPED_TRACE(file);
            const ProgramRun added = AddKey(file);
            EXPECT_EQ(added.exitCode, 12) << added.output;
            EXPECT_TRUE(Shows(added.output,
                              "pgp: '" + file +
                                  "' holds 1 key(s) in the newer OpenPGP format (RFC 9580: "
                                  "version 6 keys, secret keys protected with AEAD or Argon2), "
                                  "which were not added; GnuPG cannot read them…: sq 1.3 or "
                                  "later (Debian 13's sq) can."));
        }
        EXPECT_EQ(GnupgKeys(), gnupgBefore);
        const ProgramRun listed = Tarn(Made(), {"-kv"});
        EXPECT_TRUE(Shows(listed.output, "1 matching key(s) found.")) << listed.output;
        // Read as a file to decrypt: listed in PGP's words, and not added either.
        const ProgramRun offered =
            In(Made(), Answering("y\n", {TARN_PGP_PATH, "+VERBOSE=0", "jo.pub"}));
        EXPECT_EQ(offered.exitCode, 12) << offered.output;
        EXPECT_TRUE(Shows(offered.output, "File contains key(s).  Contents follow..."));
        EXPECT_TRUE(
            Shows(offered.output, "pub   255/" + JsKeyId("jo.pub") + " … Jo <jo@example.org>"));
        EXPECT_EQ(GnupgKeys(), gnupgBefore);
        return;
    }
    Sq({"key", "generate", "--profile", "rfc9580", "--own-key", "--name", "Vic", "--email",
        "vic@example.org", "--new-password-file", Made("letter.txt"), "--output", "vic.sec",
        "--rev-cert", "vic.rev"});
    const std::string store =
        "Key ring: '" + CertStore().string() + "' (newer OpenPGP format, kept by sq)";
    for (const std::string file :
         {"mo.sec", "ken.sec", "ray.sec", "nia.sec", "eda.pub", "edo.pub", "vic.sec"}) {
        SCOPED_TRACE(file);
        const ProgramRun added = AddKey(file);
        EXPECT_EQ(added.exitCode, 0) << added.output;
        EXPECT_TRUE(Shows(added.output, store));
        EXPECT_TRUE(Shows(added.output, "New key: …"));
        EXPECT_TRUE(Shows(added.output, "   1 new key(s)"));
        // In PGP's words alone: sq's own report of a good import is not passed on.
        EXPECT_FALSE(HasLine(added.output, "…Imported…")) << added.output;
    }
    // Jo's as a file to decrypt: PGP's listing of it, then its question.
    const ProgramRun offered =
        In(Made(), Answering("y\n", {TARN_PGP_PATH, "+VERBOSE=0", "jo.pub"}));
    EXPECT_EQ(offered.exitCode, 0) << offered.output;
    EXPECT_TRUE(Shows(offered.output, "File contains key(s).  Contents follow..."));
    EXPECT_TRUE(Shows(offered.output, "pub   255/" + JsKeyId("jo.pub") + " … Jo <jo@example.org>"));
    EXPECT_TRUE(
        Shows(offered.output, "New key: " + JsKeyId("jo.pub") + " \"Jo <jo@example.org>\""));
    EXPECT_EQ(offered.output.find("Contents follow"), offered.output.rfind("Contents follow"))
        << offered.output;
    const ProgramRun again = AddKey("jo.pub");
    EXPECT_EQ(again.exitCode, 0) << again.output;
    EXPECT_TRUE(
        Shows(again.output, "Already in the key ring, unchanged: … \"Jo <jo@example.org>\""));
    EXPECT_EQ(GnupgKeys(), gnupgBefore);

    // The listing: GnuPG's Alice, then sq's eight, in PGP's words.
    const ProgramRun listed = Tarn(Made(), {"-kv"});
    EXPECT_EQ(listed.exitCode, 0) << listed.output;
    EXPECT_TRUE(Shows(listed.output, store));
    EXPECT_TRUE(Shows(listed.output, "Type  Bits/KeyID            Date       User ID"));
    for (const char* user : {"Jo <jo@example.org>", "Mo <mo@example.org>", "Ken <ken@example.org>",
                             "Vic", "Eda <eda@example.org>"}) {
        EXPECT_TRUE(Shows(listed.output, std::string("pub   255/… ") + user));
    }
    EXPECT_TRUE(Shows(listed.output, "pub  2048/… Ray <ray@example.org>"));
    EXPECT_TRUE(Shows(listed.output, "pub   256/… Nia <nia@example.org>"));
    EXPECT_TRUE(Shows(listed.output, "pub   448/… Edo <edo@example.org>"));
    EXPECT_TRUE(Shows(listed.output, "9 matching key(s) found."));
    const ProgramRun secret = Tarn(Made(), {"-kv", "secring.pgp"});
    EXPECT_TRUE(Shows(secret.output, "sec   255/… Mo <mo@example.org>")) << secret.output;
    EXPECT_FALSE(HasLine(secret.output, "… Jo <jo@example.org>")) << secret.output;
    EXPECT_TRUE(Shows(secret.output, "6 matching key(s) found."));
    const ProgramRun one = Tarn(Made(), {"-kvv", "jo@example"});
    EXPECT_EQ(one.exitCode, 0) << one.output;
    EXPECT_TRUE(Shows(one.output, "sig       " + JsKeyId("jo.pub") + "  Jo <jo@example.org>"));
    EXPECT_TRUE(Shows(one.output, "1 matching key(s) found."));
    const ProgramRun checked = Tarn(Made(), {"-kc", "jo@example"});
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    EXPECT_TRUE(Shows(checked.output, "sig?      …  Jo <jo@example.org>"));
    EXPECT_FALSE(HasLine(checked.output, "…Alice <alice@example.org>…")) << checked.output;
    const ProgramRun checkedAll = Tarn(Made(), {"-kc"});
    EXPECT_EQ(checkedAll.exitCode, 0) << checkedAll.output;
    EXPECT_TRUE(Shows(checkedAll.output, "sig?      …  Jo <jo@example.org>"));
    EXPECT_TRUE(Shows(checkedAll.output, "…Alice <alice@example.org>…"));

    // -kx and -kxa: Jo's certificate as sq keeps it, binary and armoured; OpenPGP.js checks
    // Jo's signature with either.
    for (const char* letters : {"-kx", "-kxa"}) {
        SCOPED_TRACE(letters);
        const std::string name = std::string("jo") + letters;
        const ProgramRun extracted = Tarn(Made(), {letters, "jo@example", name});
        EXPECT_EQ(extracted.exitCode, 0) << extracted.output;
        const std::string file = name + (std::string(letters) == "-kx" ? ".pgp" : ".asc");
        EXPECT_TRUE(Shows(extracted.output, "Key extracted to file '" + Made(file) + "'."));
        EXPECT_TRUE(
            Shows(JsVerify({Made(file), Made("letter.txt"), Made("letter.txt.sig")}), "GOOD …"));
        if (std::string(letters) == "-kx") {
            int same = 0;
            for (const auto& entry : fs::recursive_directory_iterator(CertStore())) {
                same +=
                    entry.is_regular_file() && ReadFile(entry.path()) == ReadFile(Made() / file);
            }
            EXPECT_EQ(same, 1) << "-kx gave another certificate than sq's store holds";
        }
    }

    // -kr: the certificate, and for Mo the secret key as well after PGP's second question.
    const ProgramRun removed =
        In(Made(), Answering("y\n", {TARN_PGP_PATH, "+VERBOSE=0", "-kr", "jo@example"}));
    EXPECT_EQ(removed.exitCode, 0) << removed.output;
    EXPECT_TRUE(Shows(removed.output,
                      "Are you sure you want this key removed (y/N)? Key removed "
                      "from key ring."));
    const ProgramRun secretToo =
        In(Made(), Answering("y\ny\n", {TARN_PGP_PATH, "+VERBOSE=0", "-kr", "mo@example"}));
    EXPECT_EQ(secretToo.exitCode, 0) << secretToo.output;
    EXPECT_TRUE(Shows(secretToo.output,
                      "Are you sure you want this key removed (y/N)? Key or "
                      "user ID is also present in secret keyring."));
    EXPECT_TRUE(Shows(secretToo.output,
                      "Do you also want to remove it from the secret keyring "
                      "(y/N)? Key removed from key ring."));
    const ProgramRun after = Tarn(Made(), {"-kv"});
    EXPECT_TRUE(Shows(after.output, "7 matching key(s) found.")) << after.output;
    EXPECT_FALSE(HasLine(after.output, "…Jo <jo@example.org>")) << after.output;
    const ProgramRun secretAfter = Tarn(Made(), {"-kv", "secring.pgp"});
    EXPECT_TRUE(Shows(secretAfter.output, "5 matching key(s) found.")) << secretAfter.output;
    const ProgramRun gone = Tarn(Made(), {"-kv", "jo@example"});
    EXPECT_EQ(gone.exitCode, 67) << gone.output;
}

// sq asks for the pass phrase of a secret key in its store, and of a letter encrypted with a
// pass phrase (SKESK version 6), on the console's terminal itself; tarn-pgp never sees it.
TEST_F(NewerFormat, PassPhrasesAreAskedOnTheTerminal) {
    if (!openPgpJs().empty()) {
        GTEST_SKIP() << "OpenPGP.js cannot run here: " << openPgpJs();
    }
    if (!SqReadsNewerFormat()) {
        GTEST_SKIP() << "sq 1.3 or later is not installed here, so nothing asks; what tarn-pgp "
                        "says of these letters without it is in LettersAndSignaturesFromOpenPgpJs";
    }
    Js({"key", "v6argon", "Mo <mo@example.org>", "pw", "mo.sec", "mo.pub"});
    Js({"encrypt", "mo.pub", "letter.txt", "to-mo.pgp"});
    Js({"password", "secret", "letter.txt", "password.pgp", "aead"});
    ASSERT_EQ(AddKey("mo.sec").exitCode, 0);
    const struct {
        const char* file;
        const char* question;
        const char* answer;
    } cases[] = {
        {"to-mo.pgp", "Please enter the password to decrypt", "pw"},
        {"password.pgp", "Please enter the password to decrypt the message", "secret"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path folder = Root() / PlainName(c.file);
        fs::create_directories(folder);
        fs::copy_file(Made() / c.file, folder / c.file);
        PtySession session({TARN_PGP_PATH, "+VERBOSE=0", c.file}, folder);
        ASSERT_TRUE(session.Expect(c.question, 60s)) << session.Transcript();
        ASSERT_TRUE(session.Expect(": ")) << session.Transcript();
        session.Send(std::string(c.answer) + "\r");
        EXPECT_TRUE(
            session.Expect("Plaintext filename: " + (folder / PlainName(c.file)).string(), 60s))
            << session.Transcript();
        EXPECT_EQ(session.WaitExit(60s), 0) << session.Transcript();
        EXPECT_EQ(ReadFile(folder / PlainName(c.file)), kLetter);
        EXPECT_EQ(session.Transcript().find(c.answer), std::string::npos)
            << "the pass phrase was echoed";
    }
}

// gpg asks "Really update the preferences? (y/N)" when it adds a secret key whose preferences
// name algorithms it lacks (OpenPGP.js's SHA3), and a yes re-signs the key. Adding a key never
// offers that: on the terminal nothing is asked and the key is GnuPG's as it came.
TEST_F(NewerFormat, AddingAKeyNeverOffersToChangeIt) {
    if (!openPgpJs().empty()) {
        GTEST_SKIP() << "OpenPGP.js cannot run here: " << openPgpJs();
    }
    Js({"key", "v4", "Lu <lu@example.org>", "", "lu.sec", "lu.pub"});
    PtySession session({TARN_PGP_PATH, "+VERBOSE=0", "-ka", "lu.sec"}, Made());
    EXPECT_EQ(session.WaitExit(60s), 0) << session.Transcript();
    EXPECT_EQ(session.Transcript().find("Really update the preferences"), std::string::npos)
        << session.Transcript();
    // gpg's warning stays; its advice to change the key does not reach the user.
    EXPECT_TRUE(
        Shows(session.Transcript(), "gpg: WARNING: key … contains preferences for unavailable"));
    for (const char* advice :
         {"strongly suggested that you update your preferences", "re-distribute this key",
          "you can update your preferences", "updpref"}) {
        EXPECT_EQ(session.Transcript().find(advice), std::string::npos) << session.Transcript();
    }
    EXPECT_TRUE(Shows(session.Transcript(), "New key: … \"Lu <lu@example.org>\""));
    // Lu's key asks for nothing GnuPG cannot write.
    EXPECT_FALSE(HasLine(session.Transcript(), "pgp: letters to your key…"))
        << session.Transcript();
    // Its public part as it came from OpenPGP.js, packet for packet (gpg writes the packet
    // headers in the old form).
    const ProgramRun exported = Gpg({"--output", Made("lu-gpg.bin"), "--export", "lu@example"});
    ASSERT_EQ(exported.exitCode, 0) << exported.output;
    const auto packets = [&](const std::string& file) {
        std::string listing;
        for (const std::string& line : Lines(Gpg({"--list-packets", Made(file)}).output)) {
            if (!line.starts_with("# off=")) {
                listing += line + "\n";
            }
        }
        return listing;
    };
    EXPECT_NE(packets("lu.pub").find("pref-hash-algos"), std::string::npos);
    EXPECT_EQ(packets("lu-gpg.bin"), packets("lu.pub"));
}

// A clear-signed text is written exactly as it was signed, by decrypting and by -b alike,
// whoever signed it: GnuPG puts the text's last line end into the framing, sq and OpenPGP.js
// add one of their own. The separate signature -b stores checks against the text written.
TEST_F(NewerFormat, ClearSignedTextsAreWrittenAsSigned) {
    const bool js = openPgpJs().empty();
    if (js) {
        Js({"key", "v4", "Lu <lu@example.org>", "", "lu.sec", "lu.pub"});
        ASSERT_EQ(Gpg({"--import", Made("lu.pub")}).exitCode, 0);
    }
    // sq 0.27 (Debian 12) and 1.x speak different words; either signs with a version 4 key,
    // whose signatures GnuPG checks.
    const bool sqOne = RunProgram({"sq", "version"}, "/", {}, 30s).exitCode == 0;
    if (sqOne) {
        Sq({"key", "generate", "--profile", "rfc4880", "--own-key", "--without-password", "--name",
            "Sam", "--email", "sam@example.org", "--output", "sam.sec", "--rev-cert", "sam.rev"});
        Sq({"key", "delete", "--cert-file", "sam.sec", "--output", "sam.cert"});
    } else {
        Make({"sq", "key", "generate", "--userid", "Sam <sam@example.org>", "--export", "sam.sec"});
        Make({"sq", "key", "extract-cert", "--output", "sam.cert", "sam.sec"});
    }
    ASSERT_EQ(Gpg({"--import", Made("sam.cert")}).exitCode, 0);
    WriteFile(Made() / "nonl.txt", "no line end at the end");
    WriteFile(Made() / "empty.txt", "");

    // sq 0.27 clear-signs as GnuPG does, sq 1.x as OpenPGP.js.
    const struct {
        const char* producer;
        const char* input;
        const char* asSigned;
    } cases[] = {
        {"gpg", "letter.txt", "hello\nworld"},
        {"gpg", "dos.txt", "hello\r\nworld"},
        {"gpg", "nonl.txt", "no line end at the end"},
        {"gpg", "empty.txt", ""},
        {"sq", "letter.txt", sqOne ? kLetter : "hello\nworld"},
        {"sq", "dos.txt", sqOne ? kDosLetter : "hello\r\nworld"},
        {"sq", "nonl.txt", "no line end at the end"},
        {"js", "letter.txt", kDosLetter},
        {"js", "dos.txt", kDosLetter},
        {"js", "nonl.txt", "no line end at the end"},
    };
    for (const auto& c : cases) {
        const std::string producer = c.producer;
        if (producer == "js" && !js) {
            std::cout << "[ SKIPPED  ] the OpenPGP.js cells: " << openPgpJs() << "\n";
            continue;
        }
        SCOPED_TRACE(producer + " " + c.input);
        const std::string signedFile = producer + "-" + c.input + ".asc";
        if (producer == "gpg") {
            ASSERT_EQ(Gpg({"--local-user", "alice", "--output", Made(signedFile), "--clearsign",
                           Made(c.input)})
                          .exitCode,
                      0);
        } else if (producer == "sq" && sqOne) {
            Sq({"sign", "--signer-file", "sam.sec", "--cleartext", "--output", signedFile,
                c.input});
        } else if (producer == "sq") {
            Make({"sq", "sign", "--cleartext-signature", "--signer-key", "sam.sec", "--output",
                  signedFile, c.input});
        } else {
            Js({"sign", "lu.sec", "", c.input, signedFile, "clear"});
        }
        const Outcome written = {0, std::string(c.asSigned), {}};
        ExpectReadings({{signedFile, "", written, written}, {signedFile, "-b", written, written}});
        const std::string text = (LastCell() / PlainName(signedFile)).string();
        const ProgramRun checked = Gpg({"--verify", text + ".sig", text});
        EXPECT_EQ(checked.exitCode, 0) << checked.output;
        if (SqReadsNewerFormat()) {
            // What sq takes for the signed text, the measure of it.
            const ProgramRun sq =
                In(LastCell(), {"sq", "--home", "none", "verify", "--cleartext", "--signatures",
                                "0", "--output", "by-sq", Made(signedFile)});
            ASSERT_EQ(sq.exitCode, 0) << sq.output;
            EXPECT_EQ(ReadFile(LastCell() / "by-sq"), c.asSigned);
        }
    }
}

// -e to keys only sq's store holds, alone or with GnuPG's in one letter, and -s, -sb, -es with
// the user's own key there: made by sq after PGP's question about each uncertified key, and read
// back by sq, OpenPGP.js, gpg and tarn-pgp itself.
TEST_F(NewerFormat, FilesForKeysOfTheNewerFormat) {
    if (!openPgpJs().empty()) {
        GTEST_SKIP() << "OpenPGP.js cannot run here: " << openPgpJs();
    }
    Js({"key", "v6", "Jo <jo@example.org>", "", "jo.sec", "jo.pub"});
    const fs::path folder = Root() / "writing";
    fs::create_directories(folder);
    const auto tarn = [&](const std::string& answers, std::vector<std::string> words) {
        words.insert(words.begin(), {TARN_PGP_PATH, "+VERBOSE=0"});
        WriteFile(folder / "letter.txt", kLetter);
        return In(folder, Answering(answers, words));
    };
    if (!SqReadsNewerFormat()) {
        // A certificate sq's store holds from elsewhere: listed, but nothing is made for it.
        const std::string fingerprint =
            Lines(In(Made(), {"node", "--no-warnings", (Root() / "js" / "make.mjs").string(),
                              "fingerprint", Made("jo.pub")})
                      .output)
                .front();
        ASSERT_EQ(fingerprint.size(), 64u) << fingerprint;
        const fs::path stored = CertStore() / fingerprint.substr(0, 2) / fingerprint.substr(2);
        fs::create_directories(stored.parent_path());
        Js({"binary", Made("jo.pub"), stored.string()});
        EXPECT_TRUE(Shows(Tarn(Made(), {"-kv"}).output, "pub   255/… Jo <jo@example.org>"));
        const ProgramRun encrypted = tarn("y\n", {"-e", "letter.txt", "jo@example"});
        EXPECT_EQ(encrypted.exitCode, 21) << encrypted.output;
        EXPECT_TRUE(Shows(encrypted.output,
                          "pgp: the key for \"jo@example\" is in sq's store, in the newer OpenPGP "
                          "format (RFC 9580); GnuPG cannot encrypt to it…: sq 1.3 or later "
                          "(Debian 13's sq) can."));
        EXPECT_FALSE(fs::exists(folder / "letter.txt.pgp"));
        return;
    }
    Sq({"key", "generate", "--profile", "rfc9580", "--own-key", "--without-password", "--name",
        "Vic", "--email", "vic@example.org", "--output", "vic.sec", "--rev-cert", "vic.rev"});
    Sq({"key", "delete", "--cert-file", "vic.sec", "--output", "vic.cert"});
    ASSERT_EQ(AddKey("jo.sec").exitCode, 0);
    ASSERT_EQ(AddKey("vic.sec").exitCode, 0);
    int readings = 0;
    const auto letterRead = [&](const std::string& file) {
        const fs::path cell = Root() / ("back" + std::to_string(++readings));
        fs::create_directories(cell);
        fs::copy_file(folder / file, cell / file);
        const ProgramRun run = Tarn(cell, {file});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(ReadFile(cell / PlainName(file)), kLetter) << run.output;
        return run.output;
    };

    // To Vic alone: PGP's question about his key, then sq's letter, SEIPD version 2.
    const ProgramRun toVic = tarn("y\n", {"-e", "letter.txt", "vic@example"});
    EXPECT_EQ(toVic.exitCode, 0) << toVic.output;
    EXPECT_TRUE(Shows(toVic.output, "Key for user ID: Vic"));
    EXPECT_TRUE(Shows(toVic.output, "…Are you sure you want to use this public key (y/N)? …"));
    EXPECT_TRUE(Shows(toVic.output,
                      "…pgp: the key for \"vic@example\" is in the newer OpenPGP format (RFC "
                      "9580), which GnuPG cannot use; sq …makes the file."));
    EXPECT_TRUE(Shows(toVic.output, "Ciphertext file: " + (folder / "letter.txt.pgp").string()));
    Sq({"decrypt", "--recipient-file", "vic.sec", "--output", "by-sq.txt",
        (folder / "letter.txt.pgp").string()});
    EXPECT_EQ(ReadFile(Made() / "by-sq.txt"), kLetter);
    letterRead("letter.txt.pgp");
    fs::remove(folder / "letter.txt.pgp");

    // "No" encrypts nothing.
    const ProgramRun refused = tarn("n\n", {"-e", "letter.txt", "vic@example"});
    EXPECT_EQ(refused.exitCode, 21) << refused.output;
    EXPECT_FALSE(fs::exists(folder / "letter.txt.pgp"));

    // To Jo (OpenPGP.js's) and Alice (GnuPG's) in one armoured letter, which each reads.
    const ProgramRun both = tarn("y\n", {"-ea", "letter.txt", "jo@example", "alice"});
    EXPECT_EQ(both.exitCode, 0) << both.output;
    const std::string armoured = (folder / "letter.txt.asc").string();
    EXPECT_TRUE(ReadFile(armoured).starts_with("-----BEGIN PGP MESSAGE-----")) << both.output;
    ASSERT_EQ(Gpg({"--output", Made("by-gpg.txt"), "--decrypt", armoured}).exitCode, 0);
    EXPECT_EQ(ReadFile(Made() / "by-gpg.txt"), kLetter);
    Js({"decrypt", "jo.sec", "", armoured, "by-js.txt"});
    EXPECT_EQ(ReadFile(Made() / "by-js.txt"), kLetter);
    fs::remove(armoured);

    // Signed by Alice, whose key sq reaches through gpg-agent, encrypted to Jo; wiped after, as
    // Jo's key is the user's own.
    const ProgramRun signedToJo = tarn("y\n", {"-esw", "letter.txt", "jo@example"});
    EXPECT_EQ(signedToJo.exitCode, 0) << signedToJo.output;
    EXPECT_FALSE(fs::exists(folder / "letter.txt")) << signedToJo.output;
    EXPECT_TRUE(Shows(letterRead("letter.txt.pgp"),
                      "Good signature from user \"Alice <alice@example.org>\"."));
    fs::remove(folder / "letter.txt.pgp");

    // Signed with Vic's key: inline, separate and armoured separate.
    const struct {
        std::vector<std::string> words;
        const char* made;
    } signing[] = {
        {{"-s", "letter.txt", "-u", "vic@example"}, "letter.txt.pgp"},
        {{"-sb", "letter.txt", "-u", "vic@example"}, "letter.txt.sig"},
        {{"-sba", "letter.txt", "-u", "vic@example"}, "letter.txt.asc"},
    };
    for (const auto& s : signing) {
        SCOPED_TRACE(s.made);
        const ProgramRun made = tarn("", s.words);
        EXPECT_EQ(made.exitCode, 0) << made.output;
        const std::string file = (folder / s.made).string();
        const ProgramRun checked =
            std::string(s.made) == "letter.txt.pgp"
                ? In(folder, {"sq", "--home", "none", "verify", "--signer-file", Made("vic.cert"),
                              "--message", "--output", Made("verified.txt"), file})
                : In(folder, {"sq", "--home", "none", "verify", "--signer-file", Made("vic.cert"),
                              "--signature-file", file, (folder / "letter.txt").string()});
        EXPECT_EQ(checked.exitCode, 0) << checked.output;
        EXPECT_TRUE(Shows(checked.output, "1…authenticated signature."));
        fs::remove(file);
    }
    // Jo's separate signature, as OpenPGP.js checks it.
    ASSERT_EQ(tarn("", {"-sb", "letter.txt", "-u", "jo@example"}).exitCode, 0);
    EXPECT_TRUE(Shows(JsVerify({Made("jo.pub"), (folder / "letter.txt").string(),
                                (folder / "letter.txt.sig").string()}),
                      "GOOD …"));

    // A user with no GnuPG secret key of his own still encrypts to Vic: nothing looks for a
    // signer.
    std::string alice;
    for (const std::string& line :
         Lines(Gpg({"--with-colons", "--list-secret-keys", "alice"}).output)) {
        if (alice.empty() && line.starts_with("fpr:")) {
            alice = line.substr(12, 40);
        }
    }
    ASSERT_EQ(alice.size(), 40u);
    ASSERT_EQ(Gpg({"--yes", "--delete-secret-keys", alice}).exitCode, 0);
    fs::remove(folder / "letter.txt.pgp");
    const ProgramRun toVicAlone = tarn("y\n", {"-e", "letter.txt", "vic@example"});
    EXPECT_EQ(toVicAlone.exitCode, 0) << toVicAlone.output;
    EXPECT_EQ(letterRead("letter.txt.pgp").find("signature"), std::string::npos);
}

// Where no sq is installed at all, each file says what it is, that GnuPG cannot read it and
// which sq can, and no more, with PGP's exit code for what was asked.
TEST_F(NewerFormat, WithoutSqEachFileSaysWhatItIs) {
    if (!openPgpJs().empty()) {
        GTEST_SKIP() << "OpenPGP.js cannot run here: " << openPgpJs();
    }
    Js({"key", "v6", "Jo <jo@example.org>", "", "jo.sec", "jo.pub"});
    Js({"encrypt", "jo.pub", "letter.txt", "to-jo.pgp"});
    Js({"sign", "jo.sec", "", "letter.txt", "letter.txt.sig", "detached"});
    Js({"sign", "jo.sec", "", "letter.txt", "clear-jo.asc", "clear"});
    // Every program of the system but sq.
    const fs::path noSq = Root() / "no-sq";
    fs::create_directories(noSq);
    for (const auto& entry : fs::directory_iterator("/usr/bin")) {
        if (entry.path().filename() != "sq") {
            fs::create_symlink(entry.path(), noSq / entry.path().filename());
        }
    }
    const std::string canRead = "GnuPG cannot read it: sq 1.3 or later (Debian 13's sq) can.\n";
    const struct {
        std::vector<std::string> words;
        std::string output;  // "{folder}" stands for the folder it ran in
        int code;
        std::optional<std::string> text;  // what the plain name holds after
    } cases[] = {
        {{"to-jo.pgp"},
         "pgp: 'to-jo.pgp' is a letter in the newer OpenPGP format (RFC 9580, version 6 keys or "
         "signatures, SEIPD version 2); " +
             canRead + "pgp: exit code 32 (decryption error).\n",
         32,
         std::nullopt},
        {{"letter.txt.sig"},
         "pgp: 'letter.txt.sig' is a signature in the newer OpenPGP format (RFC 9580, version 6 "
         "signatures); " +
             canRead + "pgp: exit code 30 (signature check error).\n",
         30,
         kLetter},
        // The text is plain: written as that of an unknown signer is.
        {{"clear-jo.asc"},
         "pgp: the signature of 'clear-jo.asc' is in the newer OpenPGP format (RFC 9580, version "
         "6 signatures); " +
             canRead + kUnknownSigner + "\nPlaintext filename: {folder}/clear-jo\n" +
             "pgp: exit code 30 (signature check error).\n",
         30,
         kDosLetter},
        // -d leaves the signature in place: the file itself.
        {{"-d", "clear-jo.asc"},
         "This file has a signature, which will be left in place.\nPlaintext filename: "
         "{folder}/clear-jo\n",
         0,
         ReadFile(Made() / "clear-jo.asc")},
        {{"-ka", "jo.sec"},
         "pgp: 'jo.sec' holds 1 key(s) in the newer OpenPGP format (RFC 9580: version 6 keys, "
         "secret keys protected with AEAD or Argon2), which were not added; GnuPG cannot read "
         "them: sq 1.3 or later (Debian 13's sq) can.\n  " +
             JsKeyId("jo.pub") +
             " \"Jo <jo@example.org>\"\npgp: exit code 12 (error adding to the key ring).\n",
         12,
         std::nullopt},
    };
    int cell = 0;
    for (const auto& c : cases) {
        const std::string file = c.words.back();
        SCOPED_TRACE(file);
        const fs::path folder = Root() / ("no-sq-" + std::to_string(++cell));
        fs::create_directories(folder);
        fs::copy_file(Made() / file, folder / file);
        fs::copy_file(Made() / "letter.txt", folder / "letter.txt");
        std::vector<std::string> argv = {TARN_PGP_PATH, "+VERBOSE=0"};
        argv.insert(argv.end(), c.words.begin(), c.words.end());
        const ProgramRun run =
            RunProgram(argv, folder, {{"PATH", noSq.string()}, {"PAGER", "cat"}}, 120s);
        EXPECT_EQ(run.exitCode, c.code) << run.output;
        std::string expected = c.output;
        if (const auto at = expected.find("{folder}"); at != std::string::npos) {
            expected.replace(at, 8, folder.string());
        }
        EXPECT_EQ(run.output, expected);
        const fs::path plain = folder / PlainName(file);
        if (!c.text) {
            EXPECT_FALSE(fs::exists(plain)) << run.output;
        } else {
            EXPECT_EQ(ReadFile(plain), *c.text) << run.output;
        }
    }
    EXPECT_EQ(GnupgKeys().find("jo@example.org"), std::string::npos);
}

// PGP 2.x's own ring, GnuPG's and sq's store in one listing and one count: the keys of sq's
// store come after GnuPG's, whether or not the sq here reads them.
TEST_F(NewerFormat, OldRingGnupgAndSqListedTogether) {
    if (!openPgpJs().empty()) {
        GTEST_SKIP() << "OpenPGP.js cannot run here: " << openPgpJs();
    }
    fs::create_directories(Root() / "pgp");
    fs::copy_file(fs::path(TARN_TEST_DATA) / "pgp2" / "pubring.pgp",
                  Root() / "pgp" / "pubring.pgp");
    Js({"key", "v6", "Jo <jo@example.org>", "", "jo.sec", "jo.pub"});
    const std::string fingerprint =
        Lines(In(Made(), {"node", "--no-warnings", (Root() / "js" / "make.mjs").string(),
                          "fingerprint", Made("jo.pub")})
                  .output)
            .front();
    ASSERT_EQ(fingerprint.size(), 64u) << fingerprint;
    const fs::path stored = CertStore() / fingerprint.substr(0, 2) / fingerprint.substr(2);
    fs::create_directories(stored.parent_path());
    Js({"binary", Made("jo.pub"), stored.string()});
    const ProgramRun listed = Tarn(Made(), {"-kv"});
    EXPECT_EQ(listed.exitCode, 0) << listed.output;
    const std::vector<std::string> order = {
        "Key ring: '" + (Root() / "pgp" / "pubring.pgp").string() + "' (PGP 2.x, read by gpg1)",
        "Key ring: '…' (GnuPG)",
        "Key ring: '" + CertStore().string() + "' (newer OpenPGP format, kept by sq)",
        "pub   255/" + JsKeyId("jo.pub") + " … Jo <jo@example.org>", "3 matching key(s) found."};
    std::size_t at = 0;
    const std::vector<std::string> lines = Lines(listed.output);
    for (const std::string& wanted : order) {
        while (at < lines.size() && !Fits(lines[at], wanted)) {
            ++at;
        }
        EXPECT_LT(at, lines.size()) << "no line \"" << wanted << "\" in order in\n"
                                    << listed.output;
    }
    const ProgramRun signatures = Tarn(Made(), {"-kvv", "jo@example"});
    EXPECT_TRUE(
        Shows(signatures.output, "sig       " + JsKeyId("jo.pub") + "  Jo <jo@example.org>"));
}

}  // namespace
}  // namespace tarn::testing
