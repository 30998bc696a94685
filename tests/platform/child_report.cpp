// SPDX-License-Identifier: GPL-3.0-or-later
// Test helper started as a detached program: writes where it runs and its signal state to the
// file named by its first argument, then ends with the status named by its second (0 without).
// Lines: its working folder; its pid and session id; the blocked and the ignored signals as
// /proc/self/status shows them, in that order.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        return 125;
    }
    char cwd[4096];
    std::ofstream report(argv[1]);
    report << (::getcwd(cwd, sizeof cwd) != nullptr ? cwd : "?") << '\n'
           << ::getpid() << ' ' << ::getsid(0) << '\n';
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("SigIgn:") || line.starts_with("SigBlk:")) {
            report << line << '\n';
        }
    }
    report.close();
    // Written whole before the test reads it: the file appears by rename.
    const std::string done = std::string(argv[1]) + ".done";
    std::rename(argv[1], done.c_str());
    return argc > 2 ? std::atoi(argv[2]) : 0;
}
