#include "tarn-pgp/gnupg/recipients.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <set>

#include "invocation/ascii_case.h"
#include "messages/translatable.h"
#include "tarn-pgp/gnupg/gpg_output.h"
#include "tarn-pgp/terminal/questions.h"

namespace tarn::pgp {

namespace {

std::string Field(const std::vector<std::string>& fields, std::size_t index) {
    return index < fields.size() ? fields[index] : std::string();
}

// gpg's reading of a name against one user ID: "=" asks for the whole user ID, "<" for the
// mail address with its brackets, "@" and "*" for a part; anything else is a part of it, in
// any case. Key IDs and fingerprints match no user ID's text.
bool NameMatches(std::string_view name, const std::string& userId) {
    if (name.starts_with('=')) {
        return name.substr(1) == userId;
    }
    if (name.starts_with('*')) {
        name.remove_prefix(1);
    }
    return !name.empty() && LowerAscii(userId).find(LowerAscii(name)) != std::string::npos;
}

int Rank(char validity) {
    if (Certified(validity)) {
        return 2;
    }
    return validity == 'm' ? 1 : 0;
}

std::string CreationDate(const std::string& created) {
    std::int64_t seconds = 0;
    const auto [end, error] =
        std::from_chars(created.data(), created.data() + created.size(), seconds);
    if (error != std::errc() || end != created.data() + created.size()) {
        return created;
    }
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    if (::gmtime_r(&time, &parts) == nullptr) {
        return created;
    }
    char text[16];
    std::strftime(text, sizeof text, "%Y/%m/%d", &parts);
    return text;
}

}  // namespace

std::vector<std::string> TrustWarning(char validity, const std::string& userId) {
    const std::string quoted = "\"" + userId + "\".";
    if (validity == 'n') {
        return {"WARNING:  This public key is not trusted to actually belong to:", quoted};
    }
    if (validity == 'm') {
        return {"WARNING:  Because this public key is not certified with enough trusted",
                "signatures, it is not known with high confidence that this public key",
                "actually belongs to: " + quoted};
    }
    return {"WARNING:  Because this public key is not certified with a trusted",
            "signature, it is not known with high confidence that this public key",
            "actually belongs to: " + quoted};
}

namespace {

struct Resolved {
    std::string name;
    std::optional<Recipient> recipient;
};

std::vector<Resolved> Resolve(const Gpg& gpg, const std::vector<std::string>& names) {
    std::vector<Resolved> resolved;
    for (const std::string& name : names) {
        const RunResult listed = gpg.Read({"--with-colons", "--list-keys", "--", name});
        resolved.push_back({name, ChooseRecipient(ReadColonKeys(listed.output), name)});
    }
    return resolved;
}

}  // namespace

bool Certified(char validity) {
    return validity == 'f' || validity == 'u';
}

std::optional<Recipient> ChooseRecipient(const std::vector<ColonKey>& listed,
                                         std::string_view name) {
    std::optional<Recipient> best;
    for (const ColonKey& key : listed) {
        if (!CanEncryptTo(key)) {
            continue;
        }
        Recipient candidate{key, key.userIds.empty() ? std::string() : key.userIds.front().text,
                            key.validity};
        const auto matched =
            std::find_if(key.userIds.begin(), key.userIds.end(),
                         [&](const ColonUserId& id) { return NameMatches(name, id.text); });
        if (matched != key.userIds.end()) {
            candidate.userId = matched->text;
            candidate.validity = matched->validity;
        }
        if (!best || Rank(candidate.validity) > Rank(best->validity)) {
            best = std::move(candidate);
        }
    }
    return best;
}

std::vector<std::string> UncertifiedKeyLines(const Recipient& recipient) {
    const ColonKey& key = recipient.key;
    std::vector<std::string> lines = {
        "",
        "Key for user ID: " + (key.userIds.empty() ? recipient.userId : key.userIds.front().text),
        key.bits + "-bit key, Key ID " + key.KeyId() + ", created " + CreationDate(key.created),
        ""};
    for (std::string& line : TrustWarning(recipient.validity, recipient.userId)) {
        lines.push_back(std::move(line));
    }
    lines.push_back("");
    return lines;
}

std::vector<std::string> RecipientWords(Console& console, const Gpg& gpg,
                                        const std::vector<std::string>& names) {
    const std::vector<Resolved> resolved = Resolve(gpg, names);
    std::vector<const Recipient*> usable;
    for (const Resolved& r : resolved) {
        if (r.recipient) {
            usable.push_back(&*r.recipient);
        }
    }
    std::vector<std::string> words;
    if (usable.size() != resolved.size()) {
        // gpg refuses the run and says why; asking about the other keys would be idle. In batch
        // mode gpg cannot ask its own question about a key it finds some other way (a group,
        // a key fetched for a mail address).
        words.push_back("--batch");
        for (const Resolved& r : resolved) {
            if (!r.recipient) {
                words.insert(words.end(), {"--recipient", r.name});
            }
        }
        return words;
    }
    std::set<std::string> decided;
    bool confirmed = false;
    for (const Recipient* usableRecipient : usable) {
        const Recipient& recipient = *usableRecipient;
        if (!decided.insert(recipient.key.fingerprint).second) {
            continue;
        }
        if (!Certified(recipient.validity)) {
            for (const std::string& line : UncertifiedKeyLines(recipient)) {
                console.Say(line);
            }
            if (!AskYesNo(console, texts::kUseThisKey)) {
                throw PgpFailure(ExitCode::RsaEncryption,
                                 Translatable("pgp: nothing was encrypted."));
            }
            confirmed = true;
        }
        words.insert(words.end(), {"--recipient", recipient.key.fingerprint});
    }
    if (confirmed) {
        // Every recipient above is named by fingerprint and was certified or confirmed.
        words.insert(words.begin(), {"--trust-model", "always"});
    }
    return words;
}

bool EncryptedToOwnKey(const Gpg& gpg, const std::string& encryptedFile) {
    const RunResult listed =
        gpg.ReadWithStatus({"--list-only", "--decrypt", "--", GpgFile(encryptedFile).word()});
    std::set<std::string> recipients;
    for (const auto& fields : StatusLines(listed.status, Status::EncTo)) {
        if (!fields.empty() && fields.front().find_first_not_of('0') != std::string::npos) {
            recipients.insert(LowerAscii(fields.front()));
        }
    }
    if (recipients.empty()) {
        return false;
    }
    const RunResult secret = gpg.Read({"--with-colons", "--list-secret-keys"});
    std::string_view rest = secret.output;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        const auto fields = ColonFields(line);
        // sec and ssb: the key ID is the fifth field.
        if ((Field(fields, 0) == "sec" || Field(fields, 0) == "ssb") &&
            recipients.contains(LowerAscii(Field(fields, 4)))) {
            return true;
        }
    }
    return false;
}

}  // namespace tarn::pgp
