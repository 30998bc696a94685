// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/file_kind.h"

#include <unistd.h>

#include <array>
#include <string>

#include "platform/file_head.h"

namespace tarn::ui {

namespace {

// Enough for an armour header after a few blank lines, and for any packet header.
constexpr std::size_t kHeadBytes = 4096;

struct ArmourKind {
    std::string_view label;  // what follows "-----BEGIN PGP "
    FileOperation operation;
};

constexpr std::array kArmours = {
    ArmourKind{"MESSAGE", FileOperation::Decrypt},
    ArmourKind{"SIGNED MESSAGE", FileOperation::Decrypt},
    ArmourKind{"SIGNATURE", FileOperation::Decrypt},
    ArmourKind{"ARMORED FILE", FileOperation::Decrypt},
    ArmourKind{"PUBLIC KEY BLOCK", FileOperation::AddKey},
    ArmourKind{"PRIVATE KEY BLOCK", FileOperation::AddKey},
    ArmourKind{"SECRET KEY BLOCK", FileOperation::AddKey},
};

// The first line that holds more than blanks, without its line end.
std::string_view FirstLine(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) {
        return {};
    }
    text.remove_prefix(start);
    return text.substr(0, text.find_first_of("\r\n"));
}

std::optional<FileOperation> FromArmour(std::string_view head) {
    constexpr std::string_view kBegin = "-----BEGIN PGP ";
    const std::string_view line = FirstLine(head);
    if (!line.starts_with(kBegin)) {
        return std::nullopt;
    }
    const std::string_view rest = line.substr(kBegin.size());
    for (const ArmourKind& kind : kArmours) {
        // "MESSAGE, PART 1/2" and the like still name a message.
        if (rest.starts_with(kind.label) &&
            (rest.size() == kind.label.size() || rest[kind.label.size()] == '-' ||
             rest[kind.label.size()] == ',')) {
            return kind.operation;
        }
    }
    return std::nullopt;
}

// The packet tag and the offset of the body of the packet that starts the data, when its
// header is well formed.
struct PacketStart {
    int tag;
    std::size_t body;
};

// The length of a packet's body as its header gives it; nothing for a partial or an
// indeterminate length.
std::optional<std::uintmax_t> BodyLength(std::string_view data, const PacketStart& packet) {
    if (packet.body > data.size() || packet.body < 2) {
        return std::nullopt;
    }
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(data[i]); };
    const auto first = byte(0);
    std::uintmax_t length = 0;
    if ((first & 0x40U) == 0) {
        if ((first & 0x03U) == 3) {
            return std::nullopt;
        }
        for (std::size_t i = 1; i < packet.body; ++i) {
            length = (length << 8U) | byte(i);
        }
        return length;
    }
    const auto octet = byte(1);
    if (octet < 192) {
        return octet;
    }
    if (octet < 224 && packet.body == 3) {
        return ((octet - 192U) << 8U) + byte(2) + 192U;
    }
    if (octet == 255 && packet.body == 6) {
        for (std::size_t i = 2; i < 6; ++i) {
            length = (length << 8U) | byte(i);
        }
        return length;
    }
    return std::nullopt;
}

std::optional<PacketStart> FirstPacket(std::string_view data) {
    if (data.size() < 2) {
        return std::nullopt;
    }
    const auto first = static_cast<unsigned char>(data[0]);
    if ((first & 0x80U) == 0) {
        return std::nullopt;
    }
    if ((first & 0x40U) == 0) {  // old format: tag in bits 5-2, length type in bits 1-0
        static constexpr std::array<std::size_t, 4> kLengthBytes = {1, 2, 4, 0};
        const int tag = static_cast<int>((first >> 2U) & 0x0FU);
        return PacketStart{tag, 1 + kLengthBytes[first & 0x03U]};
    }
    const int tag = static_cast<int>(first & 0x3FU);
    const auto length = static_cast<unsigned char>(data[1]);
    std::size_t lengthBytes = 1;
    if (length >= 192 && length < 224) {
        lengthBytes = 2;
    } else if (length == 255) {
        lengthBytes = 5;
    }
    return PacketStart{tag, 1 + lengthBytes};
}

bool OneOf(unsigned char value, std::initializer_list<unsigned char> allowed) {
    for (const unsigned char a : allowed) {
        if (value == a) {
            return true;
        }
    }
    return false;
}

