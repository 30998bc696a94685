// SPDX-License-Identifier: GPL-3.0-or-later
// Test helper standing in for PGP, the wipe utility or a terminal: appends its working
// directory, GPG_TTY and arguments to the file named by TARN_RECORD, then exits with
// TARN_RECORDER_STATUS (0 when unset).
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

void AddField(std::string& record, const std::string& field) {
    record += std::to_string(field.size()) + ":" + field;
}

}  // namespace

int main(int argc, char** argv) {
    const char* target = std::getenv("TARN_RECORD");
    if (target == nullptr) {
        return 125;
    }
    char cwd[4096];
    const char* tty = std::getenv("GPG_TTY");
    std::string record = std::to_string(argc + 1) + "|";
    AddField(record, ::getcwd(cwd, sizeof cwd) != nullptr ? cwd : "?");
    AddField(record, tty != nullptr ? tty : "");
    for (int i = 1; i < argc; ++i) {
        AddField(record, argv[i]);
    }
    record += '\n';
    const int fd = ::open(target, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0 ||
        ::write(fd, record.data(), record.size()) != static_cast<ssize_t>(record.size())) {
        return 126;
    }
    ::close(fd);
    const char* status = std::getenv("TARN_RECORDER_STATUS");
    return status != nullptr ? std::atoi(status) : 0;
}
