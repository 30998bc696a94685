// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/sq/sq_program.h"

#include <cctype>
#include <cstdlib>
#include <fstream>

#include "invocation/ascii_case.h"
#include "tarn-pgp/gnupg/gpg_output.h"
#include "tarn-pgp/output/output_names.h"
#include "tarn-pgp/sq/newer_packets.h"

namespace tarn::pgp {

namespace fs = std::filesystem;

namespace {

// The command line tarn-pgp speaks to sq: 1.3's, the first that reads RFC 9580 (sq 1.0 to 1.2
// were built on sequoia-openpgp 1, which does not). sq refuses a run when it no longer speaks
// it, rather than taking the words another way.
constexpr const char* kCliVersion = "1.3.0";

// Finds sq, runs it with its output and errors captured, and prepares the certificates those runs
// need. SqHere probes the machine once, and CannotReadLine words its refusal from that answer. An
// Sq object works in a private folder, where the store of the user's own keys and the signer files
// are made on first use and then remembered in mutable fields. Certificates added to GnuPG or sq
// later are therefore not seen by an object that has already exported them.
RunOptions Kept() {
    RunOptions options;
    options.output = Stream::Captured;
    options.errors = Stream::Captured;
    return options;
}

// "sq 1.3.1" (sq version) or "sq 0.27.0 (sequoia-openpgp ...)" (sq --version, before 1.0).
std::string VersionIn(std::string_view text) {
    const auto at = text.find("sq ");
    if (at == std::string_view::npos) {
        return {};
    }
    std::string version;
    // Takes digits and dots up to the first other character: "sq 0.27.0 (sequoia-openpgp ...)"
    // gives "0.27.0".
    for (std::size_t i = at + 3; i < text.size(); ++i) {
        const char c = text[i];
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.') {
            break;
        }
        version += c;
    }
    return version;
}

SqOnMachine LookForSq() {
    SqOnMachine found;
    if (FindProgram("sq").empty()) {
        return found;
    }
    // An sq that is found counts as too old until it accepts the command line version asked for;
    // the version text below is only for display and never decides the kind.
    found.kind = SqOnMachine::Kind::TooOld;
    const RunResult capable = RunProgram({"sq", "--cli-version", kCliVersion, "version"}, Kept());
    if (capable.ok()) {
        found.kind = SqOnMachine::Kind::Capable;
    }
    for (const char* word : {"version", "--version"}) {
        const RunResult named = RunProgram({"sq", word}, Kept());
        found.version = VersionIn(named.output + named.errors);
        if (!found.version.empty()) {
            break;
        }
    }
    return found;
}

}  // namespace

const SqOnMachine& SqHere() {
    // A local static is set up on the first call only, so an sq installed while the program runs
    // goes unnoticed.
    static const SqOnMachine found = LookForSq();
    return found;
}

std::string CannotReadLine(std::string_view what, bool several, std::string_view doing) {
    const SqOnMachine& sq = SqHere();
    std::string line = "pgp: " + std::string(what) + "; GnuPG cannot " + std::string(doing) + " " +
                       (several ? "them" : "it");
    if (sq.kind != SqOnMachine::Kind::Missing) {
        line +=
            ", nor can the sq installed here (" + (sq.version.empty() ? "older" : sq.version) + ")";
    }
    return line + ": sq 1.3 or later (Debian 13's sq) can.";
}

// Only a reference to gpg is kept, so it must outlive this object.
Sq::Sq(Console& console, const Gpg& gpg) : gpg_(gpg), folder_(console, fs::temp_directory_path()) {}

RunResult Sq::Run(const std::vector<std::string>& words) const {
    std::vector<std::string> argv = {"sq", "--cli-version", kCliVersion};
    argv.insert(argv.end(), words.begin(), words.end());
    const RunResult run = RunProgram(argv, Kept());
    StopIfInterrupted(run);
    return run;
}

