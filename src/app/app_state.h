#pragma once
// Everything the main window's modules share: the race data with the program flags and the colour
// cycle, the view state, the settings store, the Hotlap menu's unlock state and where the program
// keeps its files.

#include "platform/game_paths.h"
#include "platform/ini_settings.h"
#include "replay/program_state.h"
#include "replay/sectors.h"
#include "views/table/keycodes.h"
#include "views/view_state.h"

#include <string>

namespace tarvex {

struct ProgramFolders {
    std::string program_dir;  // the program's own folder
    std::string data_dir;     // holds "tracks" and "templates" (the program's folder, or share/tarvex)
    std::string writable_dir; // config.ini and every other file the program writes
};

struct AppState {
    ProgramState program;
    ViewState view;
    IniSettings settings;
    KeycodeMenu keycode_menu;
    ProgramFolders folders;
    GamePathResolver paths;
    SectorLines sector_lines; // placed when a circuit's first data arrives
};

} // namespace tarvex
