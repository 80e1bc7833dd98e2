#pragma once
// The secure hotlap client as the main window opens it: the watcher's setup taken from the
// program's state, and the loader that hands an accepted replay to the main window's own loading
// path with the client's validation answering for every car.

#include "app/app_state.h"
#include "app/window_loading_hooks.h"
#include "hotlap_client/replay_watcher.h"

namespace tarvex {

// Lets the validator answer the loading hooks' car validation for as long as the scope lives;
// the previous answer comes back however the scope is left.
class CarValidationScope {
public:
    CarValidationScope(WindowLoadingHooks& hooks, CarValidator& validator);
    ~CarValidationScope();
    CarValidationScope(const CarValidationScope&) = delete;
    CarValidationScope& operator=(const CarValidationScope&) = delete;

private:
    WindowLoadingHooks& hooks_;
    std::function<std::string(const ProgramState&, int)> previous_;
};

// The watcher's setup for the client opened from the main window: the program's flags and
// settings, the shipped templates under the data folder, the writable folder for "temp.VCR" and
// the decoded templates, the program's game path resolver, and a loader that runs
// read_replay_and_all on the main window's race data and views.
WatcherSetup make_watcher_setup(AppState& app, WindowLoadingHooks& hooks);

} // namespace tarvex
