// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mounted_file_systems.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarn {
namespace {

// Each line of the kernel's table on its own, after the root: whether the file chooser offers
// its mount point, and as what.
TEST(MountedFileSystems, OffersOnlyWhatHoldsTheUsersFiles) {
    const struct {
        // The table writes awkward characters as a backslash and three octal digits: \040 is a
        // space, \011 a tab, \134 a backslash, \101 an "A". Anything else after a backslash stays
        // as it stands, as with \04b, where the third character is no digit, and \089, where 8 and
        // 9 aren't octal. A line that ends after the mount point is left out.
        const char* line;
        // Folders are matched by whole names: /run and /dev are left out with what lies below
        // them, yet /running and /devices are offered. /run/media and its subfolders are the
        // exception within /run.
        const char* offered;  // nullptr: left out
    } cases[] = {
        {"/dev/sdb1 /mnt/usb vfat rw 0 0", "/mnt/usb"},
        {"tmpfs /tmp tmpfs rw 0 0", "/tmp"},
        {"/dev/sdb1 /run/media/ann/USB vfat rw 0 0", "/run/media/ann/USB"},
        {"/dev/sdb1 /run/media vfat rw 0 0", "/run/media"},
        {"/dev/sdb1 /running ext4 rw 0 0", "/running"},
        {"/dev/sdb1 /devices ext4 rw 0 0", "/devices"},
        {"/dev/sdb1 /mnt/a\\040b\\011c\\134d vfat rw 0 0", "/mnt/a b\tc\\d"},
        {"/dev/sdb1 /mnt/a\\04b\\ vfat rw 0 0", "/mnt/a\\04b\\"},
        {"/dev/sdb1 /mnt/a\\089 vfat rw 0 0", "/mnt/a\\089"},
        {"/dev/sdb1 /mnt/\\101 vfat rw 0 0", "/mnt/A"},
        {"overlay / overlay rw 0 0", nullptr},
        {"/dev/sdb1 /mnt/usb", nullptr},
        // Under the kernel's own folders, whatever the type.
        {"tmpfs /proc/acpi tmpfs ro 0 0", nullptr},
        {"tmpfs /sys/firmware tmpfs ro 0 0", nullptr},
        {"tmpfs /dev/shm tmpfs rw 0 0", nullptr},
        {"tmpfs /run/user/1000 tmpfs rw 0 0", nullptr},
        {"tmpfs /run tmpfs rw 0 0", nullptr},
        // The kernel's own types, wherever they are.
        {"proc /mnt/k proc rw 0 0", nullptr},
        {"sysfs /mnt/k sysfs rw 0 0", nullptr},
        {"devtmpfs /mnt/k devtmpfs rw 0 0", nullptr},
        {"devpts /mnt/k devpts rw 0 0", nullptr},
        {"cgroup /mnt/k cgroup rw 0 0", nullptr},
        {"cgroup2 /mnt/k cgroup2 rw 0 0", nullptr},
        {"securityfs /mnt/k securityfs rw 0 0", nullptr},
        {"pstore /mnt/k pstore rw 0 0", nullptr},
        {"debugfs /mnt/k debugfs rw 0 0", nullptr},
        {"tracefs /mnt/k tracefs rw 0 0", nullptr},
        {"mqueue /mnt/k mqueue rw 0 0", nullptr},
        {"hugetlbfs /mnt/k hugetlbfs rw 0 0", nullptr},
        {"configfs /mnt/k configfs rw 0 0", nullptr},
        {"fusectl /mnt/k fusectl rw 0 0", nullptr},
        {"bpf /mnt/k bpf rw 0 0", nullptr},
        {"systemd-1 /mnt/k autofs rw 0 0", nullptr},
        {"binfmt_misc /mnt/k binfmt_misc rw 0 0", nullptr},
        {"efivarfs /mnt/k efivarfs rw 0 0", nullptr},
        {"nsfs /mnt/k nsfs rw 0 0", nullptr},
        {"sunrpc /mnt/k rpc_pipefs rw 0 0", nullptr},
        {"ramfs /mnt/k ramfs rw 0 0", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The root is expected in every case, even though most lines don't mention it. The overlay
        // line for "/" is therefore marked as left out: it must not add the root a second time.
        std::vector<std::string> expected = {"/"};
        if (c.offered != nullptr) {
            expected.push_back(c.offered);
        }
        EXPECT_EQ(MountPointsFromTable(std::string(c.line) + "\n"), expected);
    }
}

// The answer is the longest mount point that is the path itself or one of its parent folders, not
// merely a string it starts with. "/home/ann/usbstick" begins with "/home/ann/usb", but the next
// character is "s" and not a slash, so it falls back to "/home".
TEST(MountedFileSystems, AFolderIsOnTheDeepestMountThatHoldsIt) {
    // With "/" in the list every absolute path has an answer. The root already ends in a slash, so
    // looking for another slash after it would wrongly lose "/homework", which belongs to "/".
    const std::vector<std::string> mounts = {"/", "/home", "/home/ann/usb", "/media"};
    const struct {
        const char* path;
        const char* mount;
    } cases[] = {
        {"/home/ann/usb/docs", "/home/ann/usb"},
        {"/home/ann/usb", "/home/ann/usb"},
        {"/home/ann/usbstick", "/home"},
        {"/home", "/home"},
        {"/homework", "/"},
        {"/media/x", "/media"},
        {"/", "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(MountPointOf(c.path, mounts), c.mount);
    }
}

}  // namespace
}  // namespace tarn
