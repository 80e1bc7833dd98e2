/*
 * Ties the timing table, the telemetry graph and the track map to the main window's surfaces. The
 * constructor builds the graph and track modules through make_graph_and_track_views, and each
 * redraw goes either to the table drawing function or to one of the modules. reset_track_map only
 * sets a flag; the fit it asks for happens in the next redraw_track that runs after loading has
 * finished.
 */
#include "app/main_views.h"

#include "app/app_state.h"
#include "app/graph_and_track.h"
#include "app/module_hooks.h"
#include "views/graph/view_windows.h"
#include "views/table/timing_table.h"

namespace tarvex {

MainViews::MainViews(AppState& app, ViewSurfaces surfaces, PopupMenus& popups, Dialogs& dialogs,
                     std::function<void()> repaint)
    : app_(app), surfaces_(surfaces), popups_(popups), dialogs_(dialogs), repaint_(std::move(repaint)),
      interaction_(app.program, regions_, *this) {
    ModuleContext context{app_, *this, dialogs_};
    GraphAndTrackViews views = make_graph_and_track_views(context);
    graph_ = std::move(views.graph);
    track_ = std::move(views.track);
}

MainViews::~MainViews() = default;

void MainViews::redraw_table() {
    tarvex::redraw_table(app_.program.race, app_.view.keycodes_visible,
                         {surfaces_.table, surfaces_.tableVertScroll, surfaces_.tableHscroll, regions_},
                         repaint_);
}

void MainViews::redraw_track() {
    // The load that reset the map ends with this redraw, once every lap is known.
    if (fit_pending_ && !app_.program.flags.loading) {
        fit_pending_ = false;
        // fit_pending_ is cleared before the fit is tried, so a fit that returns false is not
        // tried again; the ordinary redraw below draws the map instead.
        if (track_->fit()) return; // fitted and redrawn
    }
    track_->redraw();
}

void MainViews::redraw_graph() {
    graph_->redraw();
}

void MainViews::redraw_all() {
    redraw_table();
    redraw_track();
    redraw_graph();
}

void MainViews::reset_track_map() {
    tarvex::reset_track_map(surfaces_.trackView);
    // The flag is set only when the "Fit Circuit on Load" view option is on; redraw_track clears
    // it.
    fit_pending_ = app_.view.fit_on_load;
}

void MainViews::scroll_table_to_end() {
    surfaces_.tableVertScroll.set_value(surfaces_.tableVertScroll.maximum());
}

void MainViews::read_ai_line(const std::string& f1_2000_dir, const std::string& ai_file) {
    track_->read_ai_line(f1_2000_dir, ai_file);
}

void MainViews::fit_track_outline() {
    track_->fit_track_outline();
}

} // namespace tarvex
