/*
 * Decides where the program reads its data and where it writes its files by probing the file
 * system. An installed layout is recognised by "tracks" sitting under ../share/tarvex instead of
 * beside the binary. Whether a folder can be written is tested by really creating a file there.
 * program_folders joins the three answers into folder texts that end with '/'. Apart from the
 * short-lived probe file, the only change made is creating the user configuration folder.
 */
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
    // The random suffix keeps the probe from clashing with an existing file or with another
    // instance probing the same folder at the same time.
    const fs::path probe = folder / (".tarvex-write-test-" + std::to_string(device()));
    {
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        if (!out) return false;
    }
    // A failure to remove the probe is swallowed through ec; the folder still counts as writable
    // because the file was created.
    fs::remove(probe, ec);
    return true;
}

namespace {

fs::path installed_data_folder(const fs::path& program_dir) {
    return program_dir.parent_path() / "share" / "tarvex";
}

bool is_writable_file(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return false;
    std::ofstream out(file, std::ios::binary | std::ios::app); // opens without changing a byte
    return static_cast<bool>(out);
}

} // namespace

bool is_installed_layout(const fs::path& program_dir) {
    std::error_code ec;
    return !fs::is_directory(program_dir / "tracks", ec) &&
           fs::is_directory(installed_data_folder(program_dir) / "tracks", ec);
}

fs::path writable_folder(const fs::path& program_dir, const fs::path& user_config_dir) {
    if (is_installed_layout(program_dir)) {
        // Settings never land in a system folder such as /usr/bin, not even for root.
        if (folder_is_writable(program_dir) && is_writable_file(program_dir / "config.ini")) return program_dir;
        return user_config_dir;
    }
    return folder_is_writable(program_dir) ? program_dir : user_config_dir;
}

fs::path choose_writable_folder(const fs::path& program_dir, const fs::path& user_config_dir) {
    const fs::path chosen = writable_folder(program_dir, user_config_dir);
    if (chosen == user_config_dir) {
        std::error_code ec;
        // Errors are swallowed here: if the folder cannot be created, the path is still returned.
        fs::create_directories(user_config_dir, ec);
    }
    return chosen;
}

fs::path find_data_folder(const fs::path& program_dir) {
    return is_installed_layout(program_dir) ? installed_data_folder(program_dir) : program_dir;
}

std::string folder_text(const fs::path& folder) {
    std::string text = folder.string();
    // Example: "/opt/x/bin" becomes "/opt/x/bin/". A path that already ends in '/' is kept as it
    // is, and an empty path becomes "/".
    if (text.empty() || text.back() != '/') text += '/';
    return text;
}

ProgramFolders program_folders(const fs::path& program_dir, const fs::path& user_config_dir) {
    return {folder_text(program_dir), folder_text(find_data_folder(program_dir)),
            folder_text(choose_writable_folder(program_dir, user_config_dir))};
}

} // namespace tarvex
