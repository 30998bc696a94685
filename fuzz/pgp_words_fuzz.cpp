// SPDX-License-Identifier: GPL-3.0-or-later
// Any words read by tarn-pgp's parser; and a file name that Tarn composes into an encrypt command
// reaches tarn-pgp, through the console host and the launcher script, as the file to encrypt.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "batch_script.h"
#include "fuzz_check.h"
#include "invocation/commands.h"
#include "tarn-pgp/pgp_words.h"

namespace {

bool IsSubsequence(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
    std::size_t at = 0;
    for (const std::string& word : whole) {
        if (at < part.size() && part[at] == word) {
            ++at;
        }
    }
    return at == part.size();
}

void CheckAnyWords(const std::vector<std::string>& words) {
    const tarn::pgp::ParseResult result = tarn::pgp::ParsePgpWords(words);
    TARN_FUZZ_CHECK(result.command.has_value() != !result.error.empty());
    if (result.command) {
        TARN_FUZZ_CHECK(IsSubsequence(result.command->arguments, words));
    }
}

// The words tarn-pgp receives for a command: split as the console host splits them, then the
// script's second line with %1 to %9 taken from them.
std::vector<std::string> WordsReachingPgp(const std::string& commandText) {
    const std::vector<std::string> words = tarn::NonEmptyWords(commandText);
    const std::vector<std::string> arguments(words.begin() + 1, words.end());
    const auto script = tarn::ReadBatchScript(tarn::LauncherScriptText("/usr/bin/tarn-pgp"));
    std::vector<std::string> argv =
        tarn::ExpandCommand(script.at(1).words, tarn::BatchArguments(words.front(), arguments));
    argv.erase(argv.begin());
    return argv;
}

void CheckFileNameReachesPgp(const std::string& bareName) {
    if (bareName.empty() || bareName.find_first_of(std::string("/\0", 2)) != std::string::npos) {
        return;  // not a name a folder can hold
    }
    tarn::EncryptRequest request;
    request.fileName = "/home/ann/" + bareName;
    request.userIds = "ann";
    const auto command = tarn::BuildEncryptCommand(request, {"/opt/tarn", tarn::PathStyle::Posix});
    TARN_FUZZ_CHECK(command.value.has_value());

    const tarn::pgp::ParseResult result =
        tarn::pgp::ParsePgpWords(WordsReachingPgp(command.value->text));
    TARN_FUZZ_CHECK(result.command.has_value());
    TARN_FUZZ_CHECK(result.command->operation == tarn::pgp::Operation::Encrypt);
    const std::vector<std::string>& arguments = result.command->arguments;
    TARN_FUZZ_CHECK(arguments.size() == 2 && arguments[1] == "ann");
    TARN_FUZZ_CHECK(arguments[0] == bareName || arguments[0] == "./" + bareName);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    const std::string bareName = provider.ConsumeRandomLengthString();
    std::vector<std::string> words{bareName};
    while (provider.remaining_bytes() > 0) {
        words.push_back(provider.ConsumeRandomLengthString());
    }
    CheckAnyWords(words);
    CheckFileNameReachesPgp(bareName);
    return 0;
}
