// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "messages/translatable.h"
#include "tarn-pgp/terminal/console.h"

namespace tarn::pgp {

// PGP's yes/no question: y or n as the first letter, an empty answer takes the default. End of
// input takes the default; an interrupt ends the program. The question is shown in the user's
// language, and the letter it names there for yes ("j" in German, as gpg takes it) is a yes too.
bool AskYesNo(Console& console, std::string_view question, bool defaultYes = false);

// PGP's line question; empty when the user typed nothing or input ended.
std::string AskLine(Console& console, std::string_view question);

// A numbered choice: the rows, numbered from 1, then the question; the index of the row whose
// number the user typed. Nothing for Enter, end of input or any other answer.
std::optional<std::size_t> AskWhichOne(Console& console, const std::vector<std::string>& rows,
                                       std::string_view question);

// Before wiping the original of a file encrypted to none of the user's own keys, which would
// leave them nothing they can read: true only when they say yes.
bool AskToWipeWhatOnlyOthersCanRead(Console& console);

// PGP's texts, where our program asks what gpg does not; each is shown in the user's language
// (the forms come translated, the console translates the constants).
namespace texts {
std::string OutputExists(std::string_view name);
std::string SignatureExists(std::string_view name);
inline constexpr std::string_view kEnterNewFileName = Translatable("Enter new file name: ");
inline constexpr std::string_view kSavePermanently =
    Translatable("Save this file permanently (y/N)? ");
inline constexpr std::string_view kSaveAs = Translatable("Enter filename to save file as: ");
inline constexpr std::string_view kEyesOnly =
    Translatable("This message is marked \"For your eyes only\".  Display now (Y/n)? ");
inline constexpr std::string_view kPlaintextFollows = Translatable("Plaintext message follows...");
inline constexpr std::string_view kUltimateIntroducer =
    Translatable("Use this key as an ultimately-trusted introducer (y/N)? ");
inline constexpr std::string_view kAddUserId =
    Translatable("Do you want to add a new user ID (y/N)? ");
inline constexpr std::string_view kEnterNewUserId = Translatable("Enter the new user ID: ");
inline constexpr std::string_view kMakePrimary =
    Translatable("Make this user ID the primary user ID for this key (y/N)? ");
inline constexpr std::string_view kChangePassPhrase =
    Translatable("Do you want to change your pass phrase (y/N)? ");
inline constexpr std::string_view kRemoveWholeKey =
    Translatable("Key has more than one user ID. Do you want to remove the whole key (y/N)? ");
inline constexpr std::string_view kRemoveKey =
    Translatable("Are you sure you want this key removed (y/N)? ");
inline constexpr std::string_view kAlsoInSecretRing =
    Translatable("Key or user ID is also present in secret keyring.");
inline constexpr std::string_view kAlsoSecretKey =
    Translatable("Do you also want to remove it from the secret keyring (y/N)? ");
inline constexpr std::string_view kExtractInto =
    Translatable("Extract the above key into which file? ");
inline constexpr std::string_view kExtractAllInto =
    Translatable("Extract the keys into which file? ");
inline constexpr std::string_view kSignedMaterial =
    Translatable("Please enter filename of material that signature applies to: ");
inline constexpr std::string_view kEnterUserId = Translatable("Enter the key's user ID: ");
inline constexpr std::string_view kUseThisKey =
    Translatable("Are you sure you want to use this public key (y/N)? ");
inline constexpr std::string_view kEnterRecipient = Translatable("Enter the recipient's user ID: ");
inline constexpr std::string_view kOnlyOthersCanRead = Translatable(
    "None of the keys this file is encrypted to is one of your own secret keys: once the "
    "original is wiped, you cannot read the file again.");
inline constexpr std::string_view kWipeAnyway = Translatable("Wipe the original anyway (y/N)? ");
std::string AddKeyFile(std::string_view ring);
std::string HiddenStoredName(std::string_view name);
}  // namespace texts

}  // namespace tarn::pgp
