// SPDX-License-Identifier: GPL-3.0-or-later
// Text that others wrote, read or shown by tarn-pgp: it is shown, never obeyed.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "scripted_console.h"
#include "support/temp_dir.h"
#include "tarn-pgp/gnupg/message_kinds.h"
#include "tarn-pgp/gnupg/signatures.h"
#include "tarn-pgp/output/private_folder.h"
#include "tarn-pgp/terminal/program_runner.h"
#include "tarn-pgp/terminal/shown_text.h"

namespace tarn::pgp {
namespace {

using namespace std::string_literals;

// One input with its two expected forms. The forms differ only in the forged-line case: a message
// line escapes the line feed, so a text can't begin a line of its own, while a program's output
// keeps it.
struct ShownCase {
    const char* what;
    std::string text;
    std::string line;    // as one message line
    std::string stream;  // as part of a program's output
};

TEST(ShownText, ControlCharactersAreEscapedAndTheRestStays) {
    const ShownCase cases[] = {
        {"plain", "letter.txt", "letter.txt", "letter.txt"},
        {"a forged line", "x\ngpg: Good signature from \"Bob\"",
         "x\\ngpg: Good signature from \"Bob\"", "x\ngpg: Good signature from \"Bob\""},
        {"colour", "\x1b[31mred\x1b[0m", "\\e[31mred\\e[0m", "\\e[31mred\\e[0m"},
        {"carriage return", "Bad\rGood", "Bad\\rGood", "Bad\\rGood"},
        {"other C0 and DEL", "\a\b\x7f\0"s, "\\a\\b\\x7f\\x00", "\\a\\b\\x7f\\x00"},
        {"tab", "a\tb", "a\tb", "a\tb"},
        {"UTF-8", "Kl\xc3\xa4re \xe2\x82\xac", "Kl\xc3\xa4re \xe2\x82\xac",
         "Kl\xc3\xa4re \xe2\x82\xac"},
        {"C1 in UTF-8 (CSI)",
         "a\xc2\x9b"
         "31m",
         "a\\u009b31m", "a\\u009b31m"},
        {"first C1 control in UTF-8", "a\xc2\x80z", "a\\u0080z", "a\\u0080z"},
        {"last C1 control in UTF-8", "a\xc2\x9fz", "a\\u009fz", "a\\u009fz"},
        {"no-break space after the C1 range", "a\xc2\xa0z", "a\xc2\xa0z", "a\xc2\xa0z"},
        {"raw first and last C1 bytes", "a\x80\x9fz", "a\\x80\\x9fz", "a\\x80\\x9fz"},
        {"raw C1 byte",
         "a\x9b"
         "31m",
         "a\\x9b31m", "a\\x9b31m"},
        {"overlong and cut", "\xc0\xaf\xe2\x82", "\\xc0\\xaf\\xe2\\x82", "\\xc0\\xaf\\xe2\\x82"},
        // A user ID that would read "Bob <fdp.exe>" backwards from the override on.
        {"right-to-left override",
         "Bob \xe2\x80\xae"
         "<exe.pdf>",
         "Bob \\u202e<exe.pdf>", "Bob \\u202e<exe.pdf>"},
    };
    for (const ShownCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ShownLine(c.text), c.line);
        // A stream holds bytes back between calls, so each case gets a fresh one. Finish must be
        // appended: a text that ends inside a character, such as e2 82, may give its last bytes
        // only there.
        ShownStream stream;
        std::string relayed = stream.Take(c.text);
        relayed += stream.Finish();
        EXPECT_EQ(relayed, c.stream);
    }
}

TEST(ShownText, ACharacterCutBetweenTwoPiecesIsKeptWhole) {
    ShownStream stream;
    EXPECT_EQ(stream.Take("Kl\xc3"), "Kl");
    // The a4 completes the c3 held back from the first piece, and the c2 at the end is held in
    // turn. With the 9b of the next piece it makes U+009B, a control, so it comes out escaped.
    EXPECT_EQ(stream.Take("\xa4re \xc2"), "\xc3\xa4re ");
    EXPECT_EQ(stream.Take("\x9bm\n"), "\\u009bm\n");
    EXPECT_EQ(stream.Finish(), "");
}

// A compressed packet cut off in its data, as a message cut short holds it: gpgsplit, taking
// it apart, writes what it uncompresses without end (here 150 MB in three seconds). Only as
// much as a whole packet could hold is written, and no signature comes of it, not even from one
// that begins what is uncompressed.
TEST(SplitOffSignatures, ACompressedPacketCutShortWritesNoMoreThanAWholeOneCould) {
    if (FindProgram("gpgsplit").empty()) {
        GTEST_SKIP() << "gpgsplit is not installed";
    }
    // Should the bound fail, this one ends gpgsplit before the disk fills.
    rlimit before{};
    // The limit holds for the whole process and is inherited by the programs it starts, gpgsplit
    // among them. The old value is kept to be put back at the end.
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit test = before;
    // Only the soft limit is lowered, to 64 MiB, as a lowered hard limit could not be raised again
    // without privilege. The minimum keeps a limit that is already smaller.
    test.rlim_cur = std::min<rlim_t>(before.rlim_cur, 64 << 20);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &test), 0);
    // The first packet contains a zero byte, so without the s suffix it would be cut there.
    const struct {
        const char* what;
        std::string packet;
    } cases[] = {
        {"a literal packet", "\xa3\x01\x3b\xcd\x93\xc4\x00\x02\x19\xa9\x39"s},
        {"a signature packet, then a literal one",
         "\xa3\x01\xeb\xe0\x62\x64\x62\x66\x61\x65\x63\xe7\xe0\xe4\x3a\xcd"s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const testing::TempDir dir;
        testing::WriteFile(dir / "message", c.packet);
        testing::WriteFile(dir / "text", "hello\n");
        ScriptedConsole console({});
        std::optional<std::filesystem::path> signature;
        std::uintmax_t largest = 0;
        {
            // The sizes are read while the folder object is alive, so nothing its destructor does
            // can affect them.
            const PrivateFolder folder(console, dir.path());
            signature = SplitOffSignatures(dir / "message", dir / "text", folder);
            for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
                largest = std::max(largest, entry.file_size());
            }
        }
        EXPECT_EQ(signature, std::nullopt);
        // 2 MiB is far below the 64 MiB file limit, so output that was stopped only by that limit
        // still fails here.
        EXPECT_LE(largest, std::uintmax_t{2} << 20);
    }
    // Later tests in this process would otherwise run under the lowered limit.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);
}

