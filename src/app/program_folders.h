#pragma once
// Where the program finds its data and writes its files. "config.ini" and the program's other
// written files live beside the program when that folder is writable (a build tree, a portable
// copy); otherwise in the user's configuration folder.

#include "app/app_state.h"

#include <filesystem>

namespace tarvex {

// Whether a file can be created in folder (tried by creating and removing one).
bool folder_is_writable(const std::filesystem::path& folder);

// program_dir when it is writable, else user_config_dir (created when missing).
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
