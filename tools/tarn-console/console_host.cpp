// SPDX-License-Identifier: GPL-3.0-or-later
#include "console_host.h"

#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "batch_script.h"
#include "files/text_file.h"
#include "invocation/escaped_text.h"
#include "invocation/words.h"
#include "messages/form.h"
#include "messages/translatable.h"
#include "platform/message_catalogue.h"
#include "platform/program_search.h"

// Starts programs for the console window, waits for them and turns how they ended into a bool and
// at most one report line. RunProgram resolves the name to a file or a problem, spawns the file
// with this environment and reads the wait status. RunBatchScript reads a script, keeps its echo
// state and sends each command through RunProgram, looking up bare names on PATH only. The host's
// own lines go to out_ and failures to report_; both are flushed before a program starts, so its
// output follows theirs.
extern char** environ;

namespace tarn {

namespace {

// A program file to start, or why there is none.
struct ResolvedProgram {
    // One of the two is filled and the other empty; RunProgram takes an empty problem as leave to
    // start the path.
    std::string path;
    std::string problem;
};

ResolvedProgram CheckFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return {{}, errno == ENOENT ? Translated("not found") : std::string(::strerror(errno))};
    }
    // This has to precede the access check: on a directory X_OK means permission to search it, so
    // a directory would pass as executable.
    if (S_ISDIR(st.st_mode)) {
        return {{}, Translated("it is a directory")};
    }
    if (::access(path.c_str(), X_OK) != 0) {
        return {{}, Translated("not executable")};
    }
    return {path, {}};
}

// Only absolute PATH entries: an empty or relative entry would mean the working directory,
// which for a file operation is the chosen file's folder.
ResolvedProgram SearchPath(const std::string& name) {
    const ProgramLocation found = LocateProgram(name, SearchPathVariable());
    switch (found.problem) {
        case ProgramProblem::None:
            return {found.path, {}};
        case ProgramProblem::NotExecutable:
            return {{}, Translated("not executable")};
        case ProgramProblem::Folder:
            return {{}, Translated("only a directory of that name is on PATH")};
        case ProgramProblem::RelativePath:
        case ProgramProblem::NotFound:
            break;
    }
    return {{}, Translated("not found on PATH")};
}

// A relative path with a folder would be found from the working directory, which for a file
// operation is the chosen file's folder: only full paths and bare names are run.
constexpr const char* kRelativePath = Translatable("a path with a folder must begin with \"/\"");

bool IsRelativePathWithFolder(const std::string& name) {
    // True for "bin/tool" and "./tool", false for "tool" and "/bin/tool".
    return !name.starts_with('/') && name.find('/') != std::string::npos;
}

ResolvedProgram Resolve(const std::string& name, ProgramLookup lookup) {
    // Refused before the lookup mode is considered, so what remains is either a full path or a
    // bare name.
    if (IsRelativePathWithFolder(name)) {
        return {{}, Translated(kRelativePath)};
    }
    if (name.starts_with('/')) {
        return CheckFile(name);
    }
    if (lookup == ProgramLookup::PathOnly) {
        return SearchPath(name);
    }
    // A bare first word is taken from the working directory alone; PATH is not consulted.
    return CheckFile("./" + name);
}

std::string StartProblem(int error) {
    switch (error) {
        // Possible even after the file was found: a script whose "#!" interpreter is missing fails
        // to start with ENOENT.
        case ENOENT:
            return Translated("not found");
        case EACCES:
            return Translated("not executable");
        case ENOEXEC:
            return Translated("not a program this system can run");
        default:
            return ::strerror(error);
    }
}

