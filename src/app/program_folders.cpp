#include "app/program_folders.h"

#include <fstream>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

namespace tarvex {

bool folder_is_writable(const fs::path& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return false;
    std::random_device device;
    const fs::path probe = folder / (".tarvex-write-test-" + std::to_string(device()));
    {
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        if (!out) return false;
    }
    fs::remove(probe, ec);
    return true;
}

fs::path choose_writable_folder(const fs::path& program_dir, const fs::path& user_config_dir) {
    if (folder_is_writable(program_dir)) return program_dir;
    std::error_code ec;
    fs::create_directories(user_config_dir, ec);
    return user_config_dir;
}

fs::path find_data_folder(const fs::path& program_dir) {
    std::error_code ec;
    if (fs::is_directory(program_dir / "tracks", ec)) return program_dir;
    const fs::path shared = program_dir.parent_path() / "share" / "tarvex";
    if (fs::is_directory(shared / "tracks", ec)) return shared;
    return program_dir;
}

std::string folder_text(const fs::path& folder) {
    std::string text = folder.string();
    if (text.empty() || text.back() != '/') text += '/';
    return text;
}

ProgramFolders program_folders(const fs::path& program_dir, const fs::path& user_config_dir) {
    return {folder_text(program_dir), folder_text(find_data_folder(program_dir)),
            folder_text(choose_writable_folder(program_dir, user_config_dir))};
}

} // namespace tarvex
