// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/arguments.h"
#include "ui/file_kind.h"

namespace tarn {
namespace {

using ui::FileOperation;
using Action = Arguments::Action;

TEST(Arguments, ReadsOneOperationAndOneFile) {
    const struct {
        std::vector<std::string> words;
        Action action;
        std::optional<FileOperation> operation;
        std::string file;
    } cases[] = {
        {{}, Action::Run, std::nullopt, ""},
        {{"a.txt"}, Action::Run, std::nullopt, "a.txt"},
        {{"--encrypt", "/d/a b.txt"}, Action::Run, FileOperation::Encrypt, "/d/a b.txt"},
        {{"/d/x.pgp", "--decrypt"}, Action::Run, FileOperation::Decrypt, "/d/x.pgp"},
        {{"--sign", "r.txt"}, Action::Run, FileOperation::Sign, "r.txt"},
        {{"--wipe", "old"}, Action::Run, FileOperation::Wipe, "old"},
        {{"--add-key", "k.asc"}, Action::Run, FileOperation::AddKey, "k.asc"},
        {{"--wipe", "--", "--odd name"}, Action::Run, FileOperation::Wipe, "--odd name"},
        {{"-"}, Action::Run, std::nullopt, "-"},
        {{"--help", "--bogus"}, Action::Help, std::nullopt, ""},
        {{"-h"}, Action::Help, std::nullopt, ""},
        {{"a.txt", "--version"}, Action::Version, std::nullopt, ""},
        // As the desktop's actions start it from a dock, with no file.
        {{"--encrypt"}, Action::Run, FileOperation::Encrypt, ""},
        {{"--wipe", "--"}, Action::Run, FileOperation::Wipe, ""},
        {{"--", "--help"}, Action::Run, std::nullopt, "--help"},
    };
    for (const auto& c : cases) {
        std::string trace;
        for (const auto& word : c.words) {
            trace += "[" + word + "]";
        }
        SCOPED_TRACE(trace);
        const Arguments read = ReadArguments(c.words);
        EXPECT_EQ(read.action, c.action);
        EXPECT_EQ(read.action == Action::Refuse, !read.problem.empty()) << read.problem;
        if (c.action == Action::Run) {
            EXPECT_EQ(read.request, (StartRequest{c.operation, c.file}));
        }
    }
}

// What tarn prints after "tarn: " before it ends, and the option that starts the wrong word.
TEST(Arguments, RefusesWithTheReason) {
    const struct {
        std::vector<std::string> words;
        const char* problem;
    } cases[] = {
        {{"a", "b"}, "Tarn takes one file at a time"},
        {{"--", "a", "--b"}, "Tarn takes one file at a time"},
        {{"--encrypt", "--sign", "a"},
         "only one of --encrypt, --decrypt, --sign, --wipe and --add-key may be given"},
        {{"--bogus", "a"}, "unknown option --bogus"},
        {{"-x"}, "unknown option -x"},
        {{"--encrypt=a"}, "unknown option --encrypt=a"},
        {{""}, "the file name is empty"},
        {{"--", ""}, "the file name is empty"},
    };
    for (const auto& c : cases) {
        std::string trace;
        for (const auto& word : c.words) {
            trace += "[" + word + "]";
        }
        SCOPED_TRACE(trace);
        const Arguments read = ReadArguments(c.words);
        EXPECT_EQ(read.action, Action::Refuse);
        EXPECT_EQ(read.problem, c.problem);
    }
    EXPECT_EQ(ReadArguments({"--sign", "--sign", "a"}).request,
              (StartRequest{FileOperation::Sign, "a"}));
}

// The help, as `tarn --help` prints it.
TEST(Arguments, TheHelpWordForWord) {
    EXPECT_EQ(
        UsageText(),
        "Usage: tarn [--encrypt | --decrypt | --sign | --wipe | --add-key] [--] [FILE]\n"
        "       tarn --help | --version\n"
        "       tarn --add-file-manager-actions\n"
        "\n"
        "Starts Tarn, a front end for PGP 2.x command lines. With a FILE, opens the dialog of\n"
        "the operation with that file chosen (an operation without a FILE opens its dialog\n"
        "empty); without an operation, the file's contents choose it: an encrypted or signed "
        "message or a separate signature opens Decrypt a\n"
        "File, a key block Add a Key to a KeyRing, anything else Encrypt a File.\n"
        "When Tarn already runs in this working folder, it is asked to open the dialog.\n"
        "\n"
        "  --encrypt   Encrypt a File\n"
        "  --decrypt   Decrypt a File (also checks a separate signature)\n"
        "  --sign      Sign a File\n"
        "  --wipe      Wipe Out a File\n"
        "  --add-key   Add a Key to a KeyRing\n"
        "  --help      print this text\n"
        "  --version   print the version\n"
        "\n"
        "  --add-file-manager-actions\n"
        "              add Encrypt, Decrypt, Sign and Wipe Out with Tarn to Thunar's menu of a\n"
        "              file (~/.config/Thunar/uca.xml), keeping the file's other entries\n");
}

// The message a later start sends, byte for byte, as a running Tarn of another build reads it.
TEST(Arguments, ARequestIsSentAsItsWordsAndNulls) {
    using namespace std::string_literals;
    const struct {
        StartRequest request;
        std::string bytes;
    } cases[] = {
        {{}, "-\0\0\0"s},
        {{FileOperation::Encrypt, "/a"}, "encrypt\0/a\0\0"s},
        {{FileOperation::Decrypt, "/a"}, "decrypt\0/a\0\0"s},
        {{FileOperation::Sign, "/a"}, "sign\0/a\0\0"s},
        {{FileOperation::Wipe, "/a"}, "wipe\0/a\0\0"s},
        {{FileOperation::AddKey, "/k.asc", "t-1"}, "add-key\0/k.asc\0t-1\0"s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(EncodeRequest(c.request), c.bytes);
        EXPECT_EQ(DecodeRequest(c.bytes), c.request);
    }
}

TEST(Arguments, ARequestCrossesTheChannelWhole) {
    const StartRequest requests[] = {
        {},
        {std::nullopt, "/home/ann/a letter.txt"},
        {FileOperation::AddKey, "/k/keys.asc"},
        {FileOperation::Sign, ""},
        {FileOperation::Wipe, "/d/\n\xff odd"},
        {std::nullopt, "", "tarn-token_1"},
        {FileOperation::Sign, "/s/a", "x"},
    };
    for (const StartRequest& request : requests) {
        SCOPED_TRACE(request.file);
        EXPECT_EQ(DecodeRequest(EncodeRequest(request)), request);
    }
    const std::string broken[] = {"", "-", std::string("encrypt\0\0", 9), std::string("-\0/a\0", 5),
                                  std::string("burn\0/a\0\0", 9), std::string("-\0a\0b\0c\0", 8),
                                  // a relative name would be read from the running Tarn's folder
                                  std::string("wipe\0-\0\0", 8),
                                  std::string("-\0letter.txt\0\0", 14)};
    for (const std::string& bytes : broken) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(DecodeRequest(bytes), std::nullopt);
    }
}

std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (const int v : values) {
        bytes.push_back(static_cast<char>(v));
    }
    return bytes;
}

TEST(FileKind, TheFirstBytesChooseTheOperation) {
    const struct {
        const char* what;
        std::string head;
        FileOperation operation;
    } cases[] = {
        {"armoured message", "-----BEGIN PGP MESSAGE-----\n\nhQEM", FileOperation::Decrypt},
        {"after blank lines", "\r\n\n-----BEGIN PGP MESSAGE-----\r\n", FileOperation::Decrypt},
        {"part of a message", "-----BEGIN PGP MESSAGE, PART 1/2-----\n", FileOperation::Decrypt},
        {"clear-signed text", "-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA256\n",
         FileOperation::Decrypt},
        {"armoured signature", "-----BEGIN PGP SIGNATURE-----\n", FileOperation::Decrypt},
        {"public key block", "-----BEGIN PGP PUBLIC KEY BLOCK-----\n", FileOperation::AddKey},
        {"private key block", "-----BEGIN PGP PRIVATE KEY BLOCK-----\n", FileOperation::AddKey},
        {"PGP 2 secret key block", "-----BEGIN PGP SECRET KEY BLOCK-----\n", FileOperation::AddKey},
        {"armour quoted in a letter", "Dear Bob,\n-----BEGIN PGP MESSAGE-----\n",
         FileOperation::Encrypt},
        {"an unknown armour", "-----BEGIN PGP MESSAGES-----\n", FileOperation::Encrypt},
        {"public-key session key, old format", Bytes({0x85, 0x01, 0x0c, 0x03}),
         FileOperation::Decrypt},
        {"public-key session key, new format", Bytes({0xc1, 0xc0, 0x4c, 0x03}),
         FileOperation::Decrypt},
        {"password session key", Bytes({0xc3, 0x0d, 0x04, 0x07}), FileOperation::Decrypt},
        {"PGP 2 conventional data", Bytes({0xa4, 0x20, 0x12, 0x34}), FileOperation::Decrypt},
        {"separate signature, old format", Bytes({0x89, 0x01, 0x33, 0x04}), FileOperation::Decrypt},
        {"separate signature, new format", Bytes({0xc2, 0x75, 0x04}), FileOperation::Decrypt},
        {"one-pass signed message", Bytes({0x90, 0x0d, 0x03}), FileOperation::Decrypt},
        {"compressed message", Bytes({0xa3, 0x01, 0x78}), FileOperation::Decrypt},
        {"public key, old format", Bytes({0x99, 0x01, 0x0d, 0x04}), FileOperation::AddKey},
        {"public key, new format", Bytes({0xc6, 0x33, 0x04}), FileOperation::AddKey},
        {"secret key, old format", Bytes({0x95, 0x03, 0xc6, 0x04}), FileOperation::AddKey},
        {"a packet-like first byte, no version", Bytes({0x99, 0x01, 0x0d, 0x41}),
         FileOperation::Encrypt},
        {"a header and nothing after it", Bytes({0x99, 0x01}), FileOperation::Encrypt},
        {"a picture", "\x89PNG\r\n\x1a\n", FileOperation::Encrypt},
        {"plain text", "a letter\n", FileOperation::Encrypt},
        {"nothing", "", FileOperation::Encrypt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ui::OperationForContents(c.head), c.operation);
    }
}

// A first packet counts as OpenPGP data only with a version (or format) byte its kind has, in
// either header format; every other byte in that place leaves the file plain data.
TEST(FileKind, EachKindOfFirstPacketTakesOnlyItsOwnVersions) {
    const struct {
        const char* what;
        int tag;
        std::vector<int> versions;
        FileOperation operation;
    } cases[] = {
        {"public-key session key", 1, {2, 3, 6}, FileOperation::Decrypt},
        {"signature", 2, {2, 3, 4, 5, 6}, FileOperation::Decrypt},
        {"password session key", 3, {4, 5, 6}, FileOperation::Decrypt},
        {"one-pass signature", 4, {3, 6}, FileOperation::Decrypt},
        {"secret key", 5, {2, 3, 4, 5, 6}, FileOperation::AddKey},
        {"public key", 6, {2, 3, 4, 5, 6}, FileOperation::AddKey},
        {"compressed data", 8, {0, 1, 2, 3}, FileOperation::Decrypt},
        {"literal data", 11, {'b', 't', 'u', 'l', '1', 'm'}, FileOperation::Decrypt},
        {"integrity-protected data", 18, {1, 2}, FileOperation::Decrypt},
        {"a secret subkey, never first", 7, {}, FileOperation::Encrypt},
        {"a user ID, never first", 13, {}, FileOperation::Encrypt},
        {"a public subkey, never first", 14, {}, FileOperation::Encrypt},
    };
    for (const auto& c : cases) {
        for (int version = 0; version < 256; ++version) {
            const bool known =
                std::find(c.versions.begin(), c.versions.end(), version) != c.versions.end();
            const FileOperation expected = known ? c.operation : FileOperation::Encrypt;
            // The new format, one length byte.
            SCOPED_TRACE(std::string(c.what) + ", version " + std::to_string(version));
            EXPECT_EQ(ui::OperationForContents(Bytes({0xc0 | c.tag, 0x20, version})), expected);
            // The old format has four bits for the tag, and one, two or four length bytes.
            if (c.tag < 16) {
                EXPECT_EQ(ui::OperationForContents(Bytes({0x80 | (c.tag << 2), 0x20, version})),
                          expected);
                EXPECT_EQ(
                    ui::OperationForContents(Bytes({0x80 | (c.tag << 2) | 1, 0x00, 0x20, version})),
                    expected);
                EXPECT_EQ(ui::OperationForContents(
                              Bytes({0x80 | (c.tag << 2) | 2, 0x00, 0x00, 0x00, 0x20, version})),
                          expected);
            }
        }
    }
    // PGP 2.x's conventionally encrypted data has no version byte: its body is cipher text.
    for (int first = 0; first < 256; ++first) {
        SCOPED_TRACE(first);
        EXPECT_EQ(ui::OperationForContents(Bytes({0xa4, 0x20, first})), FileOperation::Decrypt);
    }
}

TEST(FileKind, ASeparateSignatureIsOneSignaturePacketOrSignatureArmour) {
    const struct {
        const char* what;
        std::string head;
        std::uintmax_t size;
        bool separate;
    } cases[] = {
        {"armoured signature", "-----BEGIN PGP SIGNATURE-----\n", 500, true},
        {"clear-signed text", "-----BEGIN PGP SIGNED MESSAGE-----\n", 500, false},
        {"armoured message", "-----BEGIN PGP MESSAGE-----\n", 500, false},
        // 0x89: old format, two length bytes, 0x0133 = 307 bytes of body after 3 of header.
        {"old format, whole file", Bytes({0x89, 0x01, 0x33, 0x04}), 310, true},
        {"old format, a text after it", Bytes({0x89, 0x01, 0x33, 0x04}), 900, false},
        {"new format, whole file", Bytes({0xc2, 0x75, 0x04}), 2 + 0x75, true},
        {"new format, two-byte length", Bytes({0xc2, 0xc0, 0x10, 0x04}), 3 + 0x10 + 192, true},
        {"new format, the longest two-byte length", Bytes({0xc2, 0xdf, 0xff, 0x04}),
         3 + (31 << 8) + 0xff + 192, true},
        {"new format, the shortest two-byte length, one short", Bytes({0xc2, 0xc0, 0x00, 0x04}),
         3 + 191, false},
        {"new format, the longest one-byte length", Bytes({0xc2, 0xbf, 0x04}), 2 + 191, true},
        {"new format, five-byte length", Bytes({0xc2, 0xff, 0x01, 0x02, 0x03, 0x04, 0x04}),
         6 + 0x01020304, true},
        // A partial length says how long its first piece is, not the packet.
        {"new format, partial length", Bytes({0xc2, 0xe0, 0x04}), 2 + 1, false},
        {"old format, one length byte", Bytes({0x88, 0x75, 0x04}), 2 + 0x75, true},
        {"old format, four length bytes", Bytes({0x8a, 0x00, 0x01, 0x02, 0x03, 0x04}), 5 + 0x010203,
         true},
        // An indeterminate length runs to the end of the file, whatever follows the signature.
        {"old format, indeterminate length", Bytes({0x8b, 0x04}), 500, false},
        {"a signature of no known version", Bytes({0x89, 0x01, 0x33, 0x07}), 310, false},
        {"a signed message", Bytes({0x90, 0x0d, 0x03}), 2 + 0x0d, false},
        {"a key", Bytes({0xc6, 0x33, 0x04}), 2 + 0x33, false},
        {"plain text", "a letter\n", 9, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ui::IsSeparateSignature(c.head, c.size), c.separate);
    }
}

}  // namespace
}  // namespace tarn
