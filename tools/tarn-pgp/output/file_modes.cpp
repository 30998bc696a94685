// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/output/file_modes.h"

#include <sys/stat.h>

#include <atomic>

namespace tarn::pgp {

namespace {

// Gives finished files their final mode from a kept umask, which starts at 077, so 0666 less it is
// 0600.
std::atomic<mode_t> usersUmask{S_IRWXG | S_IRWXO};

}  // namespace

void KeepUsersUmask(mode_t umask) {
    usersUmask = umask;
}

void OpenToOthers(const std::filesystem::path& file) {
    ::chmod(file.c_str(), 0666 & ~usersUmask.load());
}

}  // namespace tarn::pgp
