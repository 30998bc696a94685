#include "platform/program_folder.h"

#include <system_error>

namespace tarn {

std::filesystem::path ProgramFolder() {
    std::error_code ec;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return std::filesystem::current_path(ec);
    }
    return program.parent_path();
}

}  // namespace tarn
