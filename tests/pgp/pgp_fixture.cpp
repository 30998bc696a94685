// SPDX-License-Identifier: GPL-3.0-or-later
#include "pgp_fixture.h"

#include <sys/stat.h>

#include <cstdlib>

#include "invocation/launcher_script.h"
#include "invocation/words.h"

namespace tarn::testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Returned by reference so that the suite's set-up can fill the pointer and its tear-down empty
// it. It is null outside that span, and TemplateHome and CarolKeyFile dereference it unchecked.
std::unique_ptr<TempDir>& SuiteDir() {
    static std::unique_ptr<TempDir> dir;
    return dir;
}

fs::path TemplateHome() {
    return SuiteDir()->path() / "home";
}

// gpgconf finds the agent through GNUPGHOME, so the variable is set first and stays on this home
// afterwards. The result is dropped: a failed stop does not fail a test.
void StopAgent(const fs::path& home) {
    ::setenv("GNUPGHOME", home.c_str(), 1);
    RunProgram({"gpgconf", "--kill", "gpg-agent"}, home, {}, 30s);
}

// Takes the words by value because it puts the program and --batch in front of them. Like
// StopAgent it leaves GNUPGHOME pointing at the home it was given.
ProgramRun GpgIn(const fs::path& home, std::vector<std::string> words) {
    ::setenv("GNUPGHOME", home.c_str(), 1);
    words.insert(words.begin(), {"gpg", "--batch"});
    return RunProgram(words, home, {}, 60s);
}

void MakeKey(const fs::path& home, const std::string& userId) {
    // The empty pass phrase leaves the key unprotected, so later uses of it raise no dialog;
    // "never" is the expiry.
    const ProgramRun made = GpgIn(home, {"--passphrase", "", "--quick-gen-key", userId,
                                         "future-default", "default", "never"});
    // A fatal assertion leaves only this helper. SetUpTestSuite does not look for it and goes on
    // with its next step.
    ASSERT_EQ(made.exitCode, 0) << made.output;
}

void MakeHome(const fs::path& home) {
    fs::create_directories(home);
    // Replaces whatever mode the umask gave: gpg warns about a home that others can get into.
    fs::permissions(home, fs::perms::owner_all, fs::perm_options::replace);
    // The terminal dialog, whatever the desktop alternative points at.
    WriteFile(home / "gpg-agent.conf", "pinentry-program /usr/bin/pinentry-curses\n");
}

// The walk gives a folder before its contents, so a file's target folder exists by the time it is
// copied. Entries that are neither folders nor regular files, such as an agent's sockets, are left
// out.
void CopyHome(const fs::path& from, const fs::path& to) {
    MakeHome(to);
    for (const auto& entry : fs::recursive_directory_iterator(from)) {
        const fs::path target = to / fs::relative(entry.path(), from);
        if (entry.is_directory()) {
            fs::create_directories(target);
            fs::permissions(target, fs::perms::owner_all, fs::perm_options::replace);
        } else if (entry.is_regular_file()) {
            // MakeHome has already written gpg-agent.conf in the new home; without overwriting,
            // copying the template's own would throw.
            fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing);
        }
    }
}

}  // namespace

void PgpEndToEnd::SetUpTestSuite() {
    SuiteDir() = std::make_unique<TempDir>();
    MakeHome(TemplateHome());
    MakeKey(TemplateHome(), "Alice <alice@example.org>");
    MakeKey(TemplateHome(), "Bob <bob@example.org>");
    // Carol exists only as a key file: a key to add, trust and remove.
    const fs::path carolHome = SuiteDir()->path() / "carol";
    MakeHome(carolHome);
    MakeKey(carolHome, "Carol <carol@example.org>");
    // --export writes public keys only, so Carol's secret key stays in her own home.
    const ProgramRun exported =
        GpgIn(carolHome, {"--armor", "--output", CarolKeyFile().string(), "--export", "carol"});
    ASSERT_EQ(exported.exitCode, 0) << exported.output;
    // Both agents are stopped once the last key is made, before any test copies the template.
    StopAgent(carolHome);
    StopAgent(TemplateHome());
}

void PgpEndToEnd::TearDownTestSuite() {
    SuiteDir().reset();
}

fs::path PgpEndToEnd::CarolKeyFile() {
    return SuiteDir()->path() / "carol.asc";
}

// The order matters: Home(), Work() and Own() are all built from root_, and GNUPGHOME is set only
// after the copy because StopAgent left it on another home.
void PgpEndToEnd::SetUp() {
    dir_ = std::make_unique<TempDir>();
    root_ = dir_->path();
    CopyHome(TemplateHome(), Home());
    ::setenv("GNUPGHOME", Home().c_str(), 1);
    ::unsetenv("GPG_TTY");
    // PGP 2.x's rings are looked for there; never the user's own.
    ::setenv("PGPPATH", (root_ / "pgp").c_str(), 1);
    fs::create_directories(Work());
    fs::create_directories(Own());
    ASSERT_EQ(WriteLauncherScript(TARN_PGP_PATH, Own()), std::nullopt);
}

void PgpEndToEnd::TearDown() {
    // Stopped while its home still exists, since gpgconf reaches the agent through that folder.
    StopAgent(Home());
    dir_.reset();
}

