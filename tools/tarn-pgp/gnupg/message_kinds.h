// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarn::pgp {

// What a file holds, seen from its first bytes without letting gpg decrypt anything.
enum class FileKind { Encrypted, Signed, ClearSigned, DetachedSignature, Keys, Unknown };

struct FileSort {
    FileKind kind = FileKind::Unknown;
    bool armored = false;
    // Encrypted in the form PGP 2.x wrote: the data packet carries no integrity check (tag 9).
    bool oldStyleEncryption = false;
};

// One OpenPGP packet header; a body length is absent when the packet runs to the end.
struct PacketHeader {
    int tag = 0;
    std::size_t offset = 0;
    std::size_t headerLength = 0;
    std::optional<std::size_t> bodyLength;
};

// The packet headers at the start of binary data, up to the first one whose end is unknown.
std::vector<PacketHeader> ReadPacketHeaders(std::string_view data);

// The binary packets of an ASCII-armoured block, as far as head holds them; nothing when the
// text holds no armour or its kind is not a message, signature or key block.
std::optional<std::string> DearmoredBody(std::string_view head);

// Sorts a file from its head (its first bytes) and its whole size.
FileSort SortFile(std::string_view head, std::uintmax_t fileSize);

// The armoured signature of the first clear-signed text in `text`, where the framing puts it:
// the first line after the signed text that is not dash-escaped must open it. Armour lines
// quoted in the text are dash-escaped and never taken. Nothing when the framing is broken.
std::optional<std::string> ClearSignedSignature(std::string_view text);

}  // namespace tarn::pgp
