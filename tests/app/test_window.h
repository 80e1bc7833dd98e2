/*
 * Records each call the shell makes, so tests can check it. MemoryWindow serves as both
 * MainWindowPort and PopupMenus and keeps what it is told in public fields, in call order.
 * ShellRig builds the state, dialogs, surfaces and scroll bars, then MainViews, WindowLoadingHooks
 * and Shell on top of them.
 */
#pragma once
// The main window in memory for the shell's tests: surfaces that record, scroll bars that keep
// numbers, a window that logs what start-up did to it.

#include "app/app_state.h"
#include "app/main_views.h"
#include "app/main_window_port.h"
#include "app/shell.h"
#include "app/window_loading_hooks.h"
#include "platform/recording_surface.h"
#include "platform/scripted_dialogs.h"

#include <memory>
#include <string>
#include <vector>

namespace tarvex::testing {

class MemoryWindow : public MainWindowPort, public PopupMenus {
public:
    void show_window() override {
        log.push_back("show");
        shown = true;
    }
    void set_caption(const std::string& text) override { caption = text; }
    void set_geometry(const WindowGeometry& twips) override {
        log.push_back("geometry");
        geometry_ = twips;
    }
    WindowGeometry window_geometry() const override { return geometry_; }
    // Reports whatever the test put in minimised, which starts false.
    bool is_minimised() const override { return minimised; }
    void show_view_options(const ViewState& view, const KeycodeMenu&) override {
        log.push_back("options");
        shown_options = view;
    }
    // Only counts the calls, so a test can tell whether the shell let events run.
    void process_events() override { ++events; }
    void show_progress(const std::string& text) override { progress.push_back(text); }
    void hide_progress() override { progress.push_back("hidden"); }
    // The flag is kept twice: as a log entry, for the order of calls, and in
    // client_saw_hotlap_mode, for the value each call passed.
    void open_hotlap_client(bool hotlap_mode) override {
        log.push_back(hotlap_mode ? "client hotlap_mode" : "client");
        client_saw_hotlap_mode.push_back(hotlap_mode);
    }
    void open_car_popup() override { log.push_back("car popup"); }
    void open_lap_popup() override { log.push_back("lap popup"); }

    // Starts as a default WindowGeometry; window_geometry returns the value set_geometry last
    // stored.
    WindowGeometry geometry_;
    bool minimised = false;
    bool shown = false;
    std::string caption;
    ViewState shown_options;
    std::vector<std::string> log;
    std::vector<std::string> progress;
    std::vector<bool> client_saw_hotlap_mode;
    int events = 0;
};

// Everything the shell works on, wired as MainView wires it.
struct ShellRig {
    ShellRig() {
        app->paths = GamePathResolver("/nonexistent-wine-prefix");
        // The lambda captures this, so the rig must stay where it was built; moving it would leave
        // the callback on the old object.
        graph_scroll.on_change = [this] { views.graph().scroll_changed(); };
    }
    // Members are initialised in the order they are declared. app, window, dialogs, the surfaces
    // and the scroll bars must stay above views, and views above hooks and shell, because each
    // later member is built from the earlier ones.
    std::unique_ptr<AppState> app = std::make_unique<AppState>();
    MemoryWindow window;
    ScriptedDialogs dialogs;
    RecordingSurface table{745, 173};
    RecordingSurface graph{343, 389};
    RecordingSurface track{409, 409};
    MemoryTableScrollBar table_vert, table_horiz;
    ScrollBarModel graph_scroll;
    MainViews views{*app, {table, table_vert, table_horiz, graph, graph_scroll, track}, window, dialogs};
    WindowLoadingHooks hooks{window, views, dialogs};
    Shell shell{{*app, window, views, dialogs, hooks}};
};

} // namespace tarvex::testing
