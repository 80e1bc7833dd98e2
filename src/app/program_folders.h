#pragma once
// Where the program finds its data and writes its files. "config.ini" and the program's other
// written files live beside the program when that folder holds the data and is writable (a build
// tree, a portable copy); an installed program (bin/ with its data in ../share/tarvex) and one in
// a folder it cannot write use the user's configuration folder.

#include "app/app_state.h"

#include <filesystem>

namespace tarvex {

// Whether a file can be created in folder (tried by creating and removing one).
bool folder_is_writable(const std::filesystem::path& folder);

// Whether program_dir is the bin/ of an installed copy: no "tracks" beside the program, but a
// "../share/tarvex/tracks".
bool is_installed_layout(const std::filesystem::path& program_dir);

// The folder for config.ini and the other written files, deciding only (nothing is created):
// program_dir for a build tree or portable copy that can write there; for an installed copy
// program_dir only when a writable config.ini already sits there (kept from an earlier run);
// else user_config_dir.
std::filesystem::path writable_folder(const std::filesystem::path& program_dir,
                                      const std::filesystem::path& user_config_dir);

// writable_folder, with user_config_dir created when it is the one chosen.
std::filesystem::path choose_writable_folder(const std::filesystem::path& program_dir,
                                             const std::filesystem::path& user_config_dir);

// The folder that holds "tracks" and "templates": the program's folder in a build tree or a
// portable copy, "../share/tarvex" beside an installed binary.
std::filesystem::path find_data_folder(const std::filesystem::path& program_dir);

ProgramFolders program_folders(const std::filesystem::path& program_dir,
                               const std::filesystem::path& user_config_dir);

// Path text of a folder with its trailing separator.
std::string folder_text(const std::filesystem::path& folder);

} // namespace tarvex
