// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/gnupg/message_kinds.h"

#include <array>

namespace tarn::pgp {

namespace {

// Sorts a file by its first bytes, reading armour lines and OpenPGP packet headers without calling
// gpg. SortFile looks for an armour line first: a clear-signed text, signature or key block is
// settled by that line alone, while a MESSAGE block is decoded by DearmoredBody and goes, like
// binary input, to SortPackets. There ReadPacketHeaders steps from header to header, the first tag
// picks the kind, and later packets settle signatures and old-style encryption.
// ClearSignedSignature works apart from this and has to be given the text up to the signature's
// end line.
constexpr std::string_view kArmorStart = "-----BEGIN PGP ";

unsigned Byte(std::string_view data, std::size_t at) {
    return static_cast<unsigned char>(data[at]);
}

// headerLength counts the tag octet too, so offset plus headerLength is where the body starts. A
// missing bodyLength means a partial or open-ended body; a missing Length means the header itself
// is cut off.
struct Length {
    std::size_t headerLength;
    std::optional<std::size_t> bodyLength;
};

std::optional<Length> NewFormatLength(std::string_view data, std::size_t at) {
    if (at + 1 >= data.size()) {
        return std::nullopt;
    }
    const unsigned first = Byte(data, at + 1);
    if (first < 192) {
        return Length{2, first};
    }
    if (first < 224) {
        if (at + 2 >= data.size()) {
            return std::nullopt;
        }
        // Two octets cover 192 to 8383: 200 and 10 give (8 << 8) + 10 + 192 = 2250.
        return Length{3, ((first - 192) << 8) + Byte(data, at + 2) + 192};
    }
    if (first == 255) {
        if (at + 5 >= data.size()) {
            return std::nullopt;
        }
        std::size_t length = 0;
        for (std::size_t i = 2; i < 6; ++i) {
            length = (length << 8) | Byte(data, at + i);
        }
        return Length{6, length};
    }
    return Length{2, std::nullopt};  // partial body: the end is not known from here
}

std::optional<Length> OldFormatLength(std::string_view data, std::size_t at) {
    const unsigned type = Byte(data, at) & 3u;
    if (type == 3) {
        return Length{1, std::nullopt};
    }
    // The low two bits pick the number of length octets: 0x99 0x01 0x0D has type 1, so two octets
    // give 269 and the header is 3 long.
    const std::size_t bytes = type == 0 ? 1 : type == 1 ? 2 : 4;
    if (at + bytes >= data.size()) {
        return std::nullopt;
    }
    std::size_t length = 0;
    for (std::size_t i = 1; i <= bytes; ++i) {
        length = (length << 8) | Byte(data, at + i);
    }
    return Length{1 + bytes, length};
}

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    return c == '+' ? 62 : c == '/' ? 63 : -1;
}

std::string DecodeBase64Lines(std::string_view body) {
    std::string out;
    unsigned bits = 0;
    int count = 0;
    std::size_t at = 0;
    while (at < body.size()) {
        auto end = body.find('\n', at);
        if (end == std::string_view::npos) {
            end = body.size();
        }
        std::string_view line = body.substr(at, end - at);
        at = end + 1;
        if (line.starts_with('=') || line.starts_with("-----")) {
            break;  // the checksum line or the end line
        }
        for (const char c : line) {
            const int value = Base64Value(c);
            // Skips the CR of a CRLF line and the "=" padding that ends a line.
            if (value < 0) {
                continue;
            }
            bits = (bits << 6) | static_cast<unsigned>(value);
            count += 6;
            // For "TW" the values 19 and 22 make bits 1238 with count 12; shifted right by 4 that
            // is 77, "M", and 4 bits wait for the next character. Bits left at the end are
            // dropped.
            if (count >= 8) {
                count -= 8;
                out += static_cast<char>((bits >> count) & 0xffu);
            }
        }
    }
    return out;
}

std::string_view ArmorKindLine(std::string_view head) {
    std::size_t at = 0;
    while (at < head.size()) {
        auto end = head.find('\n', at);
        if (end == std::string_view::npos) {
            end = head.size();
        }
        const std::string_view line = head.substr(at, end - at);
        if (line.starts_with(kArmorStart)) {
            // Gives everything from the armour line on, not just that line, because the callers go
            // on to search it for the blank line and the end line.
            return head.substr(at);
        }
        at = end + 1;
    }
    return {};
}

// A compressed packet (8) counts as Signed because its header cannot show what is inside. Tag 2
// comes out as Unknown here, and SortPackets replaces that by looking at the packets after it.
FileKind KindOfTag(int tag) {
    switch (tag) {
        case 1:
        case 3:
        case 9:
        case 18:
        case 20:
            return FileKind::Encrypted;
        case 4:
        case 8:
        case 11:
            return FileKind::Signed;
        case 5:
        case 6:
            return FileKind::Keys;
        default:
            return FileKind::Unknown;
    }
}

// The first data packet decides, and packets before it are stepped over. When the head ends before
// a data packet, the answer is false.
bool HasUnprotectedData(const std::vector<PacketHeader>& packets) {
    for (const PacketHeader& packet : packets) {
        if (packet.tag == 9) {
            return true;
        }
        if (packet.tag == 18 || packet.tag == 20) {
            return false;
        }
    }
    return false;
}

bool OnlySignatures(const std::vector<PacketHeader>& packets, std::uintmax_t size) {
    std::uintmax_t end = 0;
    for (const PacketHeader& packet : packets) {
        if (packet.tag != 2 || !packet.bodyLength) {
            return false;
        }
        end = packet.offset + packet.headerLength + *packet.bodyLength;
    }
    // The packets come from the head alone, so the last one must also reach the full size: if the
    // head is cut at 300, just where a signature ends, and the file has 1000 bytes, more follows
    // and this is false.
    return !packets.empty() && end >= size;
}

FileSort SortPackets(std::string_view data, std::uintmax_t size, bool armored) {
    const auto packets = ReadPacketHeaders(data);
    if (packets.empty()) {
        return {FileKind::Unknown, armored, false};
    }
    const PacketHeader& first = packets.front();
    FileKind kind = KindOfTag(first.tag);
    if (first.tag == 2) {
        // A file of nothing but signatures (one per signer) is a separate signature; PGP 2.x
        // signed messages also start with one, followed by the text.
        kind = OnlySignatures(packets, size) ? FileKind::DetachedSignature : FileKind::Signed;
    }
    return {kind, armored, kind == FileKind::Encrypted && HasUnprotectedData(packets)};
}

}  // namespace

