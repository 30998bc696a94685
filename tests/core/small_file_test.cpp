// SPDX-License-Identifier: GPL-3.0-or-later
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>

#include "files/text_file.h"
#include "invocation/launcher_script.h"
#include "messages/messages.h"
#include "settings/settings.h"
#include "support/printers.h"
#include "support/temp_dir.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::WriteFile;

// What one reader makes of its file: nothing when it read the file's line, or its message.
struct Reader {
    const char* fileName;
    std::string firstLines;  // a line the reader takes, then padding may follow
    // The took flag tells whether the content reached the caller's data; the message alone would
    // not show a reader that fails and still changes something.
    std::function<std::optional<Message>(const fs::path& dir, bool& took)> read;
    Message failure;
};

const Reader kReaders[] = {
    {"tarn.ini", "Wipe = True\r\n",
     [](const fs::path& dir, bool& took) {
         AppSettings settings;
         auto message = LoadSettings(settings, dir);
         took = IsSet(settings.wipe);
         return message;
     },
     messages::SettingsReadError()},
    {"SRUN.BAT", LauncherScriptText("/opt/pgp"),
     [](const fs::path& dir, bool& took) {
         // Differs from the path in the script, so took becomes true only through a real read.
         std::string pgpPath = "held";
         auto message = ReadPgpPathFromScript(dir, pgpPath);
         took = pgpPath == "/opt/pgp";
         return message;
     },
     messages::ScriptReadError()},
};

// Root reads any file whatever its mode; while this lives, reading is held to the modes, as it is
// for the user Tarn runs as.
class HeldToModes {
  public:
    HeldToModes() {
        ::syscall(SYS_capget, &header_, saved_.data());
        std::array<__user_cap_data_struct, 2> held = saved_;
        held[0].effective &= ~((1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH));
        ::syscall(SYS_capset, &header_, held.data());
    }
    ~HeldToModes() { ::syscall(SYS_capset, &header_, saved_.data()); }
    HeldToModes(const HeldToModes&) = delete;
    HeldToModes& operator=(const HeldToModes&) = delete;

  private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    std::array<__user_cap_data_struct, 2> saved_{};
};

// The largest file read, as tarn-console's message names it: 64 KiB.
constexpr std::size_t kLargestRead = 65536;

// A file of the reader's lines padded with line ends to size bytes.
void PaddedFile(const fs::path& path, const std::string& lines, std::size_t size) {
    // The size must not be below the length of lines: the subtraction is unsigned and would wrap
    // to a huge count.
    WriteFile(path, lines + std::string(size - lines.size(), '\n'));
}

TEST(SmallFileReaders, TakeUpToTheLimitAndRefuseLargerOrSpecialFiles) {
    const struct {
        const char* name;
        void (*plant)(const fs::path& path, const std::string& lines);
        bool read;
    } cases[] = {
        {"exactly at the limit",
         [](const fs::path& path, const std::string& lines) {
             PaddedFile(path, lines, kLargestRead);
         },
         true},
        {"one byte over the limit",
         [](const fs::path& path, const std::string& lines) {
             PaddedFile(path, lines, kLargestRead + 1);
         },
         false},
        {"a sparse file of 4 GiB",
         [](const fs::path& path, const std::string& lines) {
             WriteFile(path, lines);
             fs::resize_file(path, std::uintmax_t{4} << 30);
         },
         false},
        {"a FIFO nobody writes to",
         [](const fs::path& path, const std::string&) {
             ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
         },
         false},
        {"a link to /dev/zero",
         [](const fs::path& path, const std::string&) { fs::create_symlink("/dev/zero", path); },
         false},
        {"a folder", [](const fs::path& path, const std::string&) { fs::create_directory(path); },
         false},
        {"a file its user may not read",
         [](const fs::path& path, const std::string& lines) {
             WriteFile(path, lines);
             fs::permissions(path, fs::perms::none);
         },
         false},
        {"a link to a file whose reading fails",
         [](const fs::path& path, const std::string&) {
             fs::create_symlink("/proc/self/mem", path);  // its first page is never mapped
         },
         false},
    };
    for (const Reader& reader : kReaders) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(reader.fileName) + ": " + c.name);
            TempDir dir;
            c.plant(dir / reader.fileName, reader.firstLines);
            bool took = false;
            const HeldToModes asTheUser;
            const auto message = reader.read(dir.path(), took);
            EXPECT_EQ(took, c.read);
            EXPECT_EQ(message, c.read ? std::nullopt : std::optional<Message>(reader.failure));
        }
    }
}

}  // namespace
}  // namespace tarn
