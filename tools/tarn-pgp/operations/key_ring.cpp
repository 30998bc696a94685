// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/operations/key_ring.h"

#include <cstdlib>

#include "messages/translatable.h"
#include "tarn-pgp/output/output_names.h"

namespace tarn::pgp {

namespace fs = std::filesystem;

KeyRing OpenRing(Invocation& invocation, const std::string& word, RingRule rule, ExitCode failure) {
    KeyRing ring = ResolveRing(word, rule, failure);
    if (ring.IsFile()) {
        // Only a ring file keeps this count; for PGPPATH below the user is warned but the count is
        // dropped. An empty PGPPATH is treated as unset.
        ring.version3Keys =
            WarnAboutVersion3Keys(invocation.console, invocation.gpg, ring.file, ring.shownName);
    } else if (const char* pgpPath = std::getenv("PGPPATH"); pgpPath && *pgpPath) {
        const fs::path old = fs::path(pgpPath) / "pubring.pgp";
        if (Exists(old)) {
            WarnAboutVersion3Keys(invocation.console, invocation.gpg, old, old.string());
        }
    }
    return ring;
}

// An interruption is handled first, then a failed start, because the exit code means something
// only for a run that started and finished.
ExitCode ExitOfRun(const RunResult& run, ExitCode failure) {
    StopIfInterrupted(run);
    if (!run.started) {
        throw PgpFailure(failure, Translatable("pgp: cannot start gpg."));
    }
    return run.exitCode == 0 ? ExitCode::Ok : failure;
}

// `first` is taken by value, so a caller's list is unchanged and can serve several runs.
std::vector<std::string> Joined(std::vector<std::string> first,
                                const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

}  // namespace tarn::pgp
