// SPDX-License-Identifier: GPL-3.0-or-later
// What tarn-pgp reads from outside before gpg sees it: the head of a file someone sent (to tell
// what it holds), a clear-signed text, keys of the newer format, and gpg's listings and status
// lines and sq's report, whose user IDs come from others' keys; and the escaping of such text on
// its way to the terminal.
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "tarn-pgp/gnupg/failure_words.h"
#include "tarn-pgp/gnupg/gpg_output.h"
#include "tarn-pgp/gnupg/message_kinds.h"
#include "tarn-pgp/output/private_folder.h"
#include "tarn-pgp/pgp2/old_packets.h"
#include "tarn-pgp/sq/newer_packets.h"
#include "tarn-pgp/sq/signature_report.h"
#include "tarn-pgp/terminal/shown_text.h"

namespace {

void CheckPacketHeaders(std::string_view data) {
    std::size_t next = 0;
    for (const tarn::pgp::PacketHeader& packet : tarn::pgp::ReadPacketHeaders(data)) {
        TARN_FUZZ_CHECK(packet.offset == next && packet.offset < data.size());
        TARN_FUZZ_CHECK(packet.headerLength >= 1 && packet.tag >= 0 && packet.tag < 64);
        if (packet.bodyLength) {
            next = packet.offset + packet.headerLength + *packet.bodyLength;
        }
    }
}

void CheckSorting(std::string_view data) {
    const tarn::pgp::FileSort sort = tarn::pgp::SortFile(data, data.size());
    // Only an encrypted file can be of the old unprotected kind.
    TARN_FUZZ_CHECK(!sort.oldStyleEncryption || sort.kind == tarn::pgp::FileKind::Encrypted);
    if (const auto body = tarn::pgp::DearmoredBody(data)) {
        CheckPacketHeaders(*body);
    }
}

// PGP 2.x key rings and message heads, read to tell whether gpg1 is needed.
void CheckOldPackets(std::string_view data) {
    for (const tarn::pgp::OldKey& key : tarn::pgp::ReadOldKeys(data)) {
        TARN_FUZZ_CHECK(key.version == 2 || key.version == 3);
        TARN_FUZZ_CHECK((key.bits + 7) / 8 >= 8);  // the key ID lies inside the modulus
    }
    const tarn::pgp::MessageKeys named = tarn::pgp::KeysNamedIn(data);
    TARN_FUZZ_CHECK(!named.oldConventional || named.recipients.empty());
    static_cast<void>(tarn::pgp::SignersOfSignature(data));  // only crashes count here
}

// Keys and messages of the newer format, read to tell whether sq is needed and to name keys.
void CheckNewerPackets(std::string_view data) {
    for (const tarn::pgp::NewerKey& key : tarn::pgp::ReadNewerKeys(data)) {
        TARN_FUZZ_CHECK(key.fingerprint.size() == 40 || key.fingerprint.size() == 64);
        TARN_FUZZ_CHECK(key.keyId.size() == 16 &&
                        key.fingerprint.find(key.keyId) != std::string::npos);
        TARN_FUZZ_CHECK(key.version == 4 || key.version == 6);
        TARN_FUZZ_CHECK(key.packets.size() <= data.size());
    }
    const tarn::pgp::NewerMarks marks = tarn::pgp::NewerMarksIn(data);
    TARN_FUZZ_CHECK(marks.Any() == (marks.unreadable || marks.newerRecipient));
    if (const auto name = tarn::pgp::LiteralName(data)) {
        TARN_FUZZ_CHECK(name->size() < 256 && name->size() <= data.size());
    }
    static_cast<void>(tarn::pgp::PacketsOfFile(data));  // only crashes count here
}

// sq's lines about signatures come with the signers' user IDs; a report read is one whose
// signatures each name a signer.
void CheckSqReport(std::string_view text) {
    if (const auto signatures = tarn::pgp::ReadSqSignatures(text)) {
        for (const tarn::pgp::SqSignature& signature : *signatures) {
            TARN_FUZZ_CHECK(signature.fingerprint.size() <= text.size());
        }
    }
}

void CheckGpgOutput(std::string_view text) {
    for (const tarn::pgp::ListedKey& key : tarn::pgp::ParseKeyListing(text)) {
        TARN_FUZZ_CHECK(key.fingerprint.size() <= text.size());
    }
    if (const auto name = tarn::pgp::PlaintextName(text)) {
        TARN_FUZZ_CHECK(name->size() <= text.size());
    }
    for (const tarn::pgp::SecretKeyPart& part : tarn::pgp::ReadSecretKeyParts(text)) {
        TARN_FUZZ_CHECK(part.keyId.size() + part.fingerprint.size() <= text.size());
    }
    static_cast<void>(tarn::pgp::ImportedKeyCount(text));  // only crashes count here
    tarn::pgp::RunResult run;
    run.started = true;
    run.exitCode = 0;
    run.status = text;
    // gpg that ended well without saying a word of any text found no message.
    TARN_FUZZ_CHECK(tarn::pgp::FoundNoWholeMessage(run) ||
                    tarn::pgp::HasStatus(text, tarn::pgp::Status::Plaintext));
    TARN_FUZZ_CHECK(tarn::pgp::PercentUnescape(text).size() <= text.size());
}

// The characters that turn the text around them (Unicode's bidirectional controls).
bool TurnsText(wchar_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

// Whether the text, decoded as UTF-8 by the C library, is valid UTF-8 that holds no C0 or C1
// control, no DEL and no bidirectional control, but the tabs, and the line breaks when they are
// let through.
bool IsHarmlessUtf8(std::string_view text, bool lineBreaks) {
    std::mbstate_t state{};
    std::size_t i = 0;
    while (i < text.size()) {
        wchar_t c = 0;
        const std::size_t used = std::mbrtowc(&c, text.data() + i, text.size() - i, &state);
        if (used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2)) {
            return false;
        }
        // The C library also decodes forms beyond U+10FFFF, which are no valid UTF-8.
        if (static_cast<unsigned long>(c) > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            return false;
        }
        if ((c < 0x20 && c != L'\t' && !(lineBreaks && c == L'\n')) || (c >= 0x7F && c <= 0x9F) ||
            TurnsText(c)) {
            return false;  // a NUL byte decodes as c == 0 with used == 0
        }
        i += used;
    }
    return true;
}

// What reaches the terminal is valid UTF-8 without a control character but the line breaks and
// tabs of a stream, and a stream cut anywhere shows the same as in one piece.
void CheckShown(std::string_view text) {
    TARN_FUZZ_CHECK(IsHarmlessUtf8(tarn::pgp::ShownLine(text), false));
    tarn::pgp::ShownStream whole;
    std::string inOne = whole.Take(text);
    inOne += whole.Finish();
    TARN_FUZZ_CHECK(IsHarmlessUtf8(inOne, true));
    tarn::pgp::ShownStream cut;
    const std::size_t at = text.size() / 3;
    std::string inPieces = cut.Take(text.substr(0, at));
    inPieces += cut.Take(text.substr(at));
    inPieces += cut.Finish();
    TARN_FUZZ_CHECK(inPieces == inOne);
}

void CheckClearSigned(std::string_view text) {
    if (const auto signature = tarn::pgp::ClearSignedSignature(text)) {
        TARN_FUZZ_CHECK(signature->starts_with("-----BEGIN PGP SIGNATURE-----\n"));
        TARN_FUZZ_CHECK(signature->ends_with("-----END PGP SIGNATURE-----\n"));
    }
}

void CheckFolderOwner(std::string_view name) {
    if (const auto owner = tarn::pgp::OwnerOfFolder(name)) {
        TARN_FUZZ_CHECK(owner->pid > 0 && owner->boot.size() == 8);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckPacketHeaders(text);
    CheckSorting(text);
    CheckOldPackets(text);
    CheckNewerPackets(text);
    CheckSqReport(text);
    CheckGpgOutput(text);
    CheckShown(text);
    CheckClearSigned(text);
    CheckFolderOwner(text);
    return 0;
}
