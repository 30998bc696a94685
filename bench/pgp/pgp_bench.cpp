// Encrypts and decrypts one large file through tarn-pgp and through plain gpg in the same run
// and prints the times and their ratio. Usage: tarn-pgp-bench [MiB [ROUNDS [SUMMARY]]]; the
// medians go to SUMMARY when given.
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
#include "tarn-pgp/program_runner.h"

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

double Seconds(const std::vector<std::string>& argv, const fs::path& folder) {
    ::sync();  // the previous run's output is on the disk before the clock starts
    const fs::path back = fs::current_path();
    fs::current_path(folder);
    const auto start = std::chrono::steady_clock::now();
    const auto run = RunProgram(argv);
    const auto end = std::chrono::steady_clock::now();
    fs::current_path(back);
    if (!run.ok()) {
        std::fprintf(stderr, "failed: %s\n", argv.front().c_str());
        std::exit(1);
    }
    return std::chrono::duration<double>(end - start).count();
}

void Report(const char* what, const std::vector<double>& gpg, const std::vector<double>& tarn) {
    const double g = Median(gpg);
    const double t = Median(tarn);
    const double gMin = *std::min_element(gpg.begin(), gpg.end());
    const double tMin = *std::min_element(tarn.begin(), tarn.end());
    std::printf("%-8s median: gpg %7.3f s  tarn-pgp %7.3f s  ratio %.4f (%+.2f%%)\n", what, g, t,
                t / g, (t / g - 1) * 100);
    // The fastest run is the one least disturbed by anything else on the machine.
    std::printf("%-8s best:   gpg %7.3f s  tarn-pgp %7.3f s  ratio %.4f (%+.2f%%)\n", what, gMin,
                tMin, tMin / gMin, (tMin / gMin - 1) * 100);
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t mebibytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 256;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 4;
    std::string pattern = (fs::temp_directory_path() / "tarn-pgp-bench-XXXXXX").string();
    const fs::path root = ::mkdtemp(pattern.data());
    const fs::path home = root / "home";
    fs::create_directory(home);
    fs::permissions(home, fs::perms::owner_all, fs::perm_options::replace);
    ::setenv("GNUPGHOME", home.c_str(), 1);
    Seconds({"gpg", "--batch", "--quiet", "--passphrase", "", "--quick-gen-key",
             "Bench <bench@example.org>", "future-default", "default", "never"},
            root);
    const fs::path gpgDir = root / "gpg";
    const fs::path tarnDir = root / "tarn";
    fs::create_directory(gpgDir);
    fs::create_directory(tarnDir);
    std::printf("writing %zu MiB...\n", mebibytes);
    WriteNoise(gpgDir / "plain", mebibytes);
    std::vector<double> gpgEncrypt, tarnEncrypt, gpgDecrypt, tarnDecrypt;
    for (int round = 0; round < rounds; ++round) {
        // Each goes first in every other round, so that neither always meets the other's
        // output still being written back.
        const bool gpgFirst = round % 2 == 0;
        fs::create_hard_link(gpgDir / "plain", tarnDir / "plain");
        const auto gpgEncrypts = [&] {
            gpgEncrypt.push_back(Seconds({"gpg", "--batch", "--quiet", "--encrypt", "--recipient",
                                          "bench", "--output", "plain.pgp", "plain"},
                                         gpgDir));
        };
        const auto tarnEncrypts = [&] {
            tarnEncrypt.push_back(
                Seconds({TARN_PGP_PATH, "+VERBOSE=0", "-E", "plain", "bench"}, tarnDir));
        };
        gpgFirst ? (gpgEncrypts(), tarnEncrypts()) : (tarnEncrypts(), gpgEncrypts());
        fs::remove(tarnDir / "plain");
        const auto gpgDecrypts = [&] {
            gpgDecrypt.push_back(Seconds(
                {"gpg", "--batch", "--quiet", "--decrypt", "--output", "plain.out", "plain.pgp"},
                gpgDir));
        };
        const auto tarnDecrypts = [&] {
            tarnDecrypt.push_back(Seconds({TARN_PGP_PATH, "+VERBOSE=0", "plain.pgp"}, tarnDir));
        };
        gpgFirst ? (gpgDecrypts(), tarnDecrypts()) : (tarnDecrypts(), gpgDecrypts());
        fs::remove(gpgDir / "plain.pgp");
        fs::remove(gpgDir / "plain.out");
        fs::remove(tarnDir / "plain.pgp");
        fs::remove(tarnDir / "plain");
    }
    std::printf("%zu MiB, median of %d rounds\n", mebibytes, rounds);
    Report("encrypt", gpgEncrypt, tarnEncrypt);
    Report("decrypt", gpgDecrypt, tarnDecrypt);
    // For scripts/bench: each operation's medians, gpg then tarn-pgp.
    if (argc > 3) {
        std::ofstream summary(argv[3]);
        summary << "encrypt\t" << Median(gpgEncrypt) << '\t' << Median(tarnEncrypt) << '\n'
                << "decrypt\t" << Median(gpgDecrypt) << '\t' << Median(tarnDecrypt) << '\n';
    }
    RunProgram({"gpgconf", "--kill", "gpg-agent"});
    fs::remove_all(root);
    return 0;
}
