// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/program_search.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace tarn {

namespace {

// Finds the file to start for a program name, or the most useful reason why there is none.
// LocateProgram splits a PATH value with AbsoluteFolders and passes the folders to
// LocateProgramIn, which tests each candidate with CheckCandidate and weighs the failures with
// Telling. CheckCandidate follows symbolic links, so a link to a program counts as one, and any
// failure of stat counts as NotFound.
ProgramProblem CheckCandidate(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return ProgramProblem::NotFound;
    }
    if (S_ISDIR(st.st_mode)) {
        return ProgramProblem::Folder;
    }
    if (!S_ISREG(st.st_mode) || ::access(path.c_str(), X_OK) != 0) {
        return ProgramProblem::NotExecutable;
    }
    return ProgramProblem::None;
}

// Of two reasons for finding nothing, the one that tells the user more.
ProgramProblem Telling(ProgramProblem a, ProgramProblem b) {
    const auto rank = [](ProgramProblem p) {
        switch (p) {
            case ProgramProblem::NotExecutable:
                return 2;
            case ProgramProblem::Folder:
                return 1;
            default:
                return 0;
        }
    };
    // On a tie the first reason stays.
    return rank(b) > rank(a) ? b : a;
}

}  // namespace

ProgramLocation LocateProgramIn(std::string_view name,
                                const std::vector<std::filesystem::path>& folders) {
    if (name.find('/') != std::string_view::npos) {
        if (!name.starts_with('/')) {
            return {{}, ProgramProblem::RelativePath};
        }
        const std::string path(name);
        const ProgramProblem problem = CheckCandidate(path);
        return {problem == ProgramProblem::None ? path : std::string(), problem};
    }
    ProgramProblem problem = ProgramProblem::NotFound;
    // Joined to a folder, these would name the folder itself or its parent and be reported as
    // Folder instead of NotFound.
    if (name.empty() || name == "." || name == "..") {
        return {{}, problem};
    }
    for (const std::filesystem::path& folder : folders) {
        if (!folder.is_absolute()) {
            continue;
        }
        const std::string candidate = (folder / name).string();
        const ProgramProblem found = CheckCandidate(candidate);
        if (found == ProgramProblem::None) {
            return {candidate, found};
        }
        // A failure does not end the search, as a later folder may still hold the program. A file
        // that may not be run in the first folder outranks a folder of that name in the second.
        problem = Telling(problem, found);
    }
    return {{}, problem};
}

ProgramLocation LocateProgram(std::string_view name, std::string_view searchPath) {
    return LocateProgramIn(name, AbsoluteFolders(searchPath));
}

std::vector<std::filesystem::path> AbsoluteFolders(std::string_view searchPath) {
    std::vector<std::filesystem::path> folders;
    while (true) {
        const std::size_t colon = searchPath.find(':');
        // Without a colon the count is npos and takes the rest, so the last entry is handled
        // before returning. "/usr/bin::bin:/bin" yields "/usr/bin" and "/bin".
        const std::string_view folder = searchPath.substr(0, colon);
        if (folder.starts_with('/')) {
            folders.emplace_back(folder);
        }
        if (colon == std::string_view::npos) {
            return folders;
        }
        searchPath.remove_prefix(colon + 1);
    }
}

std::string SearchPathVariable() {
    const char* path = std::getenv("PATH");
    // A PATH that is set but empty is returned as it is, and then yields no folders.
    return path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
}

}  // namespace tarn
