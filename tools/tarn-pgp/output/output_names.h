// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace tarn::pgp {

// PGP on Unix counts only these three endings as an extension; every other name gets one added.
bool HasPgpExtension(std::string_view name);

// ext(F, X): a .asc/.pgp/.sig ending is replaced by X, any other name gets X appended.
std::string WithExtension(std::string_view name, std::string_view extension);

// plain(F): F without a final .asc/.pgp/.sig, or F itself.
std::string PlainName(std::string_view name);

// The name a decrypted F is written under: plain(F), or F without a final ".gpg", the ending
// today's GnuPG gives what it writes.
std::string DecryptedName(std::string_view name);

// A file's name from the root, as the user is told where a file was written: its folder as
// the kernel reaches it (through links, so "link/.." is the link target's parent), never
// shortened by text.
std::string FullName(const std::filesystem::path& file);

// A name for a question or a message about a file: as given, unless its folder part steps back
// with "..", which a reader may take back through a link's name rather than its target; then
// its full name.
std::string ShownName(const std::filesystem::path& file);

// ext0(F, X), PGP's default_extension: X is appended unless F already has one of the endings.
std::string DefaultExtension(std::string_view name, std::string_view extension);

// The key file -kx writes for the name given: ext0(F, .pgp), with .asc in its place when
// armoured.
std::string ExtractedKeyName(std::string_view keyFile, bool armored);

// The file to decrypt for the name given: F itself whenever it exists; else, by PGP's rule,
// F.asc, F.pgp or F.sig when F has no such ending and one of them exists; else F.
std::string FindCipherFile(const std::string& name,
                           const std::function<bool(const std::string&)>& exists);

// A file name as a word for gpg or another program: one that begins with "-" (the lone "-"
// means standard input to gpg, even after "--") is given as "./NAME".
std::string FileWord(const std::string& name);

// Whether something is there under the name (through links; a dangling one is nothing).
bool Exists(const std::filesystem::path& name);

// The folder a file given by name is in: "." for a bare name.
std::filesystem::path FolderOf(const std::string& file);

// A name in the folder of the input, written as the user would write it: bare beside a bare
// input name.
std::string BesideInput(const std::string& input, const std::string& name);

// The last component of a name stored in a message, so that it cannot leave the folder; empty
// when nothing usable is left.
std::string StoredNameTail(std::string_view stored);

}  // namespace tarn::pgp
