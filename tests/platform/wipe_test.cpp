// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wipe.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <set>

#include "support/processes.h"
#include "support/temp_dir.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using testing::Answering;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Name and size of every entry in a folder, to show that nothing else changed.
std::set<std::pair<std::string, std::uintmax_t>> Listing(const fs::path& folder) {
    // directory_iterator gives entries in no fixed order, so they go into a set; two listings then
    // compare equal whenever names and sizes agree.
    std::set<std::pair<std::string, std::uintmax_t>> entries;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::error_code ec;
        // A folder, pipe, socket or device has no usable file size and counts as 0.
        // is_regular_file follows links, so a link to a regular file is listed with its target's
        // size: link-to-target below counts as 10, the length of "the secret".
        const auto size = entry.is_regular_file(ec) ? entry.file_size(ec) : 0;
        entries.insert({entry.path().filename().string(), size});
    }
    return entries;
}

// A path to a character device that the test may safely offer: a fresh node when root may make
// one, else /dev/null, which an unprivileged process cannot remove.
fs::path DeviceFor(const TempDir& dir) {
    fs::path node = dir / "device";
    if (::geteuid() == 0 && ::mknod(node.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0) {
        return node;
    }
    return "/dev/null";
}

// Binding a Unix socket creates an entry in the file system, and closing the descriptor does not
// remove it, so the returned path still names a socket. The bind is checked with EXPECT because
// gtest's ASSERT macros return without a value and cannot be used in a function that returns one.
fs::path MakeSocket(const TempDir& dir) {
    fs::path path = dir / "socket";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // string::copy writes no terminating null. The zeroed address and the limit of one byte less
    // than the array keep one at the end.
    path.string().copy(address.sun_path, sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
    ::close(fd);
    return path;
}

// Puts one entry of each refused kind in a single folder, tries to wipe each in turn and compares
// the folder only once at the end, so a change made by any of the cases shows up there.
TEST(WipeFile, RefusesAnythingButASingleLinkedRegularFile) {
    TempDir dir;
    WriteFile(dir / "target.txt", "the secret");
    WriteFile(dir / "linked.txt", "shared secret");
    fs::create_hard_link(dir / "linked.txt", dir / "second-link.txt");
    // The target is a plain file with one link, which could be wiped under its own name. The
    // refusal must therefore come from looking at the link itself and not at what it leads to.
    fs::create_symlink(dir / "target.txt", dir / "link-to-target");
    fs::create_directory(dir / "folder");
    ::mkfifo((dir / "pipe").c_str(), 0600);
    const fs::path device = DeviceFor(dir);
    const fs::path socket = MakeSocket(dir);

    // Each reason is a fragment looked for anywhere in the message. The folder is tried with and
    // without a trailing slash, and both spellings must give the same reason.
    const struct {
        fs::path file;
        const char* reason;
    } cases[] = {
        {dir / "missing.txt", "does not exist"},
        {dir / "folder", "is a directory"},
        {dir / "folder/", "is a directory"},
        {dir / "link-to-target", "is a symbolic link"},
        {dir / "linked.txt", "has other hard links"},
        {dir / "pipe", "is a pipe"},
        {socket, "is a socket"},
        {device, "is a device"},
    };
    // Taken after the last entry is made and before the first attempt; an entry added later would
    // make the final comparison fail.
    const auto before = Listing(dir.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const WipeResult result = WipeFile(c.file);
        EXPECT_FALSE(result.wiped);
        EXPECT_NE(result.message.find(c.reason), std::string::npos) << result.message;
        EXPECT_EQ(result.message.find('\n'), std::string::npos);
    }
    EXPECT_EQ(Listing(dir.path()), before);
    // The listing holds only names and sizes, and overwriting in place changes neither, so the
    // contents are read back as well.
    EXPECT_EQ(ReadFile(dir / "target.txt"), "the secret");
    EXPECT_EQ(ReadFile(dir / "linked.txt"), "shared secret");
    // The device may be /dev/null, outside the test's folder, where the listing cannot see it.
    EXPECT_TRUE(fs::exists(device));
}

TEST(WipeFile, RemovesTheFileAndLeavesNoCopyOfItsSize) {
    // The sizes include an empty file and 3 * 65536 + 11 = 196619 bytes, which is no multiple of
    // 65536. In the message a control character becomes "?": the line break and the escape byte
    // are replaced, while the printable "[2J" after the escape stays. Quotes and bytes that are
    // not UTF-8 pass through unchanged.
    const struct {
        std::string name;
        std::size_t size;
        std::string shown;  // how the message names it
    } cases[] = {
        {"letter.txt", 5000, "letter.txt"},
        {"empty", 0, "empty"},
        {"-dash name \"quoted\"", 17, "-dash name \"quoted\""},
        {"big.bin", (1 << 16) * 3 + 11, "big.bin"},
        {"line\nbreak\x1b[2J", 3, "line?break?[2J"},
        {"not utf-8 \xe9\xff", 9, "not utf-8 \xe9\xff"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir / c.name, std::string(c.size, 'S'));
        WriteFile(dir / "other.txt", "keep me");
        // One byte longer than the file to be wiped, so the two never have the same size, not even
        // when that file is empty: 0 and 1, or 17 and 18.
        WriteFile(dir / "neighbour", std::string(c.size + 1, 'N'));
        auto expected = Listing(dir.path());
        // Erases the exact pair of name and size. What remains is the whole folder as it must look
        // afterwards, so a leftover under a random name would appear as an extra entry.
        expected.erase({c.name, c.size});

        const WipeResult result = WipeFile(dir / c.name);

        EXPECT_TRUE(result.wiped) << result.message;
        // The closing quote and colon are part of the search, so the shown name must end there and
        // cannot be just the beginning of a longer one.
        EXPECT_NE(result.message.find(c.shown + "\":"), std::string::npos) << result.message;
        EXPECT_EQ(result.message.find('\n'), std::string::npos);
        // symlink_status does not follow links, so even a dangling link left at the name would
        // count as existing.
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir / c.name)));
        EXPECT_EQ(Listing(dir.path()), expected);
        EXPECT_EQ(ReadFile(dir / "other.txt"), "keep me");
    }
}

