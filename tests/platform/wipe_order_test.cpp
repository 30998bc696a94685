// SPDX-License-Identifier: GPL-3.0-or-later
// The wipe as the system sees it: the order of its steps on the disk, and a file swapped in at
// the moment the wipe opens the one it examined.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/processes.h"
#include "support/temp_dir.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using testing::Answering;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// The sanitizer's leak check cannot run under a tracer nor beside a preloaded library.
std::map<std::string, std::string> SanitizerOptions() {
    // RunProgram leaves out the inherited ASAN_OPTIONS when this map sets one, so the caller's own
    // options are carried over here, with the two settings after them. With the variable unset,
    // the value begins with a colon.
    const char* options = std::getenv("ASAN_OPTIONS");
    return {{"ASAN_OPTIONS", std::string(options != nullptr ? options : "") +
                                 ":detect_leaks=0:verify_asan_link_order=0"}};
}

// The wipe's steps in `dir` from strace's lines (-y names each descriptor's file): writes to the
// file (a run of them is one step), syncs of the file or of the folder, the rename, the
// truncate and the removal.
std::vector<std::string> WipeSteps(const std::string& trace, const fs::path& dir) {
    // Takes the call's name, the path of its first descriptor and its result. A line like
    // pwrite64(3</tmp/d/letter.txt>, ..., 65536, 0) = 65536 gives "pwrite64", "/tmp/d/letter.txt"
    // and "65536". A call whose first argument is a name instead of a descriptor, as in a plain
    // rename, does not match.
    static const std::regex call(R"re(^(?:\d+ +)?(\w+)\(\d+<([^>]*)>.*\) += (-?\d+))re");
    const std::string inside = dir.string() + "/";
    std::vector<std::string> steps;
    std::istringstream lines(trace);
    std::smatch m;
    for (std::string line; std::getline(lines, line);) {
        if (!std::regex_search(line, m, call)) {
            continue;
        }
        const std::string name = m[1];
        const std::string path = m[2];
        // A rename or removal is known by the folder's descriptor in its first argument; writes
        // and the truncate go through the file's own. The file may have any name inside the
        // folder, so the steps after the rename still count.
        const bool folder = path == dir.string();
        const bool file = path.starts_with(inside);
        std::string step;
        if ((name == "pwrite64" || name == "write" || name == "pwritev") && file) {
            step = "write";
        } else if ((name == "fsync" || name == "fdatasync") && (file || folder)) {
            step = folder ? "sync folder" : "sync file";
        } else if (name == "ftruncate" && file) {
            step = "truncate";
        } else if (name.starts_with("rename") && folder) {
            step = "rename";
        } else if (name == "unlinkat" && folder) {
            step = "remove";
        } else {
            continue;
        }
        // The other calls give 0 on success, so a result of -1 turns "sync file" into "sync file
        // failed" and breaks the expected order. A write gives its byte count instead and is not
        // marked.
        if (m[3] != "0" && step != "write") {
            step += " failed";
        }
        // A pass larger than the buffer takes several writes in a row, which count once. The sync
        // between two passes keeps the second pass a step of its own.
        if (step == "write" && !steps.empty() && steps.back() == "write") {
            continue;
        }
        steps.push_back(step);
    }
    return steps;
}

