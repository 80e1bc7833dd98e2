#pragma once
// The loading path's hooks for the main window: events, "Loading N%" in ProgressLabel, redraws in
// the views, the AI line through the track map, refused files in a message box.

#include "replay/loading.h"

#include <functional>

namespace tarvex {

class Dialogs;
class MainViews;
class MainWindowPort;

// "Loading 45%".
std::string progress_text(int percent);

class WindowLoadingHooks : public LoadingHooks {
public:
    WindowLoadingHooks(MainWindowPort& window, MainViews& views, Dialogs& dialogs)
        : window_(window), views_(views), dialogs_(dialogs) {}

    void process_events() override;
    void show_progress(int percent) override;
    void hide_progress() override;
    void reset_track_map() override;
    std::string validate_car(const ProgramState& state, int slot) override;
    void read_ai_line(const std::string& f1_2000_dir, const std::string& ai_file) override;
    void fit_track_outline(const RaceData& race) override;
    void redraw_table() override;
    void redraw_track() override;
    void redraw_graph() override;
    void scroll_table_to_end() override;
    void show_message(const Message& message) override;

    // The secure hotlap client's validation of a car, asked while hotlap_client_active is set.
    std::function<std::string(const ProgramState&, int)> car_validation;

private:
    MainWindowPort& window_;
    MainViews& views_;
    Dialogs& dialogs_;
};

} // namespace tarvex