std::vector<PacketHeader> ReadPacketHeaders(std::string_view data) {
    std::vector<PacketHeader> packets;
    std::size_t at = 0;
    while (at < data.size()) {
        const unsigned first = Byte(data, at);
        // A packet's first octet has its top bit set. Anything else ends the walk, and the headers
        // found so far are kept.
        if ((first & 0x80u) == 0) {
            break;
        }
        const bool newFormat = (first & 0x40u) != 0;
        const int tag = static_cast<int>(newFormat ? first & 0x3fu : (first >> 2) & 0x0fu);
        const auto length = newFormat ? NewFormatLength(data, at) : OldFormatLength(data, at);
        if (!length) {
            break;
        }
        // The header is listed without checking that its body lies within data, so the last one
        // may run past the head. OnlySignatures needs this for a signature longer than the head.
        packets.push_back({tag, at, length->headerLength, length->bodyLength});
        if (!length->bodyLength) {
            break;
        }
        at += length->headerLength + *length->bodyLength;
    }
    return packets;
}

std::optional<std::string> DearmoredBody(std::string_view head) {
    const std::string_view armor = ArmorKindLine(head);
    if (armor.empty()) {
        return std::nullopt;
    }
    // The body starts after the first empty line that follows the armour headers.
    const auto blank = armor.find("\n\n") != std::string_view::npos     ? armor.find("\n\n") + 2
                       : armor.find("\n\r\n") != std::string_view::npos ? armor.find("\n\r\n") + 3
                                                                        : std::string_view::npos;
    // An empty string, unlike nullopt, means that there is an armour block but no start of its
    // body in head; SortPackets then answers Unknown.
    if (blank == std::string_view::npos) {
        return std::string();
    }
    return DecodeBase64Lines(armor.substr(blank));
}