namespace {

// The words go to the console as separate arguments, split by SplitWords, with no shell between.
std::vector<std::string> ConsoleArgv(const CommandLine& command) {
    std::vector<std::string> argv = {TARN_CONSOLE_PATH};
    for (const std::string& word : SplitWords(command.text)) {
        argv.push_back(word);
    }
    return argv;
}

// tarn-console names the status a program ended with; any other report of its is a failure.
int PgpExitCode(const std::string& transcript) {
    // The last match counts, so the same phrase earlier in a program's output does not win. For "x
    // ended with status 21" the number starts 19 characters after the match, and atoi stops at the
    // first character that is no digit.
    const std::string marker = " ended with status ";
    const auto at = transcript.rfind(marker);
    if (at != std::string::npos) {
        return std::atoi(transcript.c_str() + at + marker.size());
    }
    // With no status named, the run counts as 0 unless the console reported something itself,
    // which gives -1.
    return transcript.find("tarn-console: ") == std::string::npos ? 0 : -1;
}

}  // namespace

ProgramRun PgpEndToEnd::Tarn(const Outcome<CommandLine>& composed) {
    if (!composed) {
        ADD_FAILURE() << "not composed: " << composed.message->text;
        return {};
    }
    ProgramRun finished =
        RunProgram(ConsoleArgv(*composed.value), composed.value->workingDirectory, {}, 60s);
    EXPECT_TRUE(finished.finished) << finished.output;
    // Looks at the console's own exit code, so it must come before that code is overwritten with
    // tarn-pgp's.
    if (finished.exitCode != 0 && finished.exitCode != 1) {
        ADD_FAILURE() << "tarn-console ended with " << finished.exitCode;
    }
    finished.exitCode = PgpExitCode(finished.output);
    return finished;
}

// Gives null when the command was not composed, so callers check before they use the session.
std::unique_ptr<PtySession> PgpEndToEnd::TarnOnTerminal(const Outcome<CommandLine>& composed) {
    if (!composed) {
        ADD_FAILURE() << "not composed: " << composed.message->text;
        return nullptr;
    }
    return std::make_unique<PtySession>(ConsoleArgv(*composed.value),
                                        composed.value->workingDirectory);
}

std::optional<int> PgpEndToEnd::CloseWindow(PtySession& session) {
    if (!session.Expect("Click on the 'X' button or press ALT+F4 to close this window.")) {
        return std::nullopt;
    }
    // Read before the window is closed, while the transcript ends at the closing prompt.
    const int code = PgpExitCode(session.Transcript());
    // End of input closes the window; a program that left the terminal raw needs a hang-up,
    // as when the user closes the window.
    session.Send("\x04");
    if (!session.WaitExit(5s)) {
        session.HangUp();
        if (!session.WaitExit()) {
            return std::nullopt;
        }
    }
    return code;
}

// Unlike GpgIn it does not set GNUPGHOME but relies on the value SetUp left.
ProgramRun PgpEndToEnd::Gpg(std::vector<std::string> words) {
    words.insert(words.begin(), {"gpg", "--batch"});
    return RunProgram(words, Work(), {}, 60s);
}

// Takes the first fpr record, which in gpg's listing belongs to the primary key; empty when there
// is none.
std::string PgpEndToEnd::Fingerprint(const std::string& userId) {
    const ProgramRun listing = Gpg({"--with-colons", "--list-keys", userId});
    const auto at = listing.output.find("\nfpr:");
    if (at == std::string::npos) {
        return {};
    }
    const auto fields = listing.output.substr(at + 1, listing.output.find('\n', at + 1) - at - 1);
    // The fingerprint lies between the last two colons: in "fpr:::::::::AB12:" they are at 11 and
    // 16, giving the four characters from 12.
    const auto end = fields.rfind(':');
    const auto start = fields.rfind(':', end - 1);
    return fields.substr(start + 1, end - start - 1);
}

std::string PgpEndToEnd::WorkFile(const std::string& name) const {
    return ReadFile(Work() / name);
}

void PgpEndToEnd::PutWorkFile(const std::string& name, const std::string& content) const {
    WriteFile(Work() / name, content);
}

bool PgpEndToEnd::InWork(const std::string& name) const {
    return fs::exists(Work() / name);
}

// pinentry 1.3 (Debian 13) has both fields in one dialog, Tab leading to the second; older ones
// ask again in a dialog of its own.
::testing::AssertionResult EnterNewPassPhrase(PtySession& session, std::string_view title,
                                              const std::string& passPhrase) {
    if (!session.Expect(title, 60s) || !session.Expect("<OK>", 60s)) {
        return ::testing::AssertionFailure() << "no dialog '" << title << "'";
    }
    // The text before <OK> tells the two dialog forms apart: with a second field, both entries go
    // in one send, Tab between them and Enter at the end.
    if (session.BeforeMatch().find("Repeat:") != std::string::npos) {
        session.Send(passPhrase + "\t" + passPhrase + "\r");
        return ::testing::AssertionSuccess();
    }
    session.Send(passPhrase + "\r");
    if (!session.Expect("re-enter", 60s)) {
        return ::testing::AssertionFailure() << "the pass phrase was not asked again";
    }
    session.Send(passPhrase + "\r");
    return ::testing::AssertionSuccess();
}

}  // namespace tarn::testing
