#pragma once
// What the client does with processes: starting the game detached, and telling whether another
// process still holds a file open (on Linux nothing locks a file, so the client looks for an open
// descriptor of that file among the other processes).

#include <filesystem>
#include <optional>
#include <string>

namespace tarvex {

// True while any process other than this one holds the file open. Nothing here opens the file or
// any descriptor's target: a named pipe or device in the path's place cannot make it wait.
bool is_file_open(const std::filesystem::path& path);

// The first executable regular file called name in the folders of $PATH.
std::optional<std::filesystem::path> find_on_path(const std::string& name);

// True when the file is a regular file starting with "MZ", the mark of a Windows executable. It
// opens without waiting, so a named pipe in the executable's place gives false at once.
bool is_windows_executable(const std::filesystem::path& path);

// A started program, watched until it ends. The program is not our child (it is started detached),
// so it is followed through a process descriptor rather than waited for.
class StartedProcess {
public:
    explicit StartedProcess(int pid);
    ~StartedProcess();
    StartedProcess(const StartedProcess&) = delete;
    StartedProcess& operator=(const StartedProcess&) = delete;
    // True until the program has ended. Never waits.
    bool running() const;

private:
    int pid_;
    int pidfd_ = -1;
};

// Starts program (with arg, when given, as its only argument) in folder as its current folder,
// detached: the program outlives this one and leaves no zombie behind. Returns the reason when it
// could not be started. When pid is given it receives the started program's process id.
std::optional<std::string> start_detached(const std::filesystem::path& program,
                                          const std::optional<std::string>& arg,
                                          const std::filesystem::path& folder, int* pid = nullptr);

struct GameStart {
    bool started = false;
    std::string note; // a line for the log (how it was started, or why not)
    int pid = 0;      // the started program's process id (0 when unknown)
};

// Starts the game's executable without arguments from the game folder: a Windows executable
// through wine when wine is on the PATH, any other executable directly.
GameStart start_game_executable(const std::filesystem::path& exe, const std::filesystem::path& game_folder);

} // namespace tarvex