// Each pass is on the disk before the next one starts and before the name goes; the truncate is
// on the disk before the name is removed.
TEST(WipeOrder, EachPassIsOnTheDiskBeforeTheFileIsRenamedTruncatedAndRemoved) {
    TempDir dir;
    TempDir traceDir;
    // strace shows resolved paths, so a temporary folder reached through a symbolic link would not
    // match without this.
    const fs::path folder = fs::canonical(dir.path());
    // More than one write of the wipe's buffer per pass.
    WriteFile(folder / "letter.txt", std::string(200000, 's'));
    const std::string traced =
        "trace=pwrite64,write,pwritev,fsync,fdatasync,ftruncate,rename,renameat,renameat2,unlinkat";
    const auto run = testing::RunProgram(
        Answering("y\n", {"/usr/bin/strace", "-qq", "-y", "-o", (traceDir / "trace").string(), "-e",
                          traced, TARN_SDEL_PATH, "letter.txt"}),
        folder, SanitizerOptions(), std::chrono::seconds(60));
    ASSERT_TRUE(run.finished);
    // Only a message that strace itself begins counts, so an "Operation not permitted" from the
    // wipe still fails the test. This has to come before the exit code check, which a refused
    // trace would fail.
    if (run.output.starts_with("strace: ") &&
        run.output.find("Operation not permitted") != std::string::npos) {
        GTEST_SKIP() << "strace cannot trace here: " << run.output;
    }
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(fs::exists(folder / "letter.txt"));
    const std::string trace = ReadFile(traceDir / "trace");
    // The comparison is exact: a missing, extra or failed sync breaks it, and the 200000 bytes of
    // each pass must come down to one "write".
    EXPECT_EQ(
        WipeSteps(trace, folder),
        (std::vector<std::string>{"write", "sync file", "write", "sync file", "rename",
                                  "sync folder", "truncate", "sync file", "remove", "sync folder"}))
        << trace;
}

// Between the wipe's look at the name and its open, something else takes the name: the wipe
// must notice that what it opened is not what it examined, or open nothing, and leave it alone.
TEST(WipeOrder, SomethingSwappedInBeforeTheOpenIsLeftAlone) {
    // Each case makes the thing that will take the name, and said is what must follow the quoted
    // path. The pipe has no reader, so a write-only open that does not block gives ENXIO, "No such
    // device or address"; one that blocked would run into the time limit and leave finished false.
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* said;
    } cases[] = {
        {"another file", [](const fs::path& at) { WriteFile(at, "another file, never chosen"); },
         "was replaced while it was being opened."},
        {"a symbolic link", [](const fs::path& at) { fs::create_symlink("target.txt", at); },
         "is a symbolic link (its target is left alone)."},
        {"a pipe", [](const fs::path& at) { ::mkfifo(at.c_str(), 0600); },
         "cannot be opened for writing: No such device or address."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // The link holds the relative name target.txt, so it still leads to the file beside it
        // once it is renamed to letter.txt.
        WriteFile(dir / "letter.txt", "the letter the user chose");
        WriteFile(dir / "target.txt", "a file a link leads to");
        c.make(dir / "other");
        std::map<std::string, std::string> env = SanitizerOptions();
        // The library is set through env and not in the environment map, so env itself starts
        // without it. SwapThenOpen compares names as plain strings, so the swap depends on the
        // utility opening exactly "letter.txt"; "other" is looked up from the same folder
        // descriptor.
        const auto run = testing::RunProgram(
            Answering("y\n", {"/usr/bin/env", std::string("LD_PRELOAD=") + TARN_SWAP_ON_OPEN_PATH,
                              "TARN_SWAP_NAME=letter.txt", "TARN_SWAP_WITH=other", TARN_SDEL_PATH,
                              "letter.txt"}),
            dir.path(), env);
        ASSERT_TRUE(run.finished);
        // The swap happened: the other one now has the name.
        ASSERT_FALSE(fs::exists(fs::symlink_status(dir / "other"))) << run.output;
        EXPECT_EQ(run.exitCode, 1) << run.output;
        const std::string shown = (fs::canonical(dir.path()) / "letter.txt").string();
        EXPECT_NE(run.output.find("Not wiped: \"" + shown + "\" " + c.said), std::string::npos)
            << run.output;
        EXPECT_TRUE(fs::exists(fs::symlink_status(dir / "letter.txt")));
        EXPECT_EQ(ReadFile(dir / "target.txt"), "a file a link leads to");
        // Only the regular file can be compared by content: reading the link would give
        // target.txt, and reading a pipe without a writer would block. The string_view makes ==
        // compare text and not addresses.
        if (std::string_view(c.what) == "another file") {
            EXPECT_EQ(ReadFile(dir / "letter.txt"), "another file, never chosen")
                << "the file that took the name was changed";
        }
    }
}