// A bare name has an empty parent path, so the folder that holds the file has to be taken as the
// current one.
TEST(WipeFile, WorksOnANameWithoutAFolder) {
    TempDir dir;
    WriteFile(dir / "here.txt", "content");
    const fs::path before = fs::current_path();
    fs::current_path(dir.path());
    const WipeResult result = WipeFile("here.txt");
    // The current folder belongs to the whole process. It is put back before the checks and before
    // the temporary folder goes away, so later tests start where they would have without this one.
    fs::current_path(before);
    EXPECT_TRUE(result.wiped) << result.message;
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(WipeFile, WorksOnTheFileItselfNotACopy) {
    // A descriptor opened before the wipe follows the inode: it must end truncated and unlinked.
    TempDir dir;
    WriteFile(dir / "secret", std::string(10000, 'S'));
    // An open descriptor keeps the inode alive after its last name is gone, which lets fstat look
    // at it after the wipe. Had the wipe worked on a copy, the size here would still be 10000.
    const int reader = ::open((dir / "secret").c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);
    const WipeResult result = WipeFile(dir / "secret");
    EXPECT_TRUE(result.wiped) << result.message;
    struct stat st {};
    ::fstat(reader, &st);
    EXPECT_EQ(st.st_size, 0);
    // Zero links means that no name is left for the inode, neither the old one nor one it was
    // renamed to on the way.
    EXPECT_EQ(st.st_nlink, 0u);
    ::close(reader);
}

// The folder is held open and, after that, renamed with a link put at its name: the wipe acts
// in the folder it holds, never in the one the link leads to.
TEST(WipeFileAt, WipesInTheFolderHeldOpenWhateverIsNowAtItsName) {
    TempDir dir;
    fs::create_directory(dir / "held");
    fs::create_directory(dir / "precious");
    WriteFile(dir / "held" / "secret", "plain text");
    // Both folders hold a file called "secret", so a lookup by path through the new link would
    // find this one and destroy it.
    WriteFile(dir / "precious" / "secret", "the user's own");
    const int held = ::open((dir / "held").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    fs::rename(dir / "held", dir / "moved");
    // A relative link target is resolved from the folder the link lies in, so "held" now leads to
    // the "precious" folder beside it.
    fs::create_directory_symlink("precious", dir / "held");

    WriteFile(dir / "moved" / "file", "a file, no folder");
    // The second argument is looked up from the descriptor, while the third is only the name that
    // messages show. That is why the messages below say "held/..." although the folder is now
    // called "moved".
    const WipeResult wiped = WipeFileAt(held, "secret", "held/secret");
    const WipeResult missing = WipeFileAt(held, "missing", "held/missing");
    // "file" is a regular file, so the lookup fails with "Not a directory" rather than with a
    // missing entry, and the message must keep the two apart.
    const WipeResult through = WipeFileAt(held, "file/inner", "held/file/inner");
    ::close(held);
    EXPECT_TRUE(wiped.wiped) << wiped.message;
    EXPECT_FALSE(fs::exists(dir / "moved" / "secret"));
    EXPECT_EQ(ReadFile(dir / "precious" / "secret"), "the user's own");
    EXPECT_FALSE(missing.wiped);
    EXPECT_EQ(missing.message, "Not wiped: \"held/missing\" does not exist.");
    EXPECT_EQ(through.message,
              "Not wiped: \"held/file/inner\" cannot be examined: Not a directory.");
    EXPECT_EQ(ReadFile(dir / "moved" / "file"), "a file, no folder");
}

// Comes last on standard output after an attempt, whether it wiped or refused, but not after the
// help or a usage error. It begins with a dot, which stands on a line of its own when the text
// before ends in a line break and directly after the question when the refusal is hidden.
constexpr const char* kClosing =
    ".\nClick on the 'X' button or press ALT+F4 to close this window.\n";

TEST(TarnSdel, WipesOrRefusesWithAStatusAndOneLine) {
    const fs::path sdel = TARN_SDEL_PATH;
    TempDir dir;
    WriteFile(dir / "wipe me.txt", "secret");
    // Looks like an option, so it can only be given as a file after "--".
    WriteFile(dir / "-n", "dash");
    fs::create_directory(dir / "folder");

    const auto wiped = testing::RunProgram(Answering("y\n", {sdel, "wipe me.txt"}), dir.path());
    EXPECT_EQ(wiped.exitCode, 0) << wiped.output;
    // Every line names the file by the full name it was wiped under.
    const std::string folder = fs::canonical(dir.path()).string();
    // The typed answer comes from a pipe and is not echoed, so the result follows the question on
    // the same line.
    EXPECT_NE(wiped.output.find("Wipe it (y/N)? Wiped \"" + folder + "/wipe me.txt\""),
              std::string::npos)
        << wiped.output;
    EXPECT_TRUE(wiped.output.ends_with(kClosing)) << wiped.output;
    EXPECT_FALSE(fs::exists(dir / "wipe me.txt"));

    const auto dashed = testing::RunProgram(Answering("y\n", {sdel, "--", "-n"}), dir.path());
    EXPECT_EQ(dashed.exitCode, 0) << dashed.output;
    EXPECT_FALSE(fs::exists(dir / "-n"));

    const auto refused = testing::RunProgram(Answering("y\n", {sdel, "folder"}), dir.path());
    EXPECT_EQ(refused.exitCode, 1);
    // The whole output is compared, which also shows that a refused file brings up no question,
    // even with a "y" waiting on standard input.
    EXPECT_EQ(refused.output, "Not wiped: \"" + folder + "/folder\" is a directory.\n" + kClosing);
    EXPECT_TRUE(fs::is_directory(dir / "folder"));

    EXPECT_EQ(testing::RunProgram({sdel}, dir.path()).exitCode, 2);
    const auto help = testing::RunProgram({sdel, "--help"}, dir.path());
    EXPECT_EQ(help.exitCode, 0);
    for (const char* limit :
         {"journaling", "copy-on-write", "wear-levelling", "sparse", "sticky", "(y/N)"}) {
        EXPECT_NE(help.output.find(limit), std::string::npos) << limit;
    }
}

// Compared as the entire output of both --help and -h, so any change to the program's help text
// has to be made here too.
constexpr const char* kSdelHelp =
    "Usage: tarn-sdel [--] FILE\n"
    "\n"
    "Shows FILE's full name and size and asks \"It cannot be brought back. Wipe it (y/N)?\";\n"
    "only \"y\" wipes, anything else (Enter included) leaves the file as it was. The answer is\n"
    "read from standard input, whether that is a terminal or not; when it ends before an\n"
    "answer (as /dev/null does), the answer is No. A script that means to wipe writes \"y\".\n"
    "\n"
    "A wipe overwrites FILE in place, once with random bytes and once with zeros, and puts each\n"
    "pass on the disk; then renames it to a random name in its folder, truncates it and removes\n"
    "it, each step on the disk before the next. Only the parts of a sparse file that hold data\n"
    "are overwritten: its holes stay holes, so a wipe does not fill the disk with zeros.\n"
    "\n"
    "It refuses, touching nothing, a missing file, a directory, a symbolic link, a file with\n"
    "other hard links, a device, a pipe or a socket; a file whose name you may not remove (its\n"
    "folder is not writable for you, is append-only, or is sticky, like /tmp, and the file\n"
    "belongs to another user); and a file larger than its file size limit (ulimit -f) allows.\n"
    "\n"
    "Exit status: 0 when the file was wiped. 1 when it was not: \"Not wiped:\" means the file\n"
    "is as it was (refused, or the answer was not \"y\"); \"Wipe of ... failed\" means a step\n"
    "failed partway (such as a write error) and the message says what is left. 2 for a wrong\n"
    "command line.\n"
    "\n"
    "What overwriting cannot do: on journaling file systems (such as ext4 with data journaling)\n"
    "and copy-on-write file systems (such as btrfs) older copies of the content may stay in\n"
    "blocks the file no longer uses; SSDs and flash memory move writes elsewhere "
    "(wear-levelling),\n"
    "so the old content may stay on the device; backups and snapshots keep their own copies.\n"
    "Only encrypting the whole disk protects against these.\n";

// Everything tarn-sdel prints for a command line and what is typed, beside a one-byte file.
TEST(TarnSdel, PrintsAllItSaysWordForWord) {
    const fs::path sdel = TARN_SDEL_PATH;
    TempDir dir;
    const std::string folder = fs::canonical(dir.path()).string();
    const std::string usage = "Usage: tarn-sdel FILE   (tarn-sdel --help for details)\n";
    const std::string question =
        "File: " + folder + "/one\nSize: 1 byte\nIt cannot be brought back. Wipe it (y/N)? ";
    const std::string kept = "Not wiped: you did not answer \"y\"; the file is as it was.\n";
    const std::string wiped =
        "Wiped \"" + folder + "/one\": 1 bytes overwritten, then renamed and removed.\n";
    // The cases run in order in one folder. When the input ends without an answer, the program
    // adds the line break itself, hence the extra "\n" in that row. Help counts only as the sole
    // word; with a file beside it the command line is wrong. After "--" it is a file name.
    const struct {
        std::vector<std::string> words;
        const char* typed;
        int exitCode;
        std::string output;
        bool errorsShown = true;  // false: standard error goes to /dev/null
    } cases[] = {
        {{"--help"}, "", 0, kSdelHelp},
        {{"-h"}, "", 0, kSdelHelp},
        {{}, "", 2, usage},
        {{"one", "two"}, "", 2, usage},
        {{"--help", "one"}, "", 2, usage},
        {{"-x", "--"}, "", 2, usage},
        {{"--", "one", "two"}, "", 2, usage},
        {{"one"}, "n\n", 1, question + kept + kClosing},
        {{"one"}, "", 1, question + "\n" + kept + kClosing},
        {{"--", "one"}, "N\n", 1, question + kept + kClosing},
        {{"--", "--help"},
         "y\n",
         1,
         "Not wiped: \"" + folder + "/--help\" does not exist.\n" + kClosing},
        // A refusal is an error; what was wiped is the program's output.
        {{"one"}, "n\n", 1, question + kClosing, false},
        {{"--", "--help"}, "y\n", 1, kClosing, false},
        {{}, "", 2, "", false},
        {{"one"}, "y\n", 0, question + wiped + kClosing, false},
        {{"one"}, "y\n", 0, question + wiped + kClosing},
    };
    for (const auto& c : cases) {
        std::string trace;
        for (const auto& word : c.words) {
            trace += "[" + word + "]";
        }
        SCOPED_TRACE(trace + " typing " + c.typed);
        WriteFile(dir / "one", "1");
        std::vector<std::string> argv = {sdel.string()};
        if (!c.errorsShown) {
            // With sh -c, the first word after the script becomes $0 and the rest become "$@", so
            // {"one"} runs the program with the single argument "one". exec replaces the shell, so
            // the exit status is the program's own.
            argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>/dev/null", sdel.string()};
        }
        argv.insert(argv.end(), c.words.begin(), c.words.end());
        const auto run = testing::RunProgram(Answering(c.typed, argv), dir.path());
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.output, c.output);
        // The search is case-sensitive: "Wiped" appears only in the expected output of a
        // successful wipe, while a refusal says "Not wiped". The file must exist in all the other
        // cases.
        EXPECT_EQ(fs::exists(dir / "one"), c.output.find("Wiped") == std::string::npos);
    }
}

TEST(TarnSdel, AsksWithTheFullNameAndSizeAndOnlyYesWipes) {
    const fs::path sdel = TARN_SDEL_PATH;
    // The whole answer has to be the one letter, in either case; a word that merely starts with it
    // leaves the file alone.
    const struct {
        const char* name;
        const char* typed;
        bool wiped;
    } cases[] = {
        {"n", "n\n", false},
        {"Enter", "\n", false},
        {"no answer at all", "", false},
        {"a word starting y", "yes please\n", false},
        {"y", "y\n", true},
        {"Y", "Y\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string secret = "twelve bytes";
        const fs::path file = dir / "my\x1b[2Jletter.txt";
        WriteFile(file, secret);

        const auto run =
            testing::RunProgram(Answering(c.typed, {sdel, file.filename()}), dir.path());

        // The question shows the escape byte as the two characters "\e", unlike the messages of
        // WipeFile, which put "?" in its place. Either way a terminal gets no control sequence
        // from a file name.
        const std::string shownFile =
            "File: " + (dir.path() / "my").string() + "\\e[2Jletter.txt\n";
        // rfind with position 0 can match only at the very start, so a result of 0 means that the
        // output begins with this text.
        EXPECT_EQ(run.output.rfind(
                      shownFile + "Size: 12 bytes\nIt cannot be brought back. Wipe it (y/N)? ", 0),
                  0u)
            << run.output;
        EXPECT_TRUE(run.output.ends_with(kClosing)) << run.output;
        EXPECT_EQ(run.exitCode, c.wiped ? 0 : 1) << run.output;
        if (c.wiped) {
            EXPECT_TRUE(fs::is_empty(dir.path()));
        } else {
            EXPECT_NE(run.output.find("Not wiped: "), std::string::npos) << run.output;
            EXPECT_TRUE(ReadFile(file) == secret) << "the file's bytes changed";
            EXPECT_EQ(fs::directory_iterator(dir.path())->path(), file);  // and nothing beside it
        }
    }
}

// With t1/link -> real/sub, the kernel reads "link/../secret" as t1/real/secret. The question
// names that file with its size, and that file is the one wiped; t1/secret is never touched.
TEST(TarnSdel, ShowsAndWipesTheFileTheKernelOpensAfterALink) {
    const fs::path sdel = TARN_SDEL_PATH;
    // Dropping "link/.." as text would give t1/secret, the wrong file. The second row goes to
    // real/sub, up to real, up to t1, through the link again and up to real. "gone/../secret" must
    // fail because the kernel cannot pass through a missing folder, and the last row names a
    // symbolic link, which is refused.
    const struct {
        const char* given;
        const char* shown;   // under the folder, or nothing when no question is asked
        const char* wiped;   // the file gone afterwards, or nothing
        const char* result;  // what the last line says
    } cases[] = {
        {"link/../secret", "real/secret", "real/secret", "Wiped"},
        {"link/../../link/../secret", "real/secret", "real/secret", "Wiped"},
        {"real/sub/../secret", "real/secret", "real/secret", "Wiped"},
        {"gone/../secret", nullptr, nullptr, "Not wiped"},
        {"to-real-secret", nullptr, nullptr, "Not wiped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        TempDir base;
        const fs::path t1 = fs::canonical(base.path()) / "t1";
        fs::create_directories(t1 / "real" / "sub");
        WriteFile(t1 / "secret", "the other file, 29 bytes long");
        // The two files differ in size, 7 bytes against 29, so the size in the question also tells
        // which one was examined.
        WriteFile(t1 / "real" / "secret", "seven b");
        fs::create_directory_symlink("real/sub", t1 / "link");
        fs::create_symlink("real/secret", t1 / "to-real-secret");

        const auto run = testing::RunProgram(Answering("y\n", {sdel, c.given}), t1);
        if (c.shown != nullptr) {
            EXPECT_EQ(run.output.rfind("File: " + (t1 / c.shown).string() +
                                           "\nSize: 7 bytes\nIt cannot be brought back.",
                                       0),
                      0u)
                << run.output;
            EXPECT_NE(run.output.find(std::string(c.result) + " \"" + (t1 / c.wiped).string()),
                      std::string::npos)
                << run.output;
        } else {
            EXPECT_NE(run.output.find(c.result), std::string::npos) << run.output;
        }
        if (c.wiped != nullptr) {
            EXPECT_FALSE(fs::exists(t1 / c.wiped));
        } else {
            EXPECT_EQ(ReadFile(t1 / "real" / "secret"), "seven b");
        }
        EXPECT_EQ(ReadFile(t1 / "secret"), "the other file, 29 bytes long");
        // is_symlink looks at the link itself, so this holds even after its target has been wiped
        // and the link dangles.
        EXPECT_TRUE(fs::is_symlink(t1 / "to-real-secret"));
    }
}

}  // namespace
}  // namespace tarn
