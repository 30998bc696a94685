// SPDX-License-Identifier: GPL-3.0-or-later
// Wipes under the conditions a hostile or unlucky setting brings: a name the user may not
// remove, a file size limit, a sparse file bigger than the free space.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <iostream>

#include "platform/wipe.h"
#include "support/processes.h"
#include "support/temp_dir.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

const fs::path kSdel = TARN_SDEL_PATH;
constexpr const char* kClosing =
    ".\nClick on the 'X' button or press ALT+F4 to close this window.\n";

// argv run with "y" typed at the wipe utility's question.
std::vector<std::string> AnsweringYes(std::vector<std::string> argv) {
    // The last "sh" becomes $0, so "$@" is exactly the given argv with each argument kept whole. A
    // pipeline's status is that of its last command, so the exit code the tests see is the one of
    // argv.
    argv.insert(argv.begin(), {"/bin/sh", "-c", "echo y | \"$@\"", "sh"});
    return argv;
}

// What the wipe utility said after its question was answered.
std::string AfterQuestion(const std::string& output) {
    const std::string question = "Wipe it (y/N)? ";
    const auto at = output.find(question);
    return at == std::string::npos ? output : output.substr(at + question.size());
}

// An unknown name gives 0, which is root's id, so a caller has to take 0 as not found.
uid_t UserId(const char* name) {
    const passwd* entry = ::getpwnam(name);
    return entry != nullptr ? entry->pw_uid : 0;
}

gid_t NobodysGroup() {
    const group* entry = ::getgrnam("nogroup");
    return entry != nullptr ? entry->gr_gid : 65534;
}

// Sets or clears the append-only attribute of a folder; false where the file system has none.
bool SetAppendOnly(const fs::path& folder, bool on) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    // The current flags are read first so that only the append-only bit changes. A failed open
    // stops the chain before the ioctl.
    bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_APPEND_FL) : (flags & ~FS_APPEND_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    if (fd >= 0) {
        ::close(fd);
    }
    return done;
}

// Root removes any name, so every case but one runs the wipe utility as "nobody", the way a
// user meets these folders.
TEST(TarnSdel, RefusesANameItMayNotRemoveAndLeavesTheFileAsItWas) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to prepare files of two users";
    }
    const uid_t nobody = UserId("nobody");
    ASSERT_NE(nobody, 0u);
    const gid_t nogroup = NobodysGroup();

    // The last: "nobody" with the one capability of acting as any file's owner.
    enum class Who { Root, Nobody, NobodyAsAnyOwner };
    // In a sticky folder (the leading 1 of 01777) a name may be removed only by the file's owner,
    // the folder's owner or a process with the owner capability; otherwise write permission on the
    // folder is enough. So root's file is wiped by "nobody" in a sticky folder of its own, but
    // refused in root's sticky folder.
    const struct {
        const char* name;
        mode_t folderMode;
        Who folderOwner;
        Who fileOwner;
        Who runAs;
        bool appendOnly;
        const char* outcome;  // the start of a wipe's message, or the reason of a refusal
    } cases[] = {
        {"folder not writable", 0555, Who::Root, Who::Nobody, Who::Nobody, false,
         "cannot be removed: its folder is not writable for you"},
        {"another user's file, sticky folder", 01777, Who::Root, Who::Root, Who::Nobody, false,
         "cannot be removed: it belongs to another user and its folder is sticky"},
        {"append-only folder, even for root", 0755, Who::Root, Who::Root, Who::Root, true,
         "cannot be removed: its folder is append-only or immutable"},
        {"own file, sticky folder", 01777, Who::Root, Who::Nobody, Who::Nobody, false, "Wiped"},
        {"another user's file, own sticky folder", 01777, Who::Nobody, Who::Root, Who::Nobody,
         false, "Wiped"},
        {"another user's file, folder open to all", 0777, Who::Root, Who::Root, Who::Nobody, false,
         "Wiped"},
        {"another user's file, another user's sticky folder, as root", 01777, Who::Nobody,
         Who::Nobody, Who::Root, false, "Wiped"},
        {"another user's file, sticky folder, acting as any owner", 01777, Who::Root, Who::Root,
         Who::NobodyAsAnyOwner, false, "Wiped"},
    };
    const std::string secret(10000, 'S');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir top;
        // "nobody" has to pass through this folder to reach the one under test.
        fs::permissions(top.path(), fs::perms(0755));
        const fs::path folder = top / "folder";
        const fs::path file = folder / "secret.txt";
        fs::create_directory(folder);
        WriteFile(file, secret);
        const auto idOf = [&](Who who) { return who == Who::Root ? 0 : nobody; };
        ASSERT_EQ(::chown(file.c_str(), idOf(c.fileOwner), nogroup), 0);
        // Everyone may write the file, so a refusal comes from the folder's rules and not from the
        // file's mode.
        ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
        ASSERT_EQ(::chown(folder.c_str(), idOf(c.folderOwner), nogroup), 0);
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
        // Set last, as the kernel refuses chown and chmod on an append-only folder.
        if (c.appendOnly && !SetAppendOnly(folder, true)) {
            std::cout << "Not tried (" << c.name << "): this file system has no append-only flag\n";
            continue;
        }

        std::vector<std::string> argv = {kSdel, file};
        if (c.runAs == Who::NobodyAsAnyOwner) {
            // The setpriv part below is then put in front, which gives setpriv, the ids, the
            // capabilities, the utility. The ambient set carries a capability through exec for a
            // user who is not root, and it can hold only what the inheritable set holds too.
            argv.insert(argv.begin(), {"--inh-caps=+fowner", "--ambient-caps=+fowner"});
        }
        if (c.runAs != Who::Root) {
            argv.insert(argv.begin(), {"/usr/bin/setpriv", "--reuid=" + std::to_string(nobody),
                                       "--regid=" + std::to_string(nogroup), "--clear-groups"});
        }
        const auto run = testing::RunProgram(AnsweringYes(argv), top.path());
        // Cleared before the checks, because even root cannot remove names from an append-only
        // folder, so the temporary folder could not be deleted.
        if (c.appendOnly) {
            SetAppendOnly(folder, false);
        }

        EXPECT_NE(run.output.find(c.outcome), std::string::npos) << run.output;
        if (std::string(c.outcome) == "Wiped") {
            EXPECT_EQ(run.exitCode, 0) << run.output;
            EXPECT_TRUE(fs::is_empty(folder));
        } else {
            EXPECT_EQ(run.exitCode, 1) << run.output;
            EXPECT_EQ(AfterQuestion(run.output).rfind("Not wiped: ", 0), 0u) << run.output;
            EXPECT_TRUE(ReadFile(file) == secret) << "the file's bytes changed";
            EXPECT_EQ(fs::directory_iterator(folder)->path(), file);  // and nothing beside it
        }
    }
}

