// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "ui/window_id.h"

namespace tarn::ui {

// The operations that act on one chosen file, each with a dialog of its own.
enum class FileOperation { Encrypt, Decrypt, Sign, Wipe, AddKey };

// The dialog that carries out the operation.
WindowId DialogOf(FileOperation operation);

// The operation a file's first bytes call for: an encrypted or signed message or a separate
// signature is decrypted (which checks a signature), a key block is added to a ring, anything
// else is encrypted. Both binary packets and armour are recognised.
FileOperation OperationForContents(std::string_view head);

// Whether a file's first bytes (of `size` in all) are a separate signature and nothing else:
// armour headed "SIGNATURE", or one binary signature packet that fills the file.
bool IsSeparateSignature(std::string_view head, std::uintmax_t size);
bool IsSeparateSignatureFile(const std::filesystem::path& file);

// Why a file cannot be acted on, or nothing when it is a file that may be read. A pipe, a
// device or a socket is told before anything opens it, since opening one can wait for ever.
enum class FileProblem { Missing, Folder, NotAFile, Unreadable };
std::optional<FileProblem> ProblemWith(const std::filesystem::path& file);

// The operation the file's contents call for; nothing when it cannot be read.
std::optional<FileOperation> OperationForFile(const std::filesystem::path& file);

}  // namespace tarn::ui
