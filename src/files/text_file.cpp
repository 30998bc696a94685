// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/text_file.h"

#include <cerrno>
#include <cstdio>
#include <exception>
#include <fstream>
#include <memory>
#include <random>
#include <string_view>
#include <system_error>

#include "files/durable.h"

namespace tarn {

namespace {

// Enough that two saves at once practically never draw the same name; a clash only costs a retry.
constexpr std::size_t kSuffixLength = 8;
constexpr int kNameAttempts = 8;

struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, Closer>;

std::string RandomSuffix(std::random_device& source) {
    static constexpr std::string_view kChars = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::uniform_int_distribution<std::size_t> pick(0, kChars.size() - 1);
    std::string suffix;
    for (std::size_t i = 0; i < kSuffixLength; ++i) {
        suffix += kChars[pick(source)];
    }
    return suffix;
}

// Creates a new file beside path under a random name, exclusively, so that no other save can
// open or truncate it; nothing when none could be made.
File CreateOwnTemporary(const std::filesystem::path& path, std::filesystem::path& temp) {
    try {
        std::random_device source;
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            temp = path;
            temp += ".new-" + RandomSuffix(source);
            errno = 0;
            File file(std::fopen(temp.c_str(), "wbx"));
            if (file || errno != EEXIST) {
                return file;
            }
        }
    } catch (const std::exception&) {
        // No source of randomness: no name that is safe to use.
        return nullptr;
    }
    return nullptr;
}

// The file a save replaces: path itself, or the file at the end of its chain of symbolic
// links, so a link stays a link; nothing for a loop or a chain too long to follow.
std::optional<std::filesystem::path> FileBehindLinks(std::filesystem::path path) {
    constexpr int kMostLinks = 40;  // as many as the kernel follows
    for (int hop = 0; hop <= kMostLinks; ++hop) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec))) {
            return path;
        }
        const std::filesystem::path target = std::filesystem::read_symlink(path, ec);
        if (ec) {
            return std::nullopt;
        }
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ReadSmallFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    // One byte past the limit tells a file at the limit from a larger one.
    std::string text(kSmallFileLimit + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) {
        return std::nullopt;
    }
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kSmallFileLimit) {
        return std::nullopt;
    }
    return text;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(std::move(current));
            current.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            current += c;
        }
    }
    if (!current.empty()) {
        lines.push_back(std::move(current));
    }
    return lines;
}

bool ReplaceFileAtomically(const std::filesystem::path& name, const std::string& content) {
    const std::optional<std::filesystem::path> found = FileBehindLinks(name);
    if (!found) {
        return false;
    }
    // The new file is made beside the file replaced, so the rename stays in its folder.
    const std::filesystem::path& path = *found;
    std::error_code ec;
    const bool existed = std::filesystem::exists(std::filesystem::symlink_status(path, ec));
    std::filesystem::path temp;
    File file = CreateOwnTemporary(path, temp);
    if (!file) {
        return false;
    }
    const bool written =
        std::fwrite(content.data(), 1, content.size(), file.get()) == content.size() &&
        (!existed || KeepModeAndOwner(file.get(), path)) && SyncToDisk(file.get());
    const bool closed = std::fclose(file.release()) == 0;
    if (!written || !closed) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    // Until the folder is on the disk, a crash may still bring back the old file.
    return SyncFolderOf(path);
}

}  // namespace tarn
