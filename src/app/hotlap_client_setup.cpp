/*
 * Lets a hotlap client's car validator stand in for the window's car validation while one replay
 * loads, and builds the watcher setup whose loader does that loading.
 */
#include "app/hotlap_client_setup.h"

#include "replay/loading.h"

#include <filesystem>

namespace tarvex {

CarValidationScope::CarValidationScope(WindowLoadingHooks& hooks, CarValidator& validator)
    : hooks_(hooks), previous_(std::move(hooks.car_validation)) {
    // The validator is captured by reference, so it must outlive the scope.
    hooks_.car_validation = [&validator](const ProgramState& state, int slot) {
        return validator.validate_car(state, slot);
    };
}

CarValidationScope::~CarValidationScope() {
    hooks_.car_validation = std::move(previous_);
}

WatcherSetup make_watcher_setup(AppState& app, WindowLoadingHooks& hooks) {
    WatcherSetup setup;
    setup.flags = &app.program.flags;
    setup.settings = &app.settings;
    setup.templates_dir = std::filesystem::path(app.folders.data_dir) / "templates";
    setup.work_dir = std::filesystem::path(app.folders.writable_dir);
    setup.resolver = app.paths;
    // app and hooks are captured by reference, so they must outlive every call of load_replay.
    setup.load_replay = [&app, &hooks](const std::string& path,
                                       CarValidator& validator) -> std::optional<std::string> {
        // A second load inside a running one would end the first one's loading state early.
        if (app.program.flags.loading) return "another replay is still loading";
        const CarValidationScope validation(hooks, validator);
        if (!read_replay_and_all(app.program, path, hooks)) return "the replay was refused";
        return std::nullopt;
    };
    return setup;
}

} // namespace tarvex