// A write past RLIMIT_FSIZE raises SIGXFSZ, which by default kills the process; the test expects a
// message and exit code 1 instead.
TEST(TarnSdel, AFileSizeLimitIsARefusalNotADeath) {
    const struct {
        const char* name;
        std::size_t size;
        std::size_t dataSize;  // the rest is a hole
        const char* fsizeLimit;
        bool wiped;
    } cases[] = {
        {"larger than the limit", 10000, 10000, "4096", false},
        {"as large as the limit", 4096, 4096, "4096", true},
        {"sparse, its data within the limit", 1 << 20, 100, "8192", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string data(c.dataSize, 'S');
        WriteFile(dir / "big", data);
        // Growing the file adds a hole. The sparse case has 100 bytes of data in 1048576, far over
        // its limit of 8192, and must still be wiped; where both sizes are equal nothing changes.
        fs::resize_file(dir / "big", c.size);

        // prlimit comes after the shell in the command, so the limit applies to the utility and
        // not to the shell.
        const auto run = testing::RunProgram(
            AnsweringYes(
                {"/usr/bin/prlimit", std::string("--fsize=") + c.fsizeLimit, kSdel, "big"}),
            dir.path());

        EXPECT_EQ(run.signal, 0) << run.output;
        // A death by a signal inside the shell's pipeline comes out as a status above 128, so this
        // check catches it even where run.signal stays 0.
        EXPECT_EQ(run.exitCode, c.wiped ? 0 : 1) << run.output;
        if (c.wiped) {
            EXPECT_FALSE(fs::exists(dir / "big"));
        } else {
            EXPECT_EQ(AfterQuestion(run.output),
                      "Not wiped: \"" + (fs::canonical(dir.path()) / "big").string() +
                          "\" is larger than this process may write (its file size limit is 4096 "
                          "bytes).\n" +
                          kClosing);
            // The refused case has no hole, its size and data both being 10000, so the whole file
            // can be compared with the data.
            EXPECT_TRUE(ReadFile(dir / "big") == data) << "the file's bytes changed";
        }
    }
}

TEST(OverwriteRanges, AWritePastTheFileSizeLimitFailsAndTheProcessLives) {
    TempDir dir;
    WriteFile(dir / "file", std::string(10000, 'S'));
    const int fd = ::open((dir / "file").c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Only the soft limit is lowered. The hard one stays, so the old value can be set again
    // without privileges.
    rlimit lowered = saved;
    lowered.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &lowered), 0);

    // The range ends at 10000, past the limit of 4096. The limit is put back before the result is
    // asserted, since a failed assertion returns at once and would leave the test process limited.
    const auto failed = OverwriteRanges(fd, {{0, 10000}});

    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::close(fd);
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(*failed, "overwriting it with random bytes: File too large");
    struct sigaction now {};
    ::sigaction(SIGXFSZ, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);  // the process's own action is back
}

