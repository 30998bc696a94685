// SPDX-License-Identifier: GPL-3.0-or-later
// tarn-sdel: the wipe utility that file operations start in a console window.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "files/resolved_name.h"
#include "invocation/escaped_text.h"
#include "invocation/progress_line.h"
#include "messages/form.h"
#include "messages/translatable.h"
#include "platform/message_catalogue.h"
#include "platform/wipe.h"

namespace {

constexpr const char* kUsage =
    tarn::Translatable("Usage: tarn-sdel FILE   (tarn-sdel --help for details)");

// The last lines of every console window Tarn opens, as the launcher script prints them: the
// script's lines, which stay as written in every language.
constexpr const char* kClosingLines =
    ".\nClick on the 'X' button or press ALT+F4 to close this window.\n";

constexpr const char* kHelp = tarn::Translatable(
    "Usage: tarn-sdel [--] FILE\n"
    "\n"
    "Shows FILE's full name and size and asks \"It cannot be brought back. Wipe it (y/N)?\";\n"
    "only \"y\" wipes, anything else (Enter included) leaves the file as it was. The answer is\n"
    "read from standard input, whether that is a terminal or not; when it ends before an\n"
    "answer (as /dev/null does), the answer is No. A script that means to wipe writes \"y\".\n"
    "\n"
    "A wipe overwrites FILE in place, once with random bytes and once with zeros, and puts each\n"
    "pass on the disk; then renames it to a random name in its folder, truncates it and removes\n"
    "it, each step on the disk before the next. Only the parts of a sparse file that hold data\n"
    "are overwritten: its holes stay holes, so a wipe does not fill the disk with zeros.\n"
    "\n"
    "It refuses, touching nothing, a missing file, a directory, a symbolic link, a file with\n"
    "other hard links, a device, a pipe or a socket; a file whose name you may not remove (its\n"
    "folder is not writable for you, is append-only, or is sticky, like /tmp, and the file\n"
    "belongs to another user); and a file larger than its file size limit (ulimit -f) allows.\n"
    "\n"
    "Exit status: 0 when the file was wiped. 1 when it was not: \"Not wiped:\" means the file\n"
    "is as it was (refused, or the answer was not \"y\"); \"Wipe of ... failed\" means a step\n"
    "failed partway (such as a write error) and the message says what is left. 2 for a wrong\n"
    "command line.\n"
    "\n"
    "What overwriting cannot do: on journaling file systems (such as ext4 with data journaling)\n"
    "and copy-on-write file systems (such as btrfs) older copies of the content may stay in\n"
    "blocks the file no longer uses; SSDs and flash memory move writes elsewhere "
    "(wear-levelling),\n"
    "so the old content may stay on the device; backups and snapshots keep their own copies.\n"
    "Only encrypting the whole disk protects against these.\n");

// "y" wipes in every language, since scripts write it; so does the letter the question names in
// the user's language ("j" in German, as gpg takes it there).
bool IsYes(const std::string& answer) {
    if (answer == "y" || answer == "Y") {
        return true;
    }
    // TRANSLATORS: the letters that answer yes to "Wipe it (y/N)?", as gpg's own catalogue has
    // them for its questions ("jJ" in German, "oO" in French); "y" and "Y" are taken as well.
    const std::string_view letters = tarn::Translated("yY");
    for (std::size_t at = 0; at < letters.size();) {
        std::size_t length = 1;
        while (at + length < letters.size() &&
               (static_cast<unsigned char>(letters[at + length]) & 0xC0) == 0x80) {
            ++length;
        }
        if (letters.substr(at, length) == answer) {
            return true;
        }
        at += length;
    }
    return false;
}

// Asks about a regular file before anything is touched; other kinds are left to the wipe, which
// refuses them with its own reason.
bool UserAgrees(const std::filesystem::path& file) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return true;
    }
    const auto size = static_cast<unsigned long>(st.st_size);
    std::cout << tarn::TranslatedForm("File: %1", {tarn::EscapeControls(file.string())}) << '\n'
              << tarn::FilledForm(tarn::TranslatedCount("Size: %1 byte", "Size: %1 bytes", size),
                                  {std::to_string(size)})
              << '\n'
              << tarn::Translated("It cannot be brought back. Wipe it (y/N)? ") << std::flush;
    std::string answer;
    if (!std::getline(std::cin, answer)) {
        std::cout << '\n';
        return false;
    }
    return IsYes(answer);
}

int Finish(int status) {
    std::cout << kClosingLines << std::flush;
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    tarn::UseMessageCatalogue();
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::cout << tarn::Translated(kHelp);
        return 0;
    }
    // "--" lets a name that begins with "-" through.
    const bool marked = argc == 3 && std::strcmp(argv[1], "--") == 0;
    if (argc != 2 && !marked) {
        std::cerr << tarn::Translated(kUsage) << '\n';
        return 2;
    }
    // The name shown is the name wiped: its folder as the kernel finds it, so "link/../x" is
    // the x beside where the link leads, both in the question and in the wipe.
    const char* given = argv[marked ? 2 : 1];
    std::filesystem::path file = tarn::ResolvedName(given);
    if (file.empty()) {
        file = given;
    }
    if (!UserAgrees(file)) {
        std::cerr << tarn::Translated("Not wiped: you did not answer \"y\"; the file is as it was.")
                  << '\n';
        return Finish(1);
    }
    tarn::WipeProgress progress;
    std::optional<tarn::ProgressLine> line;
    // On a terminal only: a log would keep every drawing of the line.
    if (::isatty(STDOUT_FILENO) == 1) {
        // Both passes count: the bytes are twice the size.
        line.emplace(
            tarn::Translated("Wiping (2 passes)"),
            [](std::string_view text) { std::cout << text << std::flush; },
            &tarn::ProgressLine::Clock::now, &tarn::TranslatedText);
        progress = [&line](std::uint64_t written, std::uint64_t total) {
            line->Update(written, total);
        };
    }
    const tarn::WipeResult result = tarn::WipeFile(file, progress);
    line.reset();
    (result.wiped ? std::cout : std::cerr) << result.message << '\n' << std::flush;
    return Finish(result.wiped ? 0 : 1);
}
