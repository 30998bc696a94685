// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tarn {

// Why no program could be found.
enum class ProgramProblem {
    None,
    NotFound,
    NotExecutable,
    Folder,
    RelativePath,  // a name with a slash that does not begin with "/"
};

// A program file to start, or why there is none.
struct ProgramLocation {
    std::string path;
    ProgramProblem problem = ProgramProblem::None;

    explicit operator bool() const { return problem == ProgramProblem::None; }
};

// The one way a program is found: a name with a slash is taken as it is, but only when it is
// absolute; a bare name is looked for in the absolute folders given, never the current folder,
// which for a file operation is the chosen file's folder. When no folder holds a program, a
// file that may not be run there counts before a folder of that name, and both before nothing.
ProgramLocation LocateProgramIn(std::string_view name,
                                const std::vector<std::filesystem::path>& folders);

// As LocateProgramIn over the folders of a PATH value.
ProgramLocation LocateProgram(std::string_view name, std::string_view searchPath);

// The absolute folders of a PATH value, in order; empty, relative and "." entries are dropped.
std::vector<std::filesystem::path> AbsoluteFolders(std::string_view searchPath);

// The PATH variable, or the usual folders when it is not set.
std::string SearchPathVariable();

}  // namespace tarn