// A tmpfs of 1 MiB of its own, in a mount namespace of this process, so nothing outside sees
// it; unmounted at the end.
class SmallDisk {
  public:
    explicit SmallDisk(const fs::path& where) : where_(where) {
        // The order matters: first a namespace of its own, then private propagation for the whole
        // tree, then the mount. With shared propagation the mount could show up outside. The first
        // failure stops the chain and leaves mounted_ false.
        mounted_ = ::unshare(CLONE_NEWNS) == 0 &&
                   ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                   ::mount("tarn-test", where.c_str(), "tmpfs", 0, "size=1m,mode=0700") == 0;
    }
    ~SmallDisk() {
        // MNT_DETACH takes the mount out of the tree even while something still uses it.
        if (mounted_) {
            ::umount2(where_.c_str(), MNT_DETACH);
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    std::uint64_t FreeBytes() const {
        struct statvfs st {};
        ::statvfs(where_.c_str(), &st);
        // Widened before multiplying: 256 free blocks of 4096 bytes give 1048576.
        return static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
    }

  private:
    fs::path where_;
    bool mounted_ = false;
};

// Fills the ranges with 'S' and leaves the rest as holes. The ranges must lie within size, or the
// final ftruncate would cut them off. O_TRUNC drops what an earlier call wrote. A failed ASSERT
// leaves only this helper, not the calling test.
void WriteSparse(const fs::path& file, std::int64_t size, const std::vector<ByteRange>& data) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    for (const ByteRange& range : data) {
        const std::string bytes(static_cast<std::size_t>(range.length), 'S');
        ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), range.offset), range.length);
    }
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

std::optional<std::vector<ByteRange>> RangesOf(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY);
    auto ranges = DataRangesOf(fd, static_cast<std::int64_t>(fs::file_size(file)));
    ::close(fd);
    return ranges;
}

bool AllZeros(const std::string& bytes) {
    return bytes.find_first_not_of('\0') == std::string::npos;
}

TEST(WipeFile, OverwritesOnlyTheDataOfASparseFileAndNeverFillsTheDisk) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to mount a small tmpfs";
    }
    TempDir dir;
    // Declared after dir, so it is destroyed first and unmounts the disk before its mount point is
    // deleted.
    SmallDisk disk(dir.path());
    if (!disk.mounted()) {
        GTEST_SKIP() << "cannot mount a tmpfs here";
    }
    constexpr std::int64_t kK = 1024;
    constexpr std::int64_t kBig = 64 * kK * kK;  // far more than the disk holds
    // Offsets and lengths are multiples of 4 KiB because data is reported in whole pages or
    // blocks; a shorter range could come back longer than it was written.
    const struct {
        const char* name;
        std::int64_t size;
        std::vector<ByteRange> data;
    } cases[] = {
        {"data, then a long hole", kBig, {{0, 16 * kK}}},
        {"a long hole, then data", kBig, {{kBig - 8 * kK, 8 * kK}}},
        {"islands of data", kBig, {{4 * kK, 4 * kK}, {kK * kK, 12 * kK}, {32 * kK * kK, 4 * kK}}},
        {"nothing but a hole", kBig, {}},
        {"no hole at all", 200 * kK, {{0, 200 * kK}}},
        {"empty", 0, {}},
    };
    const std::uint64_t emptyDisk = disk.FreeBytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / "sparse";
        WriteSparse(file, c.size, c.data);
        // Makes sure that the file really has its holes before the overwrite, or the later
        // comparison would prove nothing.
        EXPECT_EQ(RangesOf(file), c.data);

        struct stat before {};
        ::stat(file.c_str(), &before);
        const int fd = ::open(file.c_str(), O_WRONLY);
        EXPECT_EQ(OverwriteRanges(fd, c.data), std::nullopt);
        ::close(fd);
        struct stat after {};
        ::stat(file.c_str(), &after);
        // Filling a hole takes new blocks, so an equal count shows that none was filled.
        EXPECT_EQ(after.st_blocks, before.st_blocks);
        EXPECT_EQ(after.st_size, c.size);
        EXPECT_EQ(RangesOf(file), c.data);  // the holes are still holes
        for (const ByteRange& range : c.data) {
            // Filled with 'x' so that a failed or short read cannot pass for zeros.
            std::string read(static_cast<std::size_t>(range.length), 'x');
            const int in = ::open(file.c_str(), O_RDONLY);
            EXPECT_EQ(::pread(in, read.data(), read.size(), range.offset), range.length);
            ::close(in);
            EXPECT_TRUE(AllZeros(read)) << range.offset;
        }

        // OverwriteRanges left only zeros, so the data is written anew before WipeFile runs on the
        // whole file.
        WriteSparse(file, c.size, c.data);
        // For the islands the sum is 4096 + 12288 + 4096, so the message must say 20480 bytes, not
        // the file's size of 67108864.
        std::int64_t dataSize = 0;
        for (const ByteRange& range : c.data) {
            dataSize += range.length;
        }
        const WipeResult result = WipeFile(file);
        EXPECT_TRUE(result.wiped) << result.message;
        EXPECT_NE(result.message.find(": " + std::to_string(dataSize) + " bytes overwritten"),
                  std::string::npos)
            << result.message;
        EXPECT_FALSE(fs::exists(file));
        // The space is back to that of the empty disk, so no file is left holding blocks under
        // another name, and the next case starts from the same state.
        EXPECT_EQ(disk.FreeBytes(), emptyDisk);
    }
}

}  // namespace
}  // namespace tarn
