/*
 * Reads gpg's colon listings to tell the user why a recipient's key cannot take encryption.
 * ExplainUnusableRecipients lists the keys of one user ID at a time, and WhyNotForEncryption
 * judges the listing by its first pub record.
 */
#include "tarn-pgp/key_usability.h"

#include <vector>

namespace tarn::pgp {

namespace {

// Empty fields are kept, so index n is gpg's field n + 1: "pub::" gives "pub", "" and "". The
// views point into `line` and must not outlive its text.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    for (;;) {
        const auto colon = line.find(':', at);
        fields.push_back(line.substr(at, colon == std::string_view::npos ? line.npos : colon - at));
        if (colon == std::string_view::npos) {
            return fields;
        }
        at = colon + 1;
    }
}

}  // namespace

// Nothing means either a usable key or a listing without a pub record, so an unknown user ID gets
// no explanation here. Further keys matching the same ID are not looked at.
std::optional<std::string> WhyNotForEncryption(std::string_view colons) {
    std::size_t at = 0;
    while (at < colons.size()) {
        auto end = colons.find('\n', at);
        if (end == std::string_view::npos) {
            end = colons.size();
        }
        const auto fields = Fields(colons.substr(at, end - at));
        at = end + 1;
        if (fields.empty() || fields[0] != "pub") {
            continue;
        }
        const std::string_view validity = fields.size() > 1 ? fields[1] : "";
        // Validity is tested before capabilities, so a revoked or expired key is named as such
        // even when it also lacks E.
        if (validity == "r") {
            return "it has been revoked";
        }
        if (validity == "e") {
            return "it has expired";
        }
        // Field 12 holds the usable capabilities of the whole key in capitals.
        const std::string_view usable = fields.size() > 11 ? fields[11] : "";
        if (usable.find('E') == std::string_view::npos) {
            return "it has no key for encryption (it can only sign)";
        }
        return std::nullopt;
    }
    return std::nullopt;
}

void ExplainUnusableRecipients(Session& session) {
    // Argument 0 is the file to encrypt; the recipients start at 1.
    for (std::size_t i = 1; i < session.command.arguments.size(); ++i) {
        const std::string& userId = session.command.arguments[i];
        const RunResult listed = session.gpg.Read({"--with-colons", "--list-keys", "--", userId});
        if (const auto why = WhyNotForEncryption(listed.output)) {
            session.console.Say("pgp: the key for '" + userId + "' cannot be used: " + *why + ".");
        }
    }
}

}  // namespace tarn::pgp