constexpr const char* kSignature =
    "-----BEGIN PGP SIGNATURE-----\n\niHUEARYIAB0WIQ\n=abcd\n-----END PGP SIGNATURE-----\n";

TEST(ClearSignedText, TheSignatureIsWhereTheFramingPutsIt) {
    struct Case {
        const char* what;
        std::string text;
        std::optional<std::string> signature;
    };
    const std::string head = "-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA256\n\n";
    const std::string quoted =
        "- -----BEGIN PGP SIGNATURE-----\n\nnot the signature\n- -----END PGP SIGNATURE-----\n";
    // The expected value is the whole block, armour lines and last line feed included. The CRLF
    // case expects the same kSignature, so line ends come back as LF. A line "-x" that lacks its
    // "- " escape voids the message, even with a complete signature block after it.
    const Case cases[] = {
        {"plain", head + "text\n" + kSignature, kSignature},
        {"armour quoted in the text", head + quoted + "more\n" + kSignature, kSignature},
        {"text before the framing", "junk\n" + head + "text\n" + kSignature, kSignature},
        {"line ends CRLF",
         "-----BEGIN PGP SIGNED MESSAGE-----\r\nHash: SHA256\r\n\r\ntext\r\n"
         "-----BEGIN PGP SIGNATURE-----\r\n\r\niHUEARYIAB0WIQ\r\n=abcd\r\n"
         "-----END PGP SIGNATURE-----\r\n",
         kSignature},
        {"only a quoted signature", head + quoted, std::nullopt},
        {"a line that is not dash-escaped", head + "-x\n" + kSignature, std::nullopt},
        {"no end line", head + "text\n-----BEGIN PGP SIGNATURE-----\n\niHUE\n", std::nullopt},
        {"no framing", std::string("text\n") + kSignature, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both sides are optionals, so a missing signature matches only nullopt and is not the
        // same as an empty string.
        EXPECT_EQ(ClearSignedSignature(c.text), c.signature);
    }
}

}  // namespace
}  // namespace tarn::pgp