// Binary OpenPGP data: the first packet's tag, checked against the version or format byte its
// body starts with, so that an arbitrary file whose first byte happens to look like a packet
// header is still treated as plain data.
std::optional<FileOperation> FromPackets(std::string_view data) {
    const auto packet = FirstPacket(data);
    if (!packet || packet->body >= data.size()) {
        return std::nullopt;
    }
    const auto first = static_cast<unsigned char>(data[packet->body]);
    switch (packet->tag) {
        case 1:  // public-key encrypted session key
            return OneOf(first, {2, 3, 6}) ? std::optional(FileOperation::Decrypt) : std::nullopt;
        case 2:  // signature: a separate one, or one in front of its text
            return OneOf(first, {2, 3, 4, 5, 6}) ? std::optional(FileOperation::Decrypt)
                                                 : std::nullopt;
        case 3:  // symmetric-key encrypted session key
            return OneOf(first, {4, 5, 6}) ? std::optional(FileOperation::Decrypt) : std::nullopt;
        case 4:  // one-pass signature
            return OneOf(first, {3, 6}) ? std::optional(FileOperation::Decrypt) : std::nullopt;
        case 5:  // secret key
        case 6:  // public key
            return OneOf(first, {2, 3, 4, 5, 6}) ? std::optional(FileOperation::AddKey)
                                                 : std::nullopt;
        case 8:  // compressed data (algorithm)
            return OneOf(first, {0, 1, 2, 3}) ? std::optional(FileOperation::Decrypt)
                                              : std::nullopt;
        case 9:  // conventionally encrypted data, as PGP 2.x writes it
            return FileOperation::Decrypt;
        case 11:  // literal data (format)
            return OneOf(first, {'b', 't', 'u', 'l', '1', 'm'})
                       ? std::optional(FileOperation::Decrypt)
                       : std::nullopt;
        case 18:  // integrity-protected encrypted data
            return OneOf(first, {1, 2}) ? std::optional(FileOperation::Decrypt) : std::nullopt;
        default:
            return std::nullopt;
    }
}

}  // namespace

WindowId DialogOf(FileOperation operation) {
    switch (operation) {
        case FileOperation::Encrypt:
            return WindowId::Encrypt;
        case FileOperation::Decrypt:
            return WindowId::Decrypt;
        case FileOperation::Sign:
            return WindowId::Sign;
        case FileOperation::Wipe:
            return WindowId::Wipe;
        case FileOperation::AddKey:
            break;
    }
    return WindowId::AddKey;
}

FileOperation OperationForContents(std::string_view head) {
    head = head.substr(0, kHeadBytes);
    if (auto armoured = FromArmour(head)) {
        return *armoured;
    }
    return FromPackets(head).value_or(FileOperation::Encrypt);
}

bool IsSeparateSignature(std::string_view head, std::uintmax_t size) {
    head = head.substr(0, kHeadBytes);
    constexpr std::string_view kSignature = "-----BEGIN PGP SIGNATURE-----";
    if (FirstLine(head).starts_with(kSignature)) {
        return true;
    }
    const auto packet = FirstPacket(head);
    if (!packet || packet->tag != 2 || FromPackets(head) != FileOperation::Decrypt) {
        return false;
    }
    const auto length = BodyLength(head, *packet);
    return length && packet->body + *length == size;
}

bool IsSeparateSignatureFile(const std::filesystem::path& file) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    // Read without waiting: a name typed in the box may be a pipe.
    const auto head = ReadFileHead(file, kHeadBytes);
    return !ec && head && IsSeparateSignature(*head, size);
}

std::optional<FileProblem> ProblemWith(const std::filesystem::path& file) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (!std::filesystem::exists(status)) {
        return FileProblem::Missing;
    }
    if (std::filesystem::is_directory(status)) {
        return FileProblem::Folder;
    }
    if (!std::filesystem::is_regular_file(status)) {
        return FileProblem::NotAFile;
    }
    if (::access(file.c_str(), R_OK) != 0) {
        return FileProblem::Unreadable;
    }
    return std::nullopt;
}

std::optional<FileOperation> OperationForFile(const std::filesystem::path& file) {
    if (ProblemWith(file)) {
        return std::nullopt;
    }
    // On the windows' thread: the read never waits on a pipe that took the file's place.
    const std::optional<std::string> head = ReadFileHead(file, kHeadBytes);
    if (!head) {
        return std::nullopt;
    }
    return OperationForContents(*head);
}

}  // namespace tarn::ui