// Ctrl+C in the window reaches the program and the host alike; the host keeps going so it can
// say what happened and keep the window open.
class IgnoreInterrupts {
  public:
    IgnoreInterrupts() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGINT, &ignore, &oldInt_);
        ::sigaction(SIGQUIT, &ignore, &oldQuit_);
    }
    ~IgnoreInterrupts() {
        ::sigaction(SIGINT, &oldInt_, nullptr);
        ::sigaction(SIGQUIT, &oldQuit_, nullptr);
    }
    // A copy's destructor would put the old signal actions back while the first object still
    // relies on them being ignored.
    IgnoreInterrupts(const IgnoreInterrupts&) = delete;
    IgnoreInterrupts& operator=(const IgnoreInterrupts&) = delete;

  private:
    struct sigaction oldInt_ {};
    struct sigaction oldQuit_ {};
};

// Starts the program with the host's terminal and environment; the error of the start, if any.
int Spawn(const std::string& path, const std::vector<std::string>& words, pid_t& pid) {
    std::vector<char*> argv;
    for (const std::string& word : words) {
        // posix_spawn wants char* but does not write to the strings. The pointers refer into
        // words, which must stay unchanged until the call returns.
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    // The argument array ends with a null pointer; without it the call would read past the end.
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    // Ignored signals stay ignored in a started program, and the host ignores SIGINT and SIGQUIT
    // by now. Without this reset Ctrl+C would not stop the program.
    sigset_t defaults;
    ::sigemptyset(&defaults);
    ::sigaddset(&defaults, SIGINT);
    ::sigaddset(&defaults, SIGQUIT);
    ::sigaddset(&defaults, SIGPIPE);
    // The signal mask is inherited as well, so an empty one is set in case the host itself was
    // started with signals blocked.
    sigset_t noneBlocked;
    ::sigemptyset(&noneBlocked);
    ::posix_spawnattr_setsigdefault(&attributes, &defaults);
    ::posix_spawnattr_setsigmask(&attributes, &noneBlocked);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    // The error number is the return value, not errno. With no file actions given, the program
    // shares the host's open terminal descriptors.
    const int error = ::posix_spawn(&pid, path.c_str(), nullptr, &attributes, argv.data(), environ);
    ::posix_spawnattr_destroy(&attributes);
    return error;
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

std::string ShownCommand(const std::vector<std::string>& words) {
    std::string shown;
    for (const std::string& word : words) {
        if (!shown.empty()) {
            shown += ' ';
        }
        shown += QuoteWord(word);
    }
    return shown;
}

std::string Prompt() {
    std::error_code ec;
    // With the error code overload a vanished working directory gives an empty path, and so a bare
    // ">", instead of an exception.
    return EscapeControls(std::filesystem::current_path(ec).string()) + ">";
}

// Why a script could not be read, once reading it failed.
std::string ScriptProblem(const std::string& file) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (!std::filesystem::exists(status)) {
        return Translated("not found");
    }
    if (!std::filesystem::is_regular_file(status)) {
        return Translated("it is not a regular file");
    }
    // On failure file_size returns the largest possible value, which would pass for too large; the
    // check of ec after it rules that out.
    if (std::filesystem::file_size(file, ec) > kSmallFileLimit && !ec) {
        return TranslatedForm("it is larger than %1 KiB", {std::to_string(kSmallFileLimit / 1024)});
    }
    return Translated("it cannot be opened");
}

}  // namespace

void ConsoleHost::Report(const std::string& line) {
    // Pending output goes out first, so the report appears after the lines that led to it when
    // both streams share a terminal.
    out_.flush();
    report_ << "tarn-console: " << EscapeControls(line) << '\n' << std::flush;
}

void ConsoleHost::ShowCommandLine(const std::vector<std::string>& words) {
    out_ << Prompt() << EscapeControls(ShownCommand(words)) << '\n' << std::flush;
}

