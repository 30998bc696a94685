// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tarn::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
  public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tarn-test-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const {
        return path_ / name;
    }

  private:
    std::filesystem::path path_;
};

inline void WriteFile(const std::filesystem::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The names in dir that start with prefix, such as the temporary files a save left behind.
inline std::vector<std::string> NamesStartingWith(const std::filesystem::path& dir,
                                                  const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix)) {
            names.push_back(name);
        }
    }
    return names;
}

// Makes a folder under base whose path with "/" + fileName added is as long as a path may be,
// so that fileName fits in it but no longer name does, even for root. Empty when base is
// already too long for that.
inline std::filesystem::path FolderAtPathLimit(const std::filesystem::path& base,
                                               const std::string& fileName) {
    constexpr std::size_t kLongestPath = PATH_MAX - 1;  // PATH_MAX counts the final NUL
    constexpr std::size_t kLongestName = 200;
    std::string folder = base.string();
    if (folder.size() + 1 + fileName.size() + 2 > kLongestPath) {
        return {};
    }
    std::size_t room = kLongestPath - 1 - fileName.size() - folder.size();
    while (room > 0) {
        // Each step adds "/" and a name; never leave room for a bare "/".
        const std::size_t name = room - 1 <= kLongestName       ? room - 1
                                 : room - 1 - kLongestName == 1 ? kLongestName - 1
                                                                : kLongestName;
        folder += '/' + std::string(name, 'd');
        room -= 1 + name;
    }
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace tarn::testing
