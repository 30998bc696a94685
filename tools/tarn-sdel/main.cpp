// tarn-sdel: the wipe utility that file operations start in a console window.
#include <cstring>
#include <iostream>

#include "platform/wipe.h"

namespace {

constexpr const char* kUsage = "Usage: tarn-sdel FILE   (tarn-sdel --help for details)";

constexpr const char* kHelp =
    "Usage: tarn-sdel [--] FILE\n"
    "\n"
    "Overwrites FILE in place, once with random bytes and once with zeros, and puts each pass on\n"
    "the disk; then renames it to a random name in its folder, truncates it and removes it,\n"
    "each step on the disk before the next. Only the parts of a sparse file that hold data are\n"
    "overwritten: its holes stay holes, so a wipe does not fill the disk with zeros.\n"
    "\n"
    "It refuses, touching nothing, a missing file, a directory, a symbolic link, a file with\n"
    "other hard links, a device, a pipe or a socket; a file whose name you may not remove (its\n"
    "folder is not writable for you, is append-only, or is sticky, like /tmp, and the file\n"
    "belongs to another user); and a file larger than its file size limit (ulimit -f) allows.\n"
    "\n"
    "Exit status: 0 when the file was wiped. 1 when it was not: \"Not wiped:\" means the file\n"
    "is as it was; \"Wipe of ... failed\" means a step failed partway (such as a write error)\n"
    "and the message says what is left. 2 for a wrong command line.\n"
    "\n"
    "What overwriting cannot do: on journaling file systems (such as ext4 with data journaling)\n"
    "and copy-on-write file systems (such as btrfs) older copies of the content may stay in\n"
    "blocks the file no longer uses; SSDs and flash memory move writes elsewhere "
    "(wear-levelling),\n"
    "so the old content may stay on the device; backups and snapshots keep their own copies.\n"
    "Only encrypting the whole disk protects against these.\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::cout << kHelp;
        return 0;
    }
    // "--" lets a name that begins with "-" through.
    const bool marked = argc == 3 && std::strcmp(argv[1], "--") == 0;
    if (argc != 2 && !marked) {
        std::cerr << kUsage << '\n';
        return 2;
    }
    const tarn::WipeResult result = tarn::WipeFile(argv[marked ? 2 : 1]);
    (result.wiped ? std::cout : std::cerr) << result.message << '\n';
    return result.wiped ? 0 : 1;
}