fs::path Sq::OwnKeysStore() const {
    if (ownKeys_) {
        return *ownKeys_;
    }
    const fs::path store = folder_.File("own-keys");
    fs::create_directory(store);
    std::vector<std::string> words = {"--output", folder_.File("own.pgp").string(), "--export"};
    for (const ListedKey& key :
         ParseKeyListing(gpg_.Read({"--with-colons", "--list-secret-keys"}).output)) {
        words.push_back(key.fingerprint);
    }
    // The first three words are fixed, so more than three means at least one fingerprint. Without
    // one, gpg would take a bare --export as a request for every public key; here the store just
    // stays empty.
    if (words.size() > 3 && gpg_.Read(words).ok()) {
        std::vector<std::string> argv = {
            "sq",           "--cli-version", kCliVersion, "--cert-store",
            store.string(), "cert",          "import",    folder_.File("own.pgp").string()};
        RunOptions options = Kept();
        options.environment = {{"PGP_CERT_D", store.string()}};
        StopIfInterrupted(RunProgram(argv, options));
    }
    // Remembered whatever became of the export and import, so they are tried once per object.
    ownKeys_ = store;
    return store;
}

RunResult Sq::RunWithOwnKeys(const std::vector<std::string>& words) const {
    const fs::path store = OwnKeysStore();
    std::vector<std::string> argv = {"sq", "--cli-version", kCliVersion, "--cert-store",
                                     store.string()};
    argv.insert(argv.end(), words.begin(), words.end());
    RunOptions options = Kept();
    // gpg-agent's keys are found through the certificates of this store, never through
    // --cert-store.
    options.environment = {{"PGP_CERT_D", store.string()}};
    const RunResult run = RunProgram(argv, options);
    StopIfInterrupted(run);
    return run;
}

std::vector<std::string> Sq::SignerFileWords() const {
    if (signerFiles_) {
        return *signerFiles_;
    }
    std::vector<std::string> words;
    const fs::path gnupg = folder_.File("gnupg-certificates.pgp");
    // gpg can succeed with nothing to export, so the file must exist and hold something before it
    // is named to sq. Exists has to come first, since file_size throws for a missing path.
    if (gpg_.Read({"--output", gnupg.string(), "--export"}).ok() && Exists(gnupg) &&
        fs::file_size(gnupg) > 0) {
        words.insert(words.end(), {"--signer-file", gnupg.string()});
    }
    const fs::path sq = folder_.File("sq-certificates.asc");
    if (Run({"cert", "export", "--all", "--output", sq.string()}).ok() && Exists(sq) &&
        fs::file_size(sq) > 0) {
        words.insert(words.end(), {"--signer-file", sq.string()});
    }
    signerFiles_ = words;
    return words;
}

std::string Sq::KnownCertificates() const {
    std::string packets;
    const std::vector<std::string> files = SignerFileWords();
    // The words come in pairs of option and path, so the paths stand at 1, 3 and so on. Any word
    // added to SignerFileWords has to keep that pairing.
    for (std::size_t i = 1; i < files.size(); i += 2) {
        std::ifstream in(files[i], std::ios::binary);
        packets += PacketsOfFile(
            std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    }
    return packets;
}

fs::path Sq::CertStore() {
    // A variable that is set but empty counts as unset.
    if (const char* store = std::getenv("PGP_CERT_D"); store && *store) {
        return store;
    }
    // A relative path here is ignored and the home folder used instead.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') {
        return fs::path(data) / "pgp.cert.d";
    }
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : "") / ".local" / "share" / "pgp.cert.d";
}

// The first two digits name a folder and the rest the file, in lower case: "ABCDEF" gives ab/cdef.
// Under three digits no file name would be left, so the path is empty.
fs::path Sq::CertStoreFile(const std::string& fingerprint) {
    const std::string lower = LowerAscii(fingerprint);
    if (lower.size() < 3) {
        return {};
    }
    return CertStore() / lower.substr(0, 2) / lower.substr(2);
}

// Only the exit status counts, so false also covers a run that failed for another reason.
bool Sq::HoldsSecretKey(const std::string& fingerprint) const {
    return Run({"key", "list", "--cert", fingerprint}).ok();
}

std::vector<std::string> SqReasons(std::string_view errors) {
    std::vector<std::string> reasons;
    // A hint goes on over the indented lines after it, and a blank line does not end it; the next
    // line that starts without a space does. Indented lines outside a hint are kept as reasons,
    // indent included.
    bool inHint = false;
    std::size_t at = 0;
    while (at < errors.size()) {
        auto end = errors.find('\n', at);
        if (end == std::string_view::npos) {
            end = errors.size();
        }
        const std::string_view line = errors.substr(at, end - at);
        at = end + 1;
        if (line.starts_with("Hint:")) {
            inHint = true;
            continue;
        }
        if (line.empty() || (inHint && line.starts_with(' '))) {
            continue;
        }
        inHint = false;
        reasons.emplace_back(line);
    }
    return reasons;
}

}  // namespace tarn::pgp
