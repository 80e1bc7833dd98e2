#pragma once
// The desktop program's main: options, the application object, the main window, --screenshot.

namespace tarvex {

// Returns the program's exit status: 0 normal end, 1 the game was not located on the first run
// (nothing written) or a screenshot failed, 2 a usage error.
int run_program(int argc, char** argv);

} // namespace tarvex
