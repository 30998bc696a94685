#include "tarn-pgp/gnupg/signatures.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "tarn-pgp/output/output_names.h"
#include "tarn-pgp/terminal/program_runner.h"
#include "tarn-pgp/terminal/questions.h"

namespace tarn::pgp {

namespace fs = std::filesystem;

fs::path PacketsOf(const Gpg& gpg, const std::string& message, bool armored, const fs::path& into,
                   ExitCode failure) {
    if (armored) {
        RequireSuccess(
            gpg.Run({"--dearmor", "--output", into.string(), "--", GpgFile(message).word()}),
            failure);
        return into;
    }
    std::error_code ec;
    if (!fs::copy_file(message, into, ec)) {
        throw PgpFailure(ExitCode::UnknownFileError,
                         "Cannot copy '" + message + "': " + ec.message());
    }
    return into;
}

bool HoldsSignature(const Gpg& gpg, const fs::path& packets) {
    // Each packet's line begins with its name; what a packet holds (a stored file name) comes
    // on the lines after it, escaped, so it cannot begin a line of its own.
    const std::string listing =
        "\n" + gpg.Read({"--list-packets", "--", FileWord(packets.string())}).output;
    return listing.find("\n:signature packet:") != std::string::npos ||
           listing.find("\n:onepass_sig packet:") != std::string::npos;
}

std::optional<fs::path> SplitOffSignatures(const fs::path& signedMessage,
                                           const PrivateFolder& folder) {
    std::vector<fs::path> pending = {signedMessage};
    std::vector<fs::path> signatures;
    for (int round = 0; !pending.empty() && round < 16; ++round) {
        const std::string prefix = "r" + std::to_string(round) + "-";
        for (const fs::path& part : pending) {
            // It reports the left-over bytes of every compressed part.
            RunOptions options;
            options.errors = Stream::Silenced;
            const RunResult run =
                RunProgram({"gpgsplit", "--uncompress", "--prefix", folder.File(prefix).string(),
                            FileWord(part.string())},
                           options);
            StopIfInterrupted(run);
            if (!run.started) {
                return std::nullopt;
            }
        }
        pending.clear();
        std::vector<fs::path> made;
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            if (entry.path().filename().string().starts_with(prefix)) {
                made.push_back(entry.path());
            }
        }
        std::sort(made.begin(), made.end());
        for (const fs::path& part : made) {
            if (part.extension() == ".uncompressed") {
                pending.push_back(part);
            } else if (part.extension() == ".sig") {
                signatures.push_back(part);
            }
        }
    }
    const fs::path joined = folder.File("signature");
    std::ofstream out(joined, std::ios::binary);
    for (const fs::path& part : signatures) {
        std::ifstream in(part, std::ios::binary);
        out << in.rdbuf();
    }
    out.close();
    if (signatures.empty() || !out) {
        return std::nullopt;
    }
    return joined;
}

std::string SignedTextFor(Console& console, const std::string& signature) {
    std::string text = PlainName(signature);
    if (text == signature || !Exists(text)) {
        console.Say("File '" + signature + "' has signature, but with no text.");
        text = AskLine(console, texts::kSignedMaterial);
        if (text.empty()) {
            throw PgpFailure(ExitCode::SignatureCheck, "");
        }
    }
    return text;
}

}  // namespace tarn::pgp
