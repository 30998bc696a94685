// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/gnupg/signatures.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/message_catalogue.h"
#include "tarn-pgp/gnupg/message_kinds.h"
#include "tarn-pgp/output/output_names.h"
#include "tarn-pgp/terminal/program_runner.h"
#include "tarn-pgp/terminal/questions.h"

namespace tarn::pgp {

namespace fs = std::filesystem;

namespace {

// gpgsplit uncompresses only a compressed packet in the old packet format that runs to the end
// of the data, as PGP 2.x wrote it, and passes any other (as Sequoia and RNP write them)
// through unchanged. The same packets with a last compressed packet in that form, its partial
// lengths joined; the data as it is when it does not parse as packets. A compressed packet
// that is not the last is split off into a part of its own first.
std::string WithOldFormatCompression(const std::string& data) {
    constexpr unsigned kCompressedTag = 8;
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(data[at]); };
    std::string out;
    std::size_t at = 0;
    while (at < data.size()) {
        const unsigned char ctb = byte(at);
        const std::size_t start = at;
        if ((ctb & 0x80) == 0) {
            return data;
        }
        const bool newFormat = (ctb & 0x40) != 0;
        const unsigned tag = newFormat ? ctb & 0x3Fu : (ctb >> 2) & 0xFu;
        ++at;
        std::string body;
        if (!newFormat && (ctb & 3u) == 3) {  // to the end of the data: already splittable
            out.append(data, start);
            return out;
        }
        for (bool partial = true; partial;) {
            if (at >= data.size()) {
                return data;
            }
            const unsigned char first = byte(at);
            std::size_t octets = 0;
            std::size_t length = 0;
            partial = false;
            if (!newFormat) {
                octets = std::size_t{1} << (ctb & 3u);
            } else if (first < 192) {
                length = first;
                at += 1;
            } else if (first < 224) {
                if (at + 1 >= data.size()) {
                    return data;
                }
                length = ((first - 192u) << 8) + byte(at + 1) + 192u;
                at += 2;
            } else if (first == 255) {
                ++at;
                octets = 4;
            } else {
                length = std::size_t{1} << (first & 0x1Fu);
                partial = true;
                at += 1;
            }
            if (octets > data.size() - at) {
                return data;
            }
            for (std::size_t i = 0; i < octets; ++i) {
                length = (length << 8) | byte(at + i);
            }
            at += octets;
            if (length > data.size() - at) {
                return data;
            }
            body.append(data, at, length);
            at += length;
        }
        if (tag != kCompressedTag || at != data.size()) {
            out.append(data, start, at - start);
            continue;
        }
        out += static_cast<char>(0x80 | (kCompressedTag << 2) | 3);
        out += body;
    }
    return out;
}

// The part as gpgsplit can uncompress it: itself, or a copy with old-format compression.
fs::path SplittablePart(const fs::path& part, const fs::path& copy) {
    std::ifstream in(part, std::ios::binary);
    const std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string rewritten = WithOldFormatCompression(data);
    if (rewritten == data) {
        return part;
    }
    std::ofstream out(copy, std::ios::binary);
    out << rewritten;
    out.close();
    return out ? copy : part;
}

}  // namespace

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
        '\n' + gpg.Read({"--list-packets", "--", FileWord(packets.string())}).output;
    return listing.find("\n:signature packet:") != std::string::npos ||
           listing.find("\n:onepass_sig packet:") != std::string::npos;
}

std::uint64_t SplitSizeLimit(const fs::path& message, const fs::path& text) {
    // gpgsplit writes without end what it uncompresses from a compressed packet that is cut
    // short. A whole one holds the text and the signatures, which barely compress.
    const auto sizeOf = [](const fs::path& file) {
        std::error_code ec;
        const std::uintmax_t size = fs::file_size(file, ec);
        return ec ? std::uintmax_t{} : size;
    };
    return sizeOf(text) + 2 * sizeOf(message) + (1 << 20);
}

std::optional<std::vector<fs::path>> SplitIntoPackets(const fs::path& message,
                                                      std::uint64_t sizeLimit,
                                                      const PrivateFolder& folder) {
    // Each split has names of its own, so that a second one in the same folder finds only its
    // own parts.
    static int splits = 0;
    const std::string split = 's' + std::to_string(splits++);
    std::vector<fs::path> pending = {message};
    std::vector<fs::path> packets;
    for (int round = 0; !pending.empty() && round < 16; ++round) {
        const std::string prefix = split + 'r' + std::to_string(round) + '-';
        int index = 0;
        for (const fs::path& given : pending) {
            const fs::path part = SplittablePart(
                given,
                folder.File(split + 'c' + std::to_string(round) + '-' + std::to_string(index++)));
            // It reports the left-over bytes of every compressed part.
            RunOptions options;
            options.input = Input::Nothing;
            options.errors = Stream::Silenced;
            options.fileSizeLimit = sizeLimit;
            const RunResult run =
                RunProgram({"gpgsplit", "--uncompress", "--prefix", folder.File(prefix).string(),
                            FileWord(part.string())},
                           options);
            StopIfInterrupted(run);
            if (!run.ok()) {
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
            } else {
                packets.push_back(part);
            }
        }
    }
    return packets;
}

std::optional<fs::path> SplitOffSignatures(const fs::path& signedMessage, const fs::path& text,
                                           const PrivateFolder& folder) {
    const auto packets =
        SplitIntoPackets(signedMessage, SplitSizeLimit(signedMessage, text), folder);
    if (!packets) {
        return std::nullopt;
    }
    std::vector<fs::path> signatures;
    std::copy_if(packets->begin(), packets->end(), std::back_inserter(signatures),
                 [](const fs::path& part) { return part.extension() == ".sig"; });
    fs::path joined = folder.File("signature");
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

std::optional<fs::path> ClearSignatureFile(const fs::path& file, const PrivateFolder& folder) {
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto block = ClearSignedSignature(text);
    if (!block) {
        return std::nullopt;
    }
    fs::path signature = folder.File("signature");
    std::ofstream out(signature, std::ios::binary);
    out << *block;
    out.close();
    if (!out) {
        return std::nullopt;
    }
    return signature;
}

void DropClearSignedFraming(const fs::path& text) {
    std::error_code ec;
    const auto size = fs::file_size(text, ec);
    if (ec || size == 0) {
        return;
    }
    std::ifstream in(text, std::ios::binary);
    const std::uintmax_t tail = std::min<std::uintmax_t>(size, 2);
    in.seekg(static_cast<std::streamoff>(size - tail));
    std::string last(tail, '\0');
    in.read(last.data(), static_cast<std::streamsize>(tail));
    in.close();
    if (last.ends_with('\n')) {
        fs::resize_file(text, size - (last == "\r\n" ? 2 : 1), ec);
    }
}

std::string SignedTextFor(Console& console, const std::string& signature) {
    std::string text = PlainName(signature);
    if (text == signature || !Exists(text)) {
        console.Say(TranslatedForm("File '%1' has signature, but with no text.", {signature}));
        text = AskLine(console, texts::kSignedMaterial);
        if (text.empty()) {
            throw PgpFailure(ExitCode::SignatureCheck, "");
        }
    }
    return text;
}

}  // namespace tarn::pgp
