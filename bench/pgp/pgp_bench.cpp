// SPDX-License-Identifier: GPL-3.0-or-later
// Encrypts and decrypts one large file through tarn-pgp and through plain gpg in the same run
// and prints the times and their ratio. Usage: tarn-pgp-bench [MiB [ROUNDS [SUMMARY
// [TARN-PGP...]]]]; the medians go to SUMMARY when given (a lone "-" for none); further tarn-pgp
// programs (built at other commits) take their turns in the same rounds.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/median.h"
#include "tarn-pgp/terminal/program_runner.h"

namespace fs = std::filesystem;
using tarn::pgp::RunProgram;

namespace {

using tarn::bench::Median;

// Incompressible bytes, as most large files that are encrypted are.
void WriteNoise(const fs::path& file, std::size_t mebibytes) {
    std::ofstream out(file, std::ios::binary);
    std::vector<std::uint64_t> block(1 << 17);
    std::uint64_t state = 0x9e3779b97f4a7c15u;
    for (std::size_t written = 0; written < mebibytes; ++written) {
        for (auto& word : block) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            word = state;
        }
        out.write(reinterpret_cast<const char*>(block.data()),
                  static_cast<std::streamsize>(block.size() * sizeof block[0]));
    }
}

double CpuSecondsOfChildren() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// One timed run: the time on the clock, and the processor time of the program and of every
// program it waited for (gpg under tarn-pgp). gpg-agent, which lives on, is in neither.
struct Timing {
    double wall = 0;
    double cpu = 0;
};

Timing Time(const std::vector<std::string>& argv, const fs::path& folder) {
    ::sync();  // the previous run's output is on the disk before the clock starts
    const fs::path back = fs::current_path();
    fs::current_path(folder);
    const double cpuBefore = CpuSecondsOfChildren();
    const auto start = std::chrono::steady_clock::now();
    const auto run = RunProgram(argv);
    const auto end = std::chrono::steady_clock::now();
    const double cpuAfter = CpuSecondsOfChildren();
    fs::current_path(back);
    if (!run.ok()) {
        std::fprintf(stderr, "failed: %s\n", argv.front().c_str());
        std::exit(1);
    }
    return {std::chrono::duration<double>(end - start).count(), cpuAfter - cpuBefore};
}

// gpg itself, or a tarn-pgp, with its own folder and its timings.
struct Contestant {
    std::string name;
    std::string program;  // empty for gpg
    fs::path folder;
    std::vector<Timing> encrypt;
    std::vector<Timing> decrypt;

    bool gpg() const { return program.empty(); }
    std::vector<std::string> EncryptArgv() const {
        if (gpg()) {
            return {"gpg",   "--batch",  "--quiet",   "--encrypt", "--recipient",
                    "bench", "--output", "plain.pgp", "plain"};
        }
        return {program, "+VERBOSE=0", "-E", "plain", "bench"};
    }
    std::vector<std::string> DecryptArgv() const {
        if (gpg()) {
            return {"gpg", "--batch", "--quiet", "--decrypt", "--output", "plain", "plain.pgp"};
        }
        return {program, "+VERBOSE=0", "plain.pgp"};
    }
};

std::vector<double> Pick(const std::vector<Timing>& timings, double Timing::*field) {
    std::vector<double> values;
    for (const Timing& timing : timings) {
        values.push_back(timing.*field);
    }
    return values;
}

