#pragma once
// What the client does with processes: starting the game detached, and telling whether another
// process still holds a file open (on Linux nothing locks a file, so the client looks for an open
// descriptor of that file among the other processes).

#include <filesystem>
#include <optional>
#include <string>

namespace tarvex {

// True while any process other than this one holds the file open.
bool is_file_open(const std::filesystem::path& path);

// The first executable regular file called name in the folders of $PATH.
std::optional<std::filesystem::path> find_on_path(const std::string& name);

// True when the file starts with "MZ", the mark of a Windows executable.
bool is_windows_executable(const std::filesystem::path& path);

// Starts program (with arg, when given, as its only argument) in folder as its current folder,
// detached: the program outlives this one and leaves no zombie behind. Returns the reason when it
// could not be started.
std::optional<std::string> start_detached(const std::filesystem::path& program,
                                          const std::optional<std::string>& arg,
                                          const std::filesystem::path& folder);

struct GameStart {
    bool started = false;
    std::string note; // a line for the log (how it was started, or why not)
};

// Starts the game's executable without arguments from the game folder: a Windows executable
// through wine when wine is on the PATH, any other executable directly.
GameStart start_game_executable(const std::filesystem::path& exe, const std::filesystem::path& game_folder);

} // namespace tarvex