// A step of the wipe fails, as the kernel makes it fail for strace: the wipe says which step
// and why, and what is left where; a name already taken or a file system without the
// no-replace rename only takes it the longer way.
TEST(WipeOrder, AFailedStepIsToldWithWhatIsLeft) {
    // What the folder must hold afterwards: the untouched letter, the letter with other bytes of
    // the same length, one file under a random name, or no file.
    enum class Left { AsItWas, Overwritten, Hidden, Nothing };
    // These are the 25 bytes of the success messages. They fit in one write per pass, so the first
    // pwrite64 belongs to the random bytes and the second to the zeros.
    const std::string original = "the letter the user chose";
    const struct {
        const char* what;
        // Each entry is a strace injection: the named call does not run and gives the error or
        // value instead. With when=2 only the second such call is hit, without it each one. The
        // syncs follow the order of the steps: 1 random bytes, 2 zeros, 3 rename, 4 truncate, 5
        // removal. So fsync with when=3 strikes once the file already has its random name.
        std::vector<std::string> injected;
        int exitCode;
        std::string told;  // FILE stands for the file's name, HIDDEN for the random one
        Left left;
    } cases[] = {
        {"a folder whose flags cannot be read",
         {"ioctl:error=ENXIO"},
         0,
         "Wiped FILE: 25 bytes overwritten, then renamed and removed.",
         Left::Nothing},
        {"nothing but a hole",
         {"lseek:error=ENXIO:when=1"},
         0,
         "Wiped FILE: 0 bytes overwritten, then renamed and removed.",
         Left::Nothing},
        {"an interrupted write",
         {"pwrite64:error=EINTR:when=1"},
         0,
         "Wiped FILE: 25 bytes overwritten, then renamed and removed.",
         Left::Nothing},
        {"a write that writes nothing",
         {"pwrite64:retval=0:when=1"},
         1,
         "Wipe of FILE failed while overwriting it with random bytes: Input/output error.",
         Left::AsItWas},
        {"the look for the data",
         {"lseek:error=EIO:when=1"},
         1,
         "Not wiped: FILE cannot be examined for the parts that hold data: Input/output error.",
         Left::AsItWas},
        {"the look for a hole",
         {"lseek:error=ENXIO:when=2"},
         1,
         "Not wiped: FILE cannot be examined for the parts that hold data: No such device or "
         "address.",
         Left::AsItWas},
        {"the first write",
         {"pwrite64:error=EIO:when=1"},
         1,
         "Wipe of FILE failed while overwriting it with random bytes: Input/output error.",
         Left::AsItWas},
        {"a write of zeros",
         {"pwrite64:error=ENOSPC:when=2"},
         1,
         "Wipe of FILE failed while overwriting it with zeros: No space left on device.",
         Left::Overwritten},
        {"the random bytes' sync",
         {"fsync:error=EIO:when=1"},
         1,
         "Wipe of FILE failed while overwriting it with random bytes: Input/output error.",
         Left::Overwritten},
        {"the zeros' sync",
         {"fsync:error=EIO:when=2"},
         1,
         "Wipe of FILE failed while overwriting it with zeros: Input/output error.",
         Left::Overwritten},
        {"the rename",
         {"renameat2:error=EIO"},
         1,
         "Wipe of FILE failed while renaming it: Input/output error.",
         Left::Overwritten},
        {"seven random names taken",
         {"renameat2:error=EEXIST:when=1..7"},
         0,
         "Wiped FILE: 25 bytes overwritten, then renamed and removed.",
         Left::Nothing},
        {"every random name taken",
         {"renameat2:error=EEXIST"},
         1,
         "Wipe of FILE failed while renaming it: File exists.",
         Left::Overwritten},
        {"no no-replace rename",
         {"renameat2:error=EINVAL"},
         0,
         "Wiped FILE: 25 bytes overwritten, then renamed and removed.",
         Left::Nothing},
        {"no rename at all",
         {"renameat2:error=EINVAL", "renameat:error=EACCES"},
         1,
         "Wipe of FILE failed while renaming it: Permission denied.",
         Left::Overwritten},
        {"the new name's sync",
         {"fsync:error=EIO:when=3"},
         1,
         "Wipe of FILE failed while putting its new name on the disk: Input/output error; its "
         "overwritten "
         "content is left as \"HIDDEN\" in the same folder.",
         Left::Hidden},
        {"the truncate",
         {"ftruncate:error=EIO"},
         1,
         "Wipe of FILE failed while truncating it: Input/output error; its overwritten content is "
         "left as "
         "\"HIDDEN\" in the same folder.",
         Left::Hidden},
        {"the truncate's sync",
         {"fsync:error=EIO:when=4"},
         1,
         "Wipe of FILE failed while truncating it: Input/output error; its overwritten content is "
         "left as "
         "\"HIDDEN\" in the same folder.",
         Left::Hidden},
        {"the removal",
         {"unlinkat:error=EIO"},
         1,
         "Wipe of FILE failed while removing it: Input/output error; its overwritten content is "
         "left as "
         "\"HIDDEN\" in the same folder.",
         Left::Hidden},
        {"the removal's sync",
         {"fsync:error=EIO:when=5"},
         1,
         "Wipe of FILE failed while putting its removal on the disk: Input/output error.",
         Left::Nothing},
    };
    static const std::regex hidden(R"(\.tarn-wipe-[0-9a-f]{16})");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path folder = fs::canonical(dir.path());
        WriteFile(folder / "letter.txt", original);
        // The trace itself is thrown away, since only the injections matter; on stderr it would
        // mix with the messages compared below.
        std::vector<std::string> argv = {"/usr/bin/strace", "-qq", "-o", "/dev/null"};
        // "no rename at all" gets two options, so renameat2 fails and the renameat tried after it
        // fails too.
        for (const std::string& injected : c.injected) {
            argv.insert(argv.end(), {"-e", "inject=" + injected});
        }
        argv.insert(argv.end(), {TARN_SDEL_PATH, "letter.txt"});
        const auto run = testing::RunProgram(Answering("y\n", argv), folder, SanitizerOptions(),
                                             std::chrono::seconds(60));
        ASSERT_TRUE(run.finished);
        if (run.output.starts_with("strace: ") &&
            run.output.find("Operation not permitted") != std::string::npos) {
            GTEST_SKIP() << "strace cannot trace here: " << run.output;
        }
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        // The newline pins the end of the message, so further text on that line fails the check.
        // Each row must contain FILE: without it, find gives npos and replace throws.
        std::string told = c.told + "\n";
        told.replace(told.find("FILE"), 4, "\"" + (folder / "letter.txt").string() + "\"");
        EXPECT_NE(std::regex_replace(run.output, hidden, "HIDDEN").find(told), std::string::npos)
            << run.output;
        // Every name is collected, so a file left beside the expected one fails the case too.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        switch (c.left) {
            case Left::AsItWas:
                EXPECT_EQ(names, std::vector<std::string>{"letter.txt"});
                EXPECT_EQ(ReadFile(folder / "letter.txt"), original);
                break;
            case Left::Overwritten:
                EXPECT_EQ(names, std::vector<std::string>{"letter.txt"});
                // The length is still the original's, as the truncate comes only after the rename.
                // The bytes are random or zeros depending on the step, so they are only required
                // to differ.
                EXPECT_EQ(ReadFile(folder / "letter.txt").size(), original.size());
                EXPECT_NE(ReadFile(folder / "letter.txt"), original);
                break;
            case Left::Hidden:
                ASSERT_EQ(names.size(), 1u);
                EXPECT_TRUE(std::regex_match(names.front(), hidden)) << names.front();
                // The file may hold its overwritten bytes or, where the sync after the truncate
                // failed, nothing at all; both differ from the original.
                EXPECT_NE(ReadFile(folder / names.front()), original);
                break;
            case Left::Nothing:
                // This also holds where the sync after the removal fails, because unlinkat has
                // already run by then.
                EXPECT_EQ(names, std::vector<std::string>{});
                break;
        }
    }
}

}  // namespace
}  // namespace tarn
