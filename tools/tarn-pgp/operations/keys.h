#pragma once

#include "tarn-pgp/invocation.h"

namespace tarn::pgp {

// The -k operations. A ring argument is PGP's ring file; without one, GnuPG's own ring.
ExitCode GenerateKey(Invocation& invocation);       // -kg
ExitCode CheckSignatures(Invocation& invocation);   // -kc [userid] [ring]
ExitCode EditKey(Invocation& invocation);           // -ke userid [ring]
ExitCode RemoveKey(Invocation& invocation);         // -kr userid [ring]
ExitCode ViewKeys(Invocation& invocation);          // -kv[v] [userid] [ring]
ExitCode RemoveSignatures(Invocation& invocation);  // -krs userid [ring]
ExitCode SignKey(Invocation& invocation);           // -ks their-id [-u own-id] [ring]
ExitCode ExtractKey(Invocation& invocation);        // -kx[a] userid keyfile [ring]
ExitCode AddKeys(Invocation& invocation);           // -ka keyfile [ring]

}  // namespace tarn::pgp
