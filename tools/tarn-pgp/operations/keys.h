#pragma once

#include "tarn-pgp/session.h"

namespace tarn::pgp {

// The -k operations. A ring argument is PGP's ring file; without one, GnuPG's own ring.
ExitCode GenerateKey(Session& session);       // -kg
ExitCode CheckSignatures(Session& session);   // -kc [userid] [ring]
ExitCode EditKey(Session& session);           // -ke userid [ring]
ExitCode RemoveKey(Session& session);         // -kr userid [ring]
ExitCode ViewKeys(Session& session);          // -kv[v] [userid] [ring]
ExitCode RemoveSignatures(Session& session);  // -krs userid [ring]
ExitCode SignKey(Session& session);           // -ks their-id [-u own-id] [ring]
ExitCode ExtractKey(Session& session);        // -kx[a] userid keyfile [ring]
ExitCode AddKeys(Session& session);           // -ka keyfile [ring]

}  // namespace tarn::pgp
