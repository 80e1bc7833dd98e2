/*
 * Adapts the loader's LoadingHooks calls to the main window. Each override forwards to
 * MainWindowPort, MainViews or Dialogs, so the loading code never touches widgets itself.
 */
#include "app/window_loading_hooks.h"

#include "app/main_views.h"
#include "app/main_window_port.h"
#include "platform/dialogs.h"

namespace tarvex {

// Example: 45 gives "Loading 45%", which show_progress passes to the window.
std::string progress_text(int percent) {
    return "Loading " + std::to_string(percent) + "%";
}

void WindowLoadingHooks::process_events() {
    window_.process_events();
}
void WindowLoadingHooks::show_progress(int percent) {
    window_.show_progress(progress_text(percent));
}
void WindowLoadingHooks::hide_progress() {
    window_.hide_progress();
}
void WindowLoadingHooks::reset_track_map() {
    views_.reset_track_map();
}

// While car_validation is set, the hotlap client decides on the car; otherwise the base
// LoadingHooks::validate_car does.
std::string WindowLoadingHooks::validate_car(const ProgramState& state, int slot) {
    return car_validation ? car_validation(state, slot) : LoadingHooks::validate_car(state, slot);
}

void WindowLoadingHooks::read_ai_line(const std::string& f1_2000_dir, const std::string& ai_file) {
    views_.read_ai_line(f1_2000_dir, ai_file);
}

// The race argument is unused: MainViews picks the outline without it.
void WindowLoadingHooks::fit_track_outline(const RaceData&) {
    views_.fit_track_outline();
}

void WindowLoadingHooks::redraw_table() {
    views_.redraw_table();
}
void WindowLoadingHooks::redraw_track() {
    views_.redraw_track();
}
void WindowLoadingHooks::redraw_graph() {
    views_.redraw_graph();
}
void WindowLoadingHooks::scroll_table_to_end() {
    views_.scroll_table_to_end();
}
void WindowLoadingHooks::show_message(const Message& message) {
    dialogs_.message_box(message);
}

} // namespace tarvex
