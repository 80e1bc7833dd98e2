#pragma once
// Start-up, shutdown, locating the game and the main window's file and Help commands, against the
// window, dialog and settings interfaces.

#include "app/command_line.h"
#include "app/module_hooks.h"

#include <optional>
#include <string>
#include <vector>

namespace tarvex {

struct AppState;
class Dialogs;
class LoadingHooks;
class MainViews;
class MainWindowPort;

struct ShellParts {
    AppState& app;
    MainWindowPort& window;
    MainViews& views;
    Dialogs& dialogs;
    LoadingHooks& loading;
};

struct StartupOptions {
    std::string config_file;
    std::vector<std::string> arguments; // the command line's arguments (after the options)
    // --screenshot: the window is never shown, nothing is asked (no first-run dialog, no secure
    // hotlap client) and shutdown writes nothing.
    bool screenshot = false;
};

enum class StartupResult { running, ended };

class Shell {
public:
    explicit Shell(ShellParts parts) : p_(parts) {}

    // The start-up sequence. Returns ended when the game could not be located on the first run:
    // the program must then end without writing the settings.
    StartupResult start_up(const StartupOptions& options);
    // Stores the geometry and writes "config.ini"; runs once, and not at all after --screenshot.
    void shut_down();
    bool has_shut_down() const { return shut_down_; }

    enum class FirstRun { no, yes };
    // Asks for the game's executable, three tries in all. Gives the folder (native, ASCII letters
    // lower-cased) with its trailing separator, or nothing after the third failure (its message has
    // been shown: on the first run that the program ends, else that the folder stays).
    std::optional<std::string> findEXEDir(FirstRun first_run = FirstRun::no);
    // findEXEDir, then stores "f1_2000_dir" and the executable's digest (the secure hotlap
    // client's integrity check compares against it) and confirms. False when nothing was located.
    bool locate_and_store(FirstRun first_run = FirstRun::no);

    // "Relocate F1-2000 exe": a failed relocation keeps the stored folder.
    void MnuRelocateF12000exe_Click();
    // "Import Replay...".
    void MnuReplay_Click();
    // "Import Hotlap...", "Hotlap mode...": nothing while a replay loads.
    void MnuImportHotLap_Click();
    void MnuSitAndWait_Click();

    // The command line's arguments (Part of start-up).
    void run_command_line(const std::vector<std::string>& arguments);
    // Files dropped on the window: ".vcr" and ".lap" as on the command line; nothing while loading.
    void open_dropped_files(const std::vector<std::string>& paths);

    // Loads a replay through the loading path. path is native; one that does not exist is tried
    // as a game-world path (drive letter, letter case).
    bool load_replay(const std::string& path);
    std::string native_path(const std::string& path) const;

    ExchangeContext exchange_context();

private:
    void run_actions(const std::vector<CommandAction>& actions, bool with_client);
    void open_client(bool hotlap_mode);

    ShellParts p_;
    bool screenshot_ = false;
    bool shut_down_ = false;
    bool locating_first_run_ = false;
};

} // namespace tarvex