// Against gpg: medians, the best runs, and the median of the round-by-round differences, which
// tells a fixed cost (the same at every size) from one that grows with the file.
void Report(const char* what, const std::vector<Timing>& gpg, const Contestant& other,
            const std::vector<Timing>& timings) {
    const auto wall = Pick(timings, &Timing::wall);
    const auto gpgWall = Pick(gpg, &Timing::wall);
    const auto cpu = Pick(timings, &Timing::cpu);
    const auto gpgCpu = Pick(gpg, &Timing::cpu);
    std::vector<double> wallDifference;
    std::vector<double> cpuDifference;
    for (std::size_t i = 0; i < timings.size(); ++i) {
        wallDifference.push_back(wall[i] - gpgWall[i]);
        cpuDifference.push_back(cpu[i] - gpgCpu[i]);
    }
    const double g = Median(gpgWall);
    const double t = Median(wall);
    const double gMin = *std::min_element(gpgWall.begin(), gpgWall.end());
    const double tMin = *std::min_element(wall.begin(), wall.end());
    const double gCpu = Median(gpgCpu);
    const double tCpu = Median(cpu);
    const char* name = other.name.c_str();
    std::printf("%-8s median: gpg %7.3f s  %s %7.3f s  ratio %.4f (%+.2f%%)\n", what, g, name, t,
                t / g, (t / g - 1) * 100);
    // The fastest run is the one least disturbed by anything else on the machine.
    std::printf("%-8s best:   gpg %7.3f s  %s %7.3f s  ratio %.4f (%+.2f%%)\n", what, gMin, name,
                tMin, tMin / gMin, (tMin / gMin - 1) * 100);
    // Processor time moves less than the clock when other work shares the machine.
    std::printf("%-8s cpu:    gpg %7.3f s  %s %7.3f s  ratio %.4f (%+.2f%%)\n", what, gCpu, name,
                tCpu, tCpu / gCpu, (tCpu / gCpu - 1) * 100);
    std::printf("%-8s %s less gpg, median of the rounds: %+.1f ms clock, %+.1f ms cpu\n", what,
                name, Median(wallDifference) * 1000, Median(cpuDifference) * 1000);
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t mebibytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 256;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 4;
    const std::string summaryFile = argc > 3 && std::string(argv[3]) != "-" ? argv[3] : "";
    std::string pattern = (fs::temp_directory_path() / "tarn-pgp-bench-XXXXXX").string();
    const fs::path root = ::mkdtemp(pattern.data());
    const fs::path home = root / "home";
    fs::create_directory(home);
    fs::permissions(home, fs::perms::owner_all, fs::perm_options::replace);
    ::setenv("GNUPGHOME", home.c_str(), 1);
    Time({"gpg", "--batch", "--quiet", "--passphrase", "", "--quick-gen-key",
          "Bench <bench@example.org>", "future-default", "default", "never"},
         root);
    std::vector<Contestant> contestants = {{"gpg", "", root / "gpg", {}, {}},
                                           {"tarn-pgp", TARN_PGP_PATH, root / "tarn", {}, {}}};
    for (int i = 4; i < argc; ++i) {
        contestants.push_back({"other-" + std::to_string(i - 3),
                               fs::absolute(argv[i]).string(),
                               root / ("other-" + std::to_string(i - 3)),
                               {},
                               {}});
        std::printf("other-%d: %s\n", i - 3, argv[i]);
    }
    for (const Contestant& contestant : contestants) {
        fs::create_directory(contestant.folder);
    }
    std::printf("writing %zu MiB...\n", mebibytes);
    const fs::path plain = root / "plain";
    WriteNoise(plain, mebibytes);
    for (int round = 0; round < rounds; ++round) {
        // Each goes first in turn, so that none always meets another's output still being
        // written back.
        std::vector<Contestant*> order;
        for (std::size_t i = 0; i < contestants.size(); ++i) {
            order.push_back(
                &contestants[(i + static_cast<std::size_t>(round)) % contestants.size()]);
        }
        for (Contestant* contestant : order) {
            fs::create_hard_link(plain, contestant->folder / "plain");
            contestant->encrypt.push_back(Time(contestant->EncryptArgv(), contestant->folder));
            fs::remove(contestant->folder / "plain");
        }
        for (Contestant* contestant : order) {
            contestant->decrypt.push_back(Time(contestant->DecryptArgv(), contestant->folder));
        }
        for (const Contestant& contestant : contestants) {
            fs::remove(contestant.folder / "plain.pgp");
            fs::remove(contestant.folder / "plain");
        }
    }
    std::printf("%zu MiB, median of %d rounds\n", mebibytes, rounds);
    const Contestant& gpg = contestants.front();
    for (std::size_t i = 1; i < contestants.size(); ++i) {
        Report("encrypt", gpg.encrypt, contestants[i], contestants[i].encrypt);
        Report("decrypt", gpg.decrypt, contestants[i], contestants[i].decrypt);
    }
    // For scripts/bench: each operation's medians, gpg then tarn-pgp.
    if (!summaryFile.empty()) {
        const Contestant& tarn = contestants[1];
        std::ofstream summary(summaryFile);
        summary << "encrypt\t" << Median(Pick(gpg.encrypt, &Timing::wall)) << '\t'
                << Median(Pick(tarn.encrypt, &Timing::wall)) << '\n'
                << "decrypt\t" << Median(Pick(gpg.decrypt, &Timing::wall)) << '\t'
                << Median(Pick(tarn.decrypt, &Timing::wall)) << '\n';
    }
    RunProgram({"gpgconf", "--kill", "gpg-agent"});
    fs::remove_all(root);
    return 0;
}
