// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarn-pgp/output/output_names.h"

#include <array>

namespace tarn::pgp {

namespace {

// Works out file names by PGP's ending rules and turns paths into the names shown to the user.
// HasPgpExtension decides what counts as an ending, and the functions that cut, swap, add or look
// for one build on it. The endings here must be lower case and four characters long:
// EndsWithNoCase lowers only the name, and PlainName cuts four characters. Their order is the
// order in which FindCipherFile tries them.
constexpr std::array<std::string_view, 3> kPgpExtensions = {".asc", ".pgp", ".sig"};

// Only A to Z are folded, whatever the locale: "A.PGP" ends with ".pgp". `ending` must be lower
// case already.
bool EndsWithNoCase(std::string_view name, std::string_view ending) {
    if (name.size() < ending.size()) {
        return false;
    }
    const std::string_view tail = name.substr(name.size() - ending.size());
    for (std::size_t i = 0; i < ending.size(); ++i) {
        const char c = tail[i];
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != ending[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

// The character before the ending must exist and not be "/": "a.pgp" counts, "dir/.pgp" does not.
bool HasPgpExtension(std::string_view name) {
    for (const std::string_view extension : kPgpExtensions) {
        // A bare ".pgp" is a name, not a name with an extension.
        if (name.size() > extension.size() && EndsWithNoCase(name, extension) &&
            name[name.size() - extension.size() - 1] != '/') {
            return true;
        }
    }
    return false;
}

// Takes off one ending only: "a.pgp.asc" becomes "a.pgp".
std::string PlainName(std::string_view name) {
    return std::string(HasPgpExtension(name) ? name.substr(0, name.size() - 4) : name);
}

// One ending goes here too: "a.gpg" gives "a", but "a.gpg.asc" gives "a.gpg".
std::string DecryptedName(std::string_view name) {
    constexpr std::string_view kGnupgEnding = ".gpg";
    if (!HasPgpExtension(name) && name.size() > kGnupgEnding.size() &&
        EndsWithNoCase(name, kGnupgEnding) && name[name.size() - kGnupgEnding.size() - 1] != '/') {
        return std::string(name.substr(0, name.size() - kGnupgEnding.size()));
    }
    return PlainName(name);
}

// Does not fail on a path that cannot be resolved: it falls back to the absolute path, or to the
// name as given.
std::string FullName(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path full = fs::absolute(file, error);
    if (error) {
        return file.string();
    }
    const fs::path name = full.filename();
    // A path ending in "/", "." or ".." has no last name to keep, so the whole of it is resolved.
    if (name.empty() || name == "." || name == "..") {
        const fs::path folder = fs::weakly_canonical(full, error);
        return error ? full.string() : folder.string();
    }
    // The last name stays as it is: a link there is what was written, not its target.
    const fs::path folder = fs::weakly_canonical(full.parent_path(), error);
    return error ? full.string() : (folder / name).string();
}

std::string ShownName(const std::filesystem::path& file) {
    for (const auto& part : file.parent_path()) {
        if (part == "..") {
            return FullName(file);
        }
    }
    return file.string();
}

std::string WithExtension(std::string_view name, std::string_view extension) {
    return PlainName(name) + std::string(extension);
}

// Unlike WithExtension, it keeps an ending that is there: "k.asc" with ".pgp" stays "k.asc".
std::string DefaultExtension(std::string_view name, std::string_view extension) {
    return HasPgpExtension(name) ? std::string(name) : std::string(name) + std::string(extension);
}

// With "m" missing and both "m.pgp" and "m.sig" there, gives "m.pgp". The name that comes back may
// not exist.
std::string FindCipherFile(const std::string& name,
                           const std::function<bool(const std::string&)>& exists) {
    // A file beside it with a PGP ending never takes the place of the file the user named.
    if (!HasPgpExtension(name) && !exists(name)) {
        for (const std::string_view extension : kPgpExtensions) {
            std::string candidate = name + std::string(extension);
            if (exists(candidate)) {
                return candidate;
            }
        }
    }
    return name;
}

std::string FileWord(const std::string& name) {
    return name.starts_with('-') ? "./" + name : name;
}

// Only "/" separates: "a/b.txt" gives "b.txt", and "a/" gives an empty name.
std::string StoredNameTail(std::string_view stored) {
    const auto slash = stored.find_last_of('/');
    const std::string_view tail =
        slash == std::string_view::npos ? stored : stored.substr(slash + 1);
    if (tail == "." || tail == "..") {
        return {};
    }
    return std::string(tail);
}

// For "k" this gives "k.pgp", or "k.asc" when armoured; "k.sig" is kept unless armoured.
std::string ExtractedKeyName(std::string_view keyFile, bool armored) {
    const std::string name = DefaultExtension(keyFile, ".pgp");
    return armored ? WithExtension(name, ".asc") : name;
}

// An error while looking, such as a folder that may not be searched, counts as nothing there.
bool Exists(const std::filesystem::path& name) {
    std::error_code ec;
    return std::filesystem::exists(name, ec);
}

std::filesystem::path FolderOf(const std::string& file) {
    const std::filesystem::path parent = std::filesystem::path(file).parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

// An absolute `name` replaces the folder: "/tmp/x" beside "in/m.pgp" stays "/tmp/x".
std::string BesideInput(const std::string& input, const std::string& name) {
    const std::filesystem::path parent = std::filesystem::path(input).parent_path();
    return parent.empty() ? name : (parent / name).string();
}

}  // namespace tarn::pgp