FileSort SortFile(std::string_view head, std::uintmax_t fileSize) {
    const std::string_view armor = ArmorKindLine(head);
    if (armor.empty()) {
        return SortPackets(head, fileSize, false);
    }
    const std::string_view kind = armor.substr(kArmorStart.size());
    // Only the start of the kind is compared, so the closing dashes and a CR at the line's end do
    // not matter.
    if (kind.starts_with("SIGNED MESSAGE")) {
        return {FileKind::ClearSigned, true, false};
    }
    if (kind.starts_with("SIGNATURE")) {
        return {FileKind::DetachedSignature, true, false};
    }
    if (kind.starts_with("PUBLIC KEY BLOCK") || kind.starts_with("PRIVATE KEY BLOCK") ||
        kind.starts_with("SECRET KEY BLOCK")) {
        return {FileKind::Keys, true, false};
    }
    if (!kind.starts_with("MESSAGE")) {
        return {FileKind::Unknown, true, false};
    }
    const std::string body = DearmoredBody(head).value_or(std::string());
    // Only a whole armour block tells its size; a cut one is assumed to go on.
    const bool whole = armor.find("\n-----END PGP ") != std::string_view::npos;
    // If a cut block decodes to 300 bytes that are exactly one signature, the size passed is 301,
    // so OnlySignatures fails and the result is Signed, not DetachedSignature.
    return SortPackets(body, whole ? body.size() : body.size() + 1, true);
}

namespace {

// The line at `at` without its end (LF or CRLF) and without trailing blanks, and where the next
// one starts.
std::string_view LineAt(std::string_view text, std::size_t at, std::size_t& next) {
    auto end = text.find('\n', at);
    next = end == std::string_view::npos ? text.size() : end + 1;
    std::string_view line =
        text.substr(at, (end == std::string_view::npos ? text.size() : end) - at);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
        line.remove_suffix(1);
    }
    return line;
}

}  // namespace

std::optional<std::string> ClearSignedSignature(std::string_view text) {
    constexpr std::string_view kSigned = "-----BEGIN PGP SIGNED MESSAGE-----";
    constexpr std::string_view kBegin = "-----BEGIN PGP SIGNATURE-----";
    constexpr std::string_view kEnd = "-----END PGP SIGNATURE-----";
    std::size_t at = 0;
    std::size_t next = 0;
    // LineAt sets next for the matching line as well, which is why the scan of the signed text can
    // start from next.
    while (at < text.size() && LineAt(text, at, next) != kSigned) {
        at = next;
    }
    if (at >= text.size()) {
        return std::nullopt;
    }
    // The signed text: every line that begins with "-" is dash-escaped ("- "), so the first one
    // that is not belongs to the framing.
    for (at = next; at < text.size(); at = next) {
        const std::string_view line = LineAt(text, at, next);
        if (line.starts_with('-') && !line.starts_with("- ")) {
            break;
        }
    }
    if (at >= text.size() || LineAt(text, at, next) != kBegin) {
        return std::nullopt;
    }
    std::string signature;
    // Starts again at the BEGIN line so that the result is a complete block. Lines come out with a
    // plain LF and no trailing blanks, even from CRLF text.
    for (; at < text.size(); at = next) {
        const std::string_view line = LineAt(text, at, next);
        signature += line;
        signature += '\n';
        if (line == kEnd) {
            return signature;
        }
    }
    return std::nullopt;
}

}  // namespace tarn::pgp