bool ConsoleHost::RunProgram(const std::vector<std::string>& words, ProgramLookup lookup) {
    // words must not be empty: main passes at least one word, and RunBatchScript checks before
    // calling.
    const std::string& name = words.front();
    const ResolvedProgram program = Resolve(name, lookup);
    if (!program.problem.empty()) {
        Report(TranslatedForm("cannot start %1: %2.", {Quoted(name), program.problem}));
        return false;
    }
    out_.flush();
    report_.flush();
    // In force before the start, so there is no moment when Ctrl+C could end the host with the
    // program already running. It lasts until the function returns, reports included.
    const IgnoreInterrupts ignore;
    pid_t pid = 0;
    if (const int error = Spawn(program.path, words, pid); error != 0) {
        Report(TranslatedForm("cannot start %1: %2.", {Quoted(name), StartProblem(error)}));
        return false;
    }
    int status = 0;
    // A signal handled during the wait interrupts it with EINTR, and then the wait is simply
    // repeated. Any other error means the program's end cannot be learned.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            const std::string why = ::strerror(errno);
            Report(TranslatedForm("lost track of %1: %2.", {Quoted(name), why}));
            return false;
        }
    }
    // A program stopped by a signal has no exit status, so this case is read first; one ended by
    // SIGINT is reported with signal 2.
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        Report(TranslatedForm("%1 was killed by signal %2 (%3).",
                              {Quoted(name), std::to_string(signal), ::strsignal(signal)}));
        return false;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        Report(TranslatedForm("%1 ended with status %2.",
                              {Quoted(name), std::to_string(WEXITSTATUS(status))}));
        return false;
    }
    return true;
}

bool ConsoleHost::RunBatchScript(const std::string& script,
                                 const std::vector<std::string>& arguments) {
    if (IsRelativePathWithFolder(script)) {
        Report(TranslatedForm("cannot read the script %1: %2.",
                              {Quoted(script), Translated(kRelativePath)}));
        return false;
    }
    // "job.bat" is read as "./job.bat", while the messages and %0 keep the name as it was given.
    const std::string file = script.starts_with('/') ? script : "./" + script;
    const auto text = ReadSmallFile(file);
    if (!text) {
        Report(TranslatedForm("cannot read the script %1: %2.",
                              {Quoted(script), ScriptProblem(file)}));
        return false;
    }
    const BatchArguments batchArguments(script, arguments);
    bool echo = true;
    bool allWell = true;
    for (const BatchLine& line : ReadBatchScript(*text)) {
        using Kind = BatchLine::Kind;
        // Expanded once, so the command shown and the command run are the same words.
        const std::vector<std::string> words = line.kind == Kind::Command
                                                   ? ExpandCommand(line.words, batchArguments)
                                                   : std::vector<std::string>{};
        // Tested before the line takes effect: "echo off" is itself still shown unless it begins
        // with "@".
        if (echo && !line.quiet && line.kind != Kind::Nothing) {
            out_ << Prompt()
                 << EscapeControls(line.kind == Kind::Command
                                       ? ShownCommand(words)
                                       : ExpandText(line.source, batchArguments))
                 << '\n';
        }
        switch (line.kind) {
            case Kind::Nothing:
                break;
            case Kind::EchoOff:
            case Kind::EchoOn:
                echo = line.kind == Kind::EchoOn;
                break;
            case Kind::EchoState:
                out_ << (echo ? Translated("ECHO is on.") : Translated("ECHO is off.")) << '\n';
                break;
            case Kind::EchoText:
                out_ << EscapeControls(ExpandText(line.text, batchArguments)) << '\n';
                break;
            case Kind::Unsupported:
                // The reason is a form of its own and is filled first, with the subject as its %1;
                // the result becomes %3 here. A skipped line leaves allWell as it was.
                Report(TranslatedForm("%1 line %2 skipped: %3.",
                                      {script, std::to_string(line.number),
                                       TranslatedForm(line.text.c_str(), {line.subject})}));
                break;
            case Kind::Command:
                // Each word may have expanded to nothing, as in a line holding only "%1" when no
                // argument was given.
                if (!words.empty()) {
                    // The call stands left of && so that it runs even after an earlier failure;
                    // the other way round, one failed program would keep the rest from starting.
                    allWell = RunProgram(words, ProgramLookup::PathOnly) && allWell;
                }
                break;
        }
    }
    out_.flush();
    return allWell;
}

}  // namespace tarn
